// The safe replacement of a file by a new version.
#pragma once

#include <filesystem>
#include <functional>

#include "platform/lines.h"

namespace mw {

/// How ReplaceFile ended.
enum class ReplaceResult {
  kReplaced,    ///< the file holds the new version
  kNotCreated,  ///< the new file could not be created beside it; the file is unchanged
  kNotWritten,  ///< writing, flushing or renaming the new file failed; the file is unchanged,
                ///< unless only the flush of the folder after the rename failed
};

/// Replaces `target` with the content that `write` puts into a new file in the same folder: the
/// new file is flushed to the disk and renamed over the target, then the folder is flushed. The
/// target's permission bits are kept, and a symbolic link is followed so that the file it names
/// is replaced and the link stays. `write` returns false when it could not write everything.
ReplaceResult ReplaceFile(const std::filesystem::path& target,
                          const std::function<bool(OutputFile&)>& write);

}  // namespace mw
