#include "os/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "os/change.h"
#include "os/drivemap.h"
#include "os/filesystem.h"

namespace mw {
namespace {

/// Whether `name` matches `pattern`, where * stands for any run of characters and ? for one.
bool Glob(std::string_view pattern, std::string_view name, bool ignoreCase) {
  auto same = [ignoreCase](char a, char b) {
    return ignoreCase ? UpperAscii(a) == UpperAscii(b) : a == b;
  };
  std::size_t p = 0, n = 0;
  std::optional<std::size_t> star;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star) {
      p = *star + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

/// Wildcard match of a file name as the program's system does it: "*.*" also takes names
/// without an extension.
bool MatchesPattern(std::string_view pattern, std::string_view name, bool ignoreCase) {
  if (Glob(pattern, name, ignoreCase)) return true;
  return pattern.ends_with(".*") && name.find('.') == std::string_view::npos &&
         Glob(pattern.substr(0, pattern.size() - 2), name, ignoreCase);
}

/// Whether `path` names a normal file. A test that fails with an error other than "no such file"
/// counts as a file there: it is never taken for absence, and reading the file tells the error.
bool IsNormalFile(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  if (name.empty() || name[0] == '.') return false;
  FileStatus status;
  int error = Changes().StatSeen(path, &status);
  if (error == ENOENT || error == ENOTDIR) return false;
  return error != 0 || status.regular;
}

}  // namespace

bool FileExists(std::string_view programPath) {
  std::size_t cut = programPath.find_last_of("\\/");
  if (cut == std::string_view::npos && HasDriveLetter(programPath)) cut = 1;
  std::string_view name = cut == std::string_view::npos ? programPath : programPath.substr(cut + 1);
  if (name.find_first_of("*?") == std::string_view::npos) {
    auto host = Drives().Resolve(programPath);
    return host && IsNormalFile(*host);
  }
  std::string_view folderPath =
      cut == std::string_view::npos ? "." : programPath.substr(0, cut + 1);
  auto folder = Drives().Resolve(folderPath);
  if (!folder) return false;
  bool ignoreCase = HasDriveLetter(programPath);
  int error = 0;
  std::vector<std::string> entries = FolderNames(*folder, &error);
  if (error != 0 && error != ENOENT && error != ENOTDIR) return true;
  for (const std::string& entry : entries)
    if (MatchesPattern(name, entry, ignoreCase) && IsNormalFile(*folder / entry)) return true;
  return false;
}

int DosQueryPathInfo(std::string_view programPath) {
  auto host = Drives().Resolve(programPath);
  if (!host || host->empty()) return kErrorPathNotFound;
  FileStatus status;
  int error = Changes().StatSeen(*host, &status);
  if (error == 0) return kNoError;
  if (error != ENOENT && error != ENOTDIR) return kErrorAccessFailed;
  std::filesystem::path parent =
      host->has_filename() ? host->parent_path() : host->parent_path().parent_path();
  if (parent.empty()) parent = ".";
  error = Changes().StatSeen(parent, &status);
  if (error == 0) return status.directory ? kErrorFileNotFound : kErrorPathNotFound;
  return error == ENOENT || error == ENOTDIR ? kErrorPathNotFound : kErrorAccessFailed;
}

std::string UnreadableReason(std::string_view programPath) {
  auto host = Drives().Resolve(programPath);
  if (!host || host->empty()) return {};
  // Only a name that is not there is looked at again: a link that leads nowhere is one to tell.
  if (FileStatus status; int error = Changes().StatSeen(*host, &status)) {
    if (error != ENOENT && error != ENOTDIR) return std::strerror(error);
    struct stat link {};
    return ::lstat(host->c_str(), &link) == 0 ? std::strerror(error) : std::string();
  } else if (status.directory) {
    return "it is a folder";
  } else if (!status.regular) {
    return "it is not a regular file";
  }
  int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return {};
}

namespace {

/// The errors that lookups met, by host file.
std::vector<std::pair<std::filesystem::path, int>>& ReadErrors() {
  static std::vector<std::pair<std::filesystem::path, int>> errors;
  return errors;
}

}  // namespace

void NoteReadError(const std::filesystem::path& file, int error) {
  if (error == 0 || error == ENOENT || error == ENOTDIR) return;
  for (const auto& [noted, _] : ReadErrors())
    if (noted == file) return;
  ReadErrors().emplace_back(file, error);
}

int TakeReadError(const std::filesystem::path& file) {
  auto noted = std::find_if(ReadErrors().begin(), ReadErrors().end(),
                            [&](const auto& each) { return each.first == file; });
  if (noted == ReadErrors().end()) return 0;
  const int error = noted->second;
  ReadErrors().erase(noted);
  return error;
}

bool ReadErrorsNoted() {
  return !ReadErrors().empty();
}

}  // namespace mw
