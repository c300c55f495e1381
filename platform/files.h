// Files as the program sees them: the file tests, the file operations that every read and write
// of the engine and the profile goes through, line reading, buffered writing, and the safe
// replacement of a file by a new version.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mw {

/// Results of DosQueryPathInfo. The values are our own.
enum : int {
  kNoError = 0,
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
};

/// Whether a program path names a normal file: not a folder, not hidden (a name that begins with
/// '.'); read-only files count. With * or ? in the last name: whether any normal file matches.
bool FileExists(std::string_view programPath);

/// kNoError when something exists at the program path, kErrorPathNotFound when the folder that
/// would hold it does not exist (or its drive is not mapped), kErrorFileNotFound otherwise.
int DosQueryPathInfo(std::string_view programPath);

/// What Stat tells of a file, after following symbolic links.
struct FileStatus {
  bool regular = false;
  bool directory = false;
  unsigned mode = 0;  ///< permission bits
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

/// The file operations through which the engine and the profile read and write. Each returns 0
/// on success or an errno value. Abstract so that tests can make any one of them fail.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Opens an existing file for reading; a folder is refused with EISDIR.
  virtual int OpenRead(const std::filesystem::path& path, int* fd) = 0;
  /// Reads up to `size` bytes; `*got` is 0 at the end of the file.
  virtual int Read(int fd, char* buffer, std::size_t size, std::size_t* got) = 0;
  /// Opens a file for writing as a new, empty file; a file of that name is removed first.
  virtual int OpenWrite(const std::filesystem::path& path, int* fd) = 0;
  /// Creates a file for writing; fails with EEXIST when the name is taken.
  virtual int CreateNew(const std::filesystem::path& path, int* fd) = 0;
  /// Writes all `size` bytes.
  virtual int Write(int fd, const char* data, std::size_t size) = 0;
  /// Flushes an open file to the disk.
  virtual int Sync(int fd) = 0;
  /// Sets the permission bits of an open file.
  virtual int SetMode(int fd, unsigned mode) = 0;
  /// Closes the file; the descriptor is released even when an error is reported.
  virtual int Close(int fd) = 0;
  /// Renames `from` to `to`, putting it in place of `to` in one step.
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  /// Flushes a folder's entries to the disk.
  virtual int SyncFolder(const std::filesystem::path& folder) = 0;
  virtual int Remove(const std::filesystem::path& path) = 0;
  virtual int Stat(const std::filesystem::path& path, FileStatus* status) = 0;
};

/// The file operations in use: the host's own unless a test installed others.
FileSystem& Files();

/// Puts `files` in use for as long as the object lives, then the previous ones again.
class ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& files);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* previous_;
};

/// The kinds of FileSystem operations.
enum class FileOperation {
  kOpenRead,
  kRead,
  kOpenWrite,
  kCreateNew,
  kWrite,
  kSync,
  kSetMode,
  kClose,
  kRename,
  kSyncFolder,
  kRemove,
  kStat,
};

/// The host's file operations, except that the `failAt`th operation (counting from 1) of the
/// given kinds (all kinds when none are given) fails with `error` instead of running. Close
/// still releases the descriptor when it fails.
class FailingFileSystem : public FileSystem {
 public:
  FailingFileSystem(int failAt, int error, std::vector<FileOperation> kinds = {});
  /// How many operations of the counted kinds were asked for.
  int count() const { return count_; }
  /// Whether the failure happened.
  bool failed() const { return count_ >= failAt_; }

  int OpenRead(const std::filesystem::path& path, int* fd) override;
  int Read(int fd, char* buffer, std::size_t size, std::size_t* got) override;
  int OpenWrite(const std::filesystem::path& path, int* fd) override;
  int CreateNew(const std::filesystem::path& path, int* fd) override;
  int Write(int fd, const char* data, std::size_t size) override;
  int Sync(int fd) override;
  int SetMode(int fd, unsigned mode) override;
  int Close(int fd) override;
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int SyncFolder(const std::filesystem::path& folder) override;
  int Remove(const std::filesystem::path& path) override;
  int Stat(const std::filesystem::path& path, FileStatus* status) override;

 private:
  /// Counts an operation of `kind`; true when it is the one to fail.
  bool Fails(FileOperation kind);

  int failAt_;
  int error_;
  std::vector<FileOperation> kinds_;
  int count_ = 0;
};

/// How much a LineReader reads and an OutputFile writes at a time: enough that a big file costs
/// few system calls. A reader's block is not zeroed, so that a small file pays nothing for it.
inline constexpr std::size_t kFileBlockSize = 64 * 1024;

class OutputFile;

/// A file read line by line. A line ends at LF; a CR right before the LF belongs to the line end,
/// and a Ctrl-Z ends the file. Every other byte (a lone CR, NUL, bytes above 127) is part of the
/// line, and a line may be of any length.
class LineReader {
 public:
  LineReader();
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  /// Opens the file; 0 or an errno value.
  int Open(const std::filesystem::path& path);
  /// Reads the next line without its line end; false at the end of the file or on a read error.
  bool Next(std::string& line);
  /// As Next(std::string&), without a copy: `line` is valid until the next call.
  bool Next(std::string_view& line);
  /// Writes the bytes not read yet to `out` as they stand, Ctrl-Z and all; false when reading or
  /// writing failed.
  bool CopyRest(OutputFile& out);
  /// Whether the line last read had a line end (the last line of a file may have none).
  bool ended() const { return ended_; }
  /// The read error that ended the file early, or 0.
  int error() const { return error_; }

 private:
  bool Fill();

  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  std::string spill_;  ///< a line that runs past the end of the buffer
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  std::size_t linesEnd_ = 0;  ///< where the lines of the buffer end: its size or its Ctrl-Z
  bool finished_ = false;
  bool ended_ = false;
  int error_ = 0;
};

/// A file written through a buffer. The first error is kept; writes after it do nothing.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Opens the file for writing, creating it or discarding what it holds; 0 or an errno value.
  int Open(const std::filesystem::path& path);
  /// Creates a file that must not exist yet; 0 or an errno value.
  int CreateNew(const std::filesystem::path& path);
  /// Sets the permission bits of the open file; false on failure.
  bool SetMode(unsigned mode);
  /// Adds `data` to the file; false once anything failed.
  bool Write(std::string_view data);
  /// Writes out what the buffer holds; false once anything failed.
  bool Flush();
  /// Writes out the buffer and flushes the file to the disk; false once anything failed.
  bool Sync();
  /// Writes out the buffer and closes the file; false once anything failed.
  bool Close();
  /// The first errno value of a failure, or 0.
  int error() const { return error_; }

 private:
  bool Check(int error);

  int fd_ = -1;
  std::string buffer_;
  int error_ = 0;
};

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
