// The least a program must write to the disk for a Save that changes two files together, as a
// process of its own: a record flushed beside the first file, then for each file its new version
// written to a new file, flushed and renamed over it, then the folder flushed and the record
// removed. scripts/bench times a whole Save against it.
//
// usage: save_floor FILE NEW_CONTENT [FILE NEW_CONTENT]...
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool Fail(const std::string& what) {
  std::perror(what.c_str());
  return false;
}

/// The whole content of a file.
bool ReadAll(const char* path, std::string* content) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(path);
  char block[65536];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
    content->append(block, static_cast<std::size_t>(got));
  ::close(fd);
  return true;
}

/// Writes `content` to a new file at `path`, flushed to the disk.
bool WriteDurably(const std::string& path, const std::string& content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(path);
  bool written =
      ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()) &&
      ::fsync(fd) == 0;
  return ::close(fd) == 0 && written ? true : Fail(path);
}

bool SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(folder);
  bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced ? true : Fail(folder);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: save_floor FILE NEW_CONTENT [FILE NEW_CONTENT]...\n");
    return 2;
  }
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string content;
    if (!ReadAll(argv[i + 1], &content)) return 1;
    files.emplace_back(argv[i], std::move(content));
  }
  std::string folder = std::filesystem::path(files.front().first).parent_path().string();
  std::string record = files.front().first + ".record";
  std::string names;
  for (const auto& [file, content] : files) names += file + ".new\n";
  if (!WriteDurably(record, names) || !SyncFolder(folder)) return 1;
  for (const auto& [file, content] : files)
    if (!WriteDurably(file + ".new", content)) return 1;
  for (const auto& [file, content] : files)
    if (::rename((file + ".new").c_str(), file.c_str()) != 0 && !Fail(file)) return 1;
  if (!SyncFolder(folder) || ::unlink(record.c_str()) != 0) return 1;
  return 0;
}
