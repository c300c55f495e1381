// File systems for tests: one that makes a chosen operation fail, one that records every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <type_traits>
#include <vector>

#include "os/filesystem.h"

namespace mw::testing {

/// The kinds of FileSystem operations.
enum class FileOperation {
  kOpenRead,
  kRead,
  kCreateNew,  ///< also a file taken to be written anew (Renew); FailingFileSystem counts a new
               ///< name of a file (Link) as one too
  kWrite,
  kSync,
  kSetMode,  ///< also setting the owner and the group
  kClose,
  kRename,
  kSyncFolder,
  kRemove,
  kStat,
  kGeneration,  ///< a failure only costs telling a file from one that reused its inode
  kLink,        ///< a new name of an open file (FailingFileSystem counts it as kCreateNew)
};

/// Passes every call on to `inner`, letting Before and After look at it: the ground of the file
/// systems below. Each call of FileSystem is one line here, naming its kind.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}

  // clang-format off
  int OpenRead(const std::filesystem::path& path, int* fd) override { return Pass<&FileSystem::OpenRead>(FileOperation::kOpenRead, path, fd); }
  int Read(int fd, char* buffer, std::size_t size, std::size_t* got) override { return Pass<&FileSystem::Read>(FileOperation::kRead, fd, buffer, size, got); }
  int ReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t size, std::size_t* got) override { return Pass<&FileSystem::ReadAt>(FileOperation::kRead, fd, offset, buffer, size, got); }
  int CreateNew(const std::filesystem::path& path, int* fd) override { return Pass<&FileSystem::CreateNew>(FileOperation::kCreateNew, path, fd); }
  int Link(int fd, const std::filesystem::path& path) override { return Pass<&FileSystem::Link>(FileOperation::kLink, fd, path); }
  int Write(int fd, const char* data, std::size_t size) override { return Pass<&FileSystem::Write>(FileOperation::kWrite, fd, data, size); }
  int Renew(int fd, int* copy, std::uint64_t* length) override { return Pass<&FileSystem::Renew>(FileOperation::kCreateNew, fd, copy, length); }
  int Truncate(int fd, std::uint64_t size) override { return Pass<&FileSystem::Truncate>(FileOperation::kWrite, fd, size); }
  int Sync(int fd) override { return Pass<&FileSystem::Sync>(FileOperation::kSync, fd); }
  int SetMode(int fd, unsigned mode) override { return Pass<&FileSystem::SetMode>(FileOperation::kSetMode, fd, mode); }
  int SetOwner(int fd, unsigned owner, unsigned group) override { return Pass<&FileSystem::SetOwner>(FileOperation::kSetMode, fd, owner, group); }
  int Close(int fd) override { return Pass<&FileSystem::Close>(FileOperation::kClose, fd); }
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override { return Pass<&FileSystem::Rename>(FileOperation::kRename, from, to); }
  int SyncFolder(const std::filesystem::path& folder) override { return Pass<&FileSystem::SyncFolder>(FileOperation::kSyncFolder, folder); }
  int Remove(const std::filesystem::path& path) override { return Pass<&FileSystem::Remove>(FileOperation::kRemove, path); }
  int Stat(const std::filesystem::path& path, FileStatus* status) override { return Pass<&FileSystem::Stat>(FileOperation::kStat, path, status); }
  int StatLink(const std::filesystem::path& path, FileStatus* status) override { return Pass<&FileSystem::StatLink>(FileOperation::kStat, path, status); }
  int StatOpen(int fd, FileStatus* status) override { return Pass<&FileSystem::StatOpen>(FileOperation::kStat, fd, status); }
  int Generation(int fd, std::uint64_t* generation) override { return Pass<&FileSystem::Generation>(FileOperation::kGeneration, fd, generation); }
  // clang-format on

 protected:
  /// One call as Before and After see it, taken from its arguments.
  struct Operation {
    FileOperation kind;
    int fd = -1;                                  ///< its first descriptor, if any
    const std::filesystem::path* path = nullptr;  ///< its first path, if any
    const std::filesystem::path* to = nullptr;    ///< its second path: a new name
    int* opened = nullptr;                        ///< where it puts a descriptor it opens
  };
  /// Before the call runs: 0 lets it run, an errno value fails it with that instead (and a
  /// descriptor it would have opened is -1).
  virtual int Before(const Operation&) { return 0; }
  /// Once the call ran with `result`: the result that its caller gets.
  virtual int After(const Operation&, int result) { return result; }

 private:
  template <auto Call, typename... Args>
  int Pass(FileOperation kind, Args&... args) {
    Operation operation{kind};
    (Take(operation, args), ...);
    if (int error = Before(operation); error != 0) {
      if (operation.opened != nullptr) *operation.opened = -1;
      return error;
    }
    return After(operation, (inner_.*Call)(args...));
  }
  template <typename Arg>
  static void Take(Operation& operation, Arg& arg) {
    if constexpr (std::is_same_v<Arg, int>) {
      if (operation.fd < 0) operation.fd = arg;
    } else if constexpr (std::is_same_v<Arg, int*>) {
      operation.opened = arg;
    } else if constexpr (std::is_same_v<Arg, const std::filesystem::path>) {
      (operation.path == nullptr ? operation.path : operation.to) = &arg;
    }
  }

  FileSystem& inner_;
};

/// The host's file operations, except that the `failAt`th operation (counting from 1) of the
/// given kinds (all kinds when none are given) fails with `error` instead of running. Close
/// still releases the descriptor when it fails. Without `links` it stands for a file system
/// that has no hard links: Link fails with EPERM unless it fails as asked.
class FailingFileSystem : public ForwardingFileSystem {
 public:
  FailingFileSystem(int failAt, int error, std::vector<FileOperation> kinds = {},
                    bool links = true);
  /// How many operations of the counted kinds were asked for.
  int count() const { return count_; }
  /// Whether the failure happened.
  bool failed() const { return count_ >= failAt_; }
  /// Makes every operation of the counted kinds from the `failAt`th on fail, not that one only.
  void FailFromThenOn() { onward_ = true; }

 protected:
  int Before(const Operation& operation) override;
  int After(const Operation& operation, int result) override;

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
  std::filesystem::path to = {};  ///< the new name of a renamed file
};

/// Passes every call on to `inner` and notes it with the file it concerns.
class RecordingFileSystem : public ForwardingFileSystem {
 public:
  explicit RecordingFileSystem(FileSystem& inner) : ForwardingFileSystem(inner) {}
  const std::vector<Call>& calls() const { return calls_; }

 protected:
  int Before(const Operation& operation) override;
  int After(const Operation& operation, int result) override;

 private:
  std::vector<Call> calls_;
  std::map<int, std::filesystem::path> paths_;  ///< the file each open descriptor stands for
};

}  // namespace mw::testing
