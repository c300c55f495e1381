// The failures of the engine: the steps at which a rewrite or a copy can fail. The engine returns
// the step; the windows that show a failure hold its text.
#pragma once

#include <optional>

namespace mw {

/// The steps of a rewrite at which it can fail, in the order it takes them.
enum FailurePoint {
  kOpenFile,     ///< the file cannot be opened or read
  kOpenTemp,     ///< the temporary file cannot be opened for writing
  kWriteTemp,    ///< writing the temporary file fails
  kAppendEntry,  ///< the appended entry cannot be written
  kReopenTemp,   ///< the temporary file cannot be read back
  kCreateFile,   ///< the new version cannot be created beside the file
  kWriteFile,    ///< writing, flushing or renaming the new version fails
};
/// How many failure points there are.
inline constexpr int kFailurePointCount = kWriteFile + 1;

/// What a rewriting or copying operation returns: nothing on success, else the step that failed.
using EngineResult = std::optional<FailurePoint>;

}  // namespace mw
