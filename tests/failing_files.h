// File systems for tests: one that makes a chosen operation fail, one that records every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "os/filesystem.h"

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
  kLink,        ///< a new name of an open file (FailingFileSystem counts it as kCreateNew)
  kOpenFolder,  ///< a folder opened to name files in: neither failed nor recorded as a call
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
  int OpenFolder(const std::filesystem::path& path, int* fd, FileStatus* status) override { return Pass<&FileSystem::OpenFolder>(FileOperation::kOpenFolder, path, fd, status); }
  int CreateNew(int folder, const std::string& name, int* fd) override { return Pass<&FileSystem::CreateNew>(FileOperation::kCreateNew, folder, name, fd); }
  int CheckWritable(int folder) override { return Pass<&FileSystem::CheckWritable>(FileOperation::kStat, folder); }
  int Link(int fd, int folder, const std::string& name) override { return Pass<&FileSystem::Link>(FileOperation::kLink, fd, folder, name); }
  int Write(int fd, const char* data, std::size_t size) override { return Pass<&FileSystem::Write>(FileOperation::kWrite, fd, data, size); }
  int Renew(int fd, int* copy, std::uint64_t* length) override { return Pass<&FileSystem::Renew>(FileOperation::kCreateNew, fd, copy, length); }
  int Truncate(int fd, std::uint64_t size) override { return Pass<&FileSystem::Truncate>(FileOperation::kWrite, fd, size); }
  int Sync(int fd) override { return Pass<&FileSystem::Sync>(FileOperation::kSync, fd); }
  int SetMode(int fd, unsigned mode) override { return Pass<&FileSystem::SetMode>(FileOperation::kSetMode, fd, mode); }
  int SetOwner(int fd, unsigned owner, unsigned group) override { return Pass<&FileSystem::SetOwner>(FileOperation::kSetMode, fd, owner, group); }
  int Close(int fd) override { return Pass<&FileSystem::Close>(FileOperation::kClose, fd); }
  int Rename(int fromFolder, const std::string& from, int toFolder, const std::string& to) override { return Pass<&FileSystem::Rename>(FileOperation::kRename, fromFolder, from, toFolder, to); }
  int SyncFolder(int folder) override { return Pass<&FileSystem::SyncFolder>(FileOperation::kSyncFolder, folder); }
  int Remove(int folder, const std::string& name) override { return Pass<&FileSystem::Remove>(FileOperation::kRemove, folder, name); }
  int Stat(const std::filesystem::path& path, FileStatus* status) override { return Pass<&FileSystem::Stat>(FileOperation::kStat, path, status); }
  int StatLink(int folder, const std::string& name, FileStatus* status) override { return Pass<&FileSystem::StatLink>(FileOperation::kStat, folder, name, status); }
  int StatOpen(int fd, FileStatus* status) override { return Pass<&FileSystem::StatOpen>(FileOperation::kStat, fd, status); }
  int Generation(int fd, std::uint64_t* generation) override { return Pass<&FileSystem::Generation>(FileOperation::kGeneration, fd, generation); }
  // clang-format on

 protected:
  /// A file named by its name in an open folder (kNoFolder: a path as it stands).
  struct Name {
    int folder = kNoFolder;
    const std::string* name = nullptr;
  };
  /// One call as Before and After see it, taken from its arguments.
  struct Operation {
    explicit Operation(FileOperation of) : kind(of) {}
    FileOperation kind;
    int fd = -1;                                  ///< its first descriptor of no folder, if any
    const std::filesystem::path* path = nullptr;  ///< its first path, if any
    Name named;                                   ///< its first name in a folder, if any
    Name namedTo;                                 ///< its second name: a new name
    int* opened = nullptr;                        ///< where it puts a descriptor it opens
    int pending = -1;  ///< a descriptor taken last: the folder of a name that follows, if any
  };
  /// Before the call runs: 0 lets it run, an errno value fails it with that instead (and a
  /// descriptor it would have opened is -1).
  virtual int Before(const Operation&) { return 0; }
  /// Once the call ran with `result`: the result that its caller gets.
  virtual int After(const Operation&, int result) { return result; }

 private:
  template <auto Call, typename... Args>
  int Pass(FileOperation kind, Args&... args) {
    Operation operation(kind);
    (Take(operation, args), ...);
    if (operation.pending >= 0 && operation.fd < 0) operation.fd = operation.pending;
    if (int error = Before(operation); error != 0) {
      if (operation.opened != nullptr) *operation.opened = -1;
      return error;
    }
    return After(operation, (inner_.*Call)(args...));
  }
  /// A descriptor stands for a file, unless a name follows it: then it is that name's folder.
  template <typename Arg>
  static void Take(Operation& operation, Arg& arg) {
    if constexpr (std::is_same_v<Arg, int>) {
      if (operation.pending >= 0 && operation.fd < 0) operation.fd = operation.pending;
      operation.pending = arg;
    } else if constexpr (std::is_same_v<Arg, const std::string>) {
      (operation.named.name == nullptr ? operation.named : operation.namedTo) = {operation.pending,
                                                                                 &arg};
      operation.pending = -1;
    } else if constexpr (std::is_same_v<Arg, int*>) {
      operation.opened = arg;
    } else if constexpr (std::is_same_v<Arg, const std::filesystem::path>) {
      operation.path = &arg;
    }
  }

  FileSystem& inner_;
};

/// The host's file operations, except that opening a folder never fails, and the `failAt`th
/// operation (counting from 1) of the given kinds (all kinds when none are given) fails with
/// `error` instead of running. Close still releases the descriptor when it fails. Without `links`
/// it stands for a file system that has no hard links: Link fails with EPERM unless it fails as
/// asked.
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
  /// The path of a file named in an open folder, as the calls note it.
  std::filesystem::path PathOf(const Name& named);

  std::vector<Call> calls_;
  std::map<int, std::filesystem::path> paths_;  ///< the file each open descriptor stands for
};

}  // namespace mw::testing
