// The failure table of the engine: the steps at which a rewrite or a copy can fail, and the
// message that each kind of operation gives at each step ("" where it cannot fail there).
#pragma once

#include <array>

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

/// The message of each failure point, in the order of FailurePoint.
using Messages = std::array<const char*, 7>;

/// DeleteEntry.
inline constexpr Messages kDeleteEntryMessages = {
    "Error",
    "Error opening temp file for writing.",
    "Error during write of Temp file.",
    "",
    "Error Opening temp file for reading.",
    "Error deleting entry from file.",
    "Error during write of File.",
};
/// SetEntry, InsertEntry, SetHpfsIfsEntry, InsertHpfsIfsEntry and SetCacheRunEntry.
inline constexpr Messages kSetMessages = {
    "Error", "Error", "Error during write of Temp file.", "Error writing new entry to temp file.",
    "Error", "Error", "Error writing entry to file.",
};
/// DeleteHpfsIfsEntry and DeleteCacheRunEntry.
inline constexpr Messages kDeleteMessages = {
    "Error", "Error", "Error during write of Temp file.", "",
    "Error", "Error", "Error during write of File.",
};
/// CopyFileLines, which fails at the first three steps only.
inline constexpr Messages kCopyMessages = {
    "Error", "Error opening temp file for writing.", "Error writing line to file.", "", "", "", "",
};

}  // namespace mw
