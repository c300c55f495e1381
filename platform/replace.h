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
  kNotWritten,  ///< the file is write-protected, or writing, flushing or renaming the new file
                ///< failed; the file is unchanged, unless only the flush of the folder after the
                ///< rename failed
};

struct FileStatus;

/// Why a file may not be replaced: EACCES when its permission bits deny its owner writing (the
/// read-only attribute), which protects it from every user, root too; else 0.
int WriteProtection(const FileStatus& status);

/// Replaces `target` with the content that `write` puts into a new file in the same folder: the
/// new file is flushed to the disk and renamed over the target, then the folder is flushed. The
/// target's permission bits are kept, and a symbolic link is followed so that the file it names
/// is replaced and the link stays; a write-protected target is left alone. `write` returns false
/// when it could not write everything.
ReplaceResult ReplaceFile(const std::filesystem::path& target,
                          const std::function<bool(OutputFile&)>& write);

}  // namespace mw
