/*
 * Writes a file's new version under a temporary name in the same folder and then renames it over
 * the old one, so that a reader finds either the old content or the new. The order matters: the
 * content is synced before the rename, and the folder after it.
 */
#include "platform/replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/filesystem.h"

namespace mw {
namespace {

/// The file a chain of symbolic links ends at, so that replacing it keeps the links.
std::filesystem::path FollowLinks(std::filesystem::path path) {
  // More links than this is a loop; the rename then replaces the last link reached.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) break;
    std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) break;
    // A relative link target counts from the link's own folder, not from the current one.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

}  // namespace

int WriteProtection(const FileStatus& status) {
  return (status.mode & S_IWUSR) == 0 ? EACCES : 0;
}

ReplaceResult ReplaceFile(const std::filesystem::path& target,
                          const std::function<bool(OutputFile&)>& write) {
  std::filesystem::path file = FollowLinks(target);
  FileStatus status;
  // A missing target is no failure: the new file then simply takes its name.
  int statError = Files().Stat(file, &status);
  bool exists = statError == 0;
  if ((!exists && statError != ENOENT) || (exists && !status.regular))
    return ReplaceResult::kNotCreated;
  if (exists && WriteProtection(status) != 0) return ReplaceResult::kNotWritten;

  std::filesystem::path folder = file.parent_path();
  // Process 42 replacing "a.ini" tries ".a.ini.new-42-0" first; a name already taken moves on to
  // the next number.
  std::string stem = "." + file.filename().string() + ".new-" + std::to_string(::getpid()) + "-";
  std::filesystem::path fresh;
  OutputFile out;
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    fresh = folder / (stem + std::to_string(attempt));
    error = out.CreateNew(fresh);
  }
  if (error != 0) return ReplaceResult::kNotCreated;

  bool written = (!exists || out.SetMode(status.mode)) && write(out) && out.Sync();
  // Close comes first in the expression so that it runs even when writing failed.
  written = out.Close() && written;
  if (!written || Files().Rename(fresh, file) != 0) {
    Files().Remove(fresh);
    return ReplaceResult::kNotWritten;
  }
  if (Files().SyncFolder(folder) != 0) return ReplaceResult::kNotWritten;
  return ReplaceResult::kReplaced;
}

}  // namespace mw
