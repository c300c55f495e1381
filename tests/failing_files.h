// File systems for tests: one that makes a chosen operation fail, one that records every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/filesystem.h"

namespace mw::testing {

/// The kinds of FileSystem operations.
enum class FileOperation {
  kOpenRead,
  kRead,
  kCreateNew,  ///< also a file taken to be written anew (Renew) and one made in memory;
               ///< FailingFileSystem counts a new name of a file (Link) as one too
  kWrite,
  kSync,
  kSetMode,  ///< also setting the owner and the group
  kClose,
  kRename,
  kSyncFolder,
  kRemove,
  kStat,        ///< also the look at whether a folder takes new files
  kGeneration,  ///< a failure only costs telling a file from one that reused its inode
  kLink,        ///< a new name of an open file (RecordingFileSystem only)
};

/// The host's file operations, except that opening a folder never fails, and the `failAt`th
/// operation (counting from 1) of the given kinds (all kinds when none are given) fails with
/// `error` instead of running. Close still releases the descriptor when it fails. Without `links`
/// it stands for a file system that has no hard links: Link fails with EPERM unless it fails as
/// asked.
class FailingFileSystem : public FileSystem {
 public:
  FailingFileSystem(int failAt, int error, std::vector<FileOperation> kinds = {},
                    bool links = true);
  /// How many operations of the counted kinds were asked for.
  int count() const { return count_; }
  /// Whether the failure happened.
  bool failed() const { return count_ >= failAt_; }
  /// Makes every operation of the counted kinds from the `failAt`th on fail, not that one only.
  void FailFromThenOn() { onward_ = true; }

  int OpenRead(const std::filesystem::path& path, int* fd) override;
  int Read(int fd, char* buffer, std::size_t size, std::size_t* got) override;
  int ReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t size,
             std::size_t* got) override;
  int OpenFolder(const std::filesystem::path& path, int* fd, FileStatus* status) override;
  int CreateNew(int folder, const std::string& name, int* fd) override;
  int CreateInMemory(int* fd) override;
  int CheckWritable(int folder) override;
  int Link(int fd, int folder, const std::string& name) override;
  int Write(int fd, const char* data, std::size_t size) override;
  int Renew(int fd, int* copy, std::uint64_t* length) override;
  int Truncate(int fd, std::uint64_t size) override;
  int Sync(int fd) override;
  int SetMode(int fd, unsigned mode) override;
  int SetOwner(int fd, unsigned owner, unsigned group) override;
  int Close(int fd) override;
  int Rename(int fromFolder, const std::string& from, int toFolder, const std::string& to) override;
  int SyncFolder(int folder) override;
  int Remove(int folder, const std::string& name) override;
  int Stat(const std::filesystem::path& path, FileStatus* status) override;
  int StatLink(int folder, const std::string& name, FileStatus* status) override;
  int StatOpen(int fd, FileStatus* status) override;
  int Generation(int fd, std::uint64_t* generation) override;

 private:
  /// Counts an operation of `kind`; true when it is the one to fail.
  bool Fails(FileOperation kind);

  int failAt_;
  int error_;
  std::vector<FileOperation> kinds_;
  bool links_;
  bool onward_ = false;
  int count_ = 0;
};

/// One call of a file operation and the file it concerns (for a rename, the file renamed).
struct Call {
  FileOperation kind;
  std::filesystem::path path;
  std::filesystem::path to = {};  ///< the new name of a renamed or linked file
};

/// Passes every call on to `inner` and notes it with the file it concerns.
class RecordingFileSystem : public FileSystem {
 public:
  explicit RecordingFileSystem(FileSystem& inner) : inner_(inner) {}
  const std::vector<Call>& calls() const { return calls_; }

  int OpenRead(const std::filesystem::path& path, int* fd) override;
  int Read(int fd, char* buffer, std::size_t size, std::size_t* got) override;
  int ReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t size,
             std::size_t* got) override;
  int OpenFolder(const std::filesystem::path& path, int* fd, FileStatus* status) override;
  int CreateNew(int folder, const std::string& name, int* fd) override;
  int CreateInMemory(int* fd) override;
  int CheckWritable(int folder) override;
  int Link(int fd, int folder, const std::string& name) override;
  int Write(int fd, const char* data, std::size_t size) override;
  int Renew(int fd, int* copy, std::uint64_t* length) override;
  int Truncate(int fd, std::uint64_t size) override;
  int Sync(int fd) override;
  int SetMode(int fd, unsigned mode) override;
  int SetOwner(int fd, unsigned owner, unsigned group) override;
  int Close(int fd) override;
  int Rename(int fromFolder, const std::string& from, int toFolder, const std::string& to) override;
  int SyncFolder(int folder) override;
  int Remove(int folder, const std::string& name) override;
  int Stat(const std::filesystem::path& path, FileStatus* status) override;
  int StatLink(int folder, const std::string& name, FileStatus* status) override;
  int StatOpen(int fd, FileStatus* status) override;
  int Generation(int fd, std::uint64_t* generation) override;

 private:
  int Opened(FileOperation kind, const std::filesystem::path& path, int* fd, int error);
  /// The path of `name` in the open `folder`, as the calls note it.
  std::filesystem::path PathIn(int folder, const std::string& name);
  void Note(FileOperation kind, int fd);

  FileSystem& inner_;
  std::vector<Call> calls_;
  std::map<int, std::filesystem::path> paths_;
};

}  // namespace mw::testing
