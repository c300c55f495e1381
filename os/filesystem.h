// The file operations that every read and write of the engine and the profile goes through, and
// the means for tests to put others in their place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mw {

/// What Stat tells of a file, after following symbolic links.
struct FileStatus {
  bool regular = false;
  bool directory = false;
  bool link = false;  ///< a symbolic link itself (StatLink only)
  unsigned mode = 0;  ///< permission bits
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  ///< the time of the last change of the content, in nanoseconds
  /// The time of the last change of the content or of what the file is (its permissions, owner,
  /// names), in nanoseconds: no program can set it back.
  std::int64_t changed = 0;
  unsigned owner = 0;  ///< the user id of its owner
  unsigned group = 0;  ///< the group id of its group
  bool operator==(const FileStatus&) const = default;
};

/// The `folder` of a FileSystem call that names a path as it stands, relative to the current
/// folder: for a name that nothing of the program's made, or that is not to be trusted again.
inline constexpr int kNoFolder = -100;

/// The file operations through which the engine and the profile read and write. Each returns 0
/// on success or an errno value. Abstract so that tests can make any one of them fail.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Opens an existing regular file for reading, without blocking; a folder is refused with
  /// EISDIR, any other file that is not a regular file (a device, a FIFO, a socket) with EINVAL.
  virtual int OpenRead(const std::filesystem::path& path, int* fd) = 0;
  /// Reads up to `size` bytes; `*got` is 0 at the end of the file.
  virtual int Read(int fd, char* buffer, std::size_t size, std::size_t* got) = 0;
  /// Reads up to `size` bytes from `offset` on, leaving the file's own position alone.
  virtual int ReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t size,
                     std::size_t* got) = 0;
  /// Opens a folder, following a symbolic link at its path, to make, rename and remove files by
  /// their names in it (the `folder` of the calls below), whatever its path leads to later;
  /// `*status` is what it is.
  virtual int OpenFolder(const std::filesystem::path& path, int* fd, FileStatus* status) = 0;
  /// Creates the file `name` in the open `folder` for reading and writing; fails with EEXIST
  /// when the name is taken, also by a symbolic link, which is never followed.
  virtual int CreateNew(int folder, const std::string& name, int* fd) = 0;
  /// Whether files can be made in the open `folder` (the user may write it, its file system is
  /// not read-only); 0 or the errno value that making one would meet.
  virtual int CheckWritable(int folder) = 0;
  /// Gives the open file `fd` the name `name` in the open `folder` as well, which must not be
  /// taken (EEXIST, also by a symbolic link, which is never followed). See LinksUnsupported for
  /// the errors that say that it cannot be done there.
  virtual int Link(int fd, int folder, const std::string& name) = 0;
  /// Writes all `size` bytes.
  virtual int Write(int fd, const char* data, std::size_t size) = 0;
  /// A second descriptor of an open file, the caller's to close, for writing it anew: both stand
  /// at its start, and the old content, of `*length` bytes, stays until it is written over or cut
  /// by Truncate.
  virtual int Renew(int fd, int* copy, std::uint64_t* length) = 0;
  /// Cuts an open file to `size` bytes.
  virtual int Truncate(int fd, std::uint64_t size) = 0;
  /// Flushes an open file to the disk.
  virtual int Sync(int fd) = 0;
  /// Sets the permission bits of an open file.
  virtual int SetMode(int fd, unsigned mode) = 0;
  /// Sets the owner and the group of an open file.
  virtual int SetOwner(int fd, unsigned owner, unsigned group) = 0;
  /// Closes the file; the descriptor is released even when an error is reported.
  virtual int Close(int fd) = 0;
  /// Renames `from` in the open folder `fromFolder` to `to` in `toFolder`, putting it in place
  /// of `to` in one step; a symbolic link at either name is renamed or replaced, not followed.
  virtual int Rename(int fromFolder, const std::string& from, int toFolder,
                     const std::string& to) = 0;
  /// Flushes the entries of an open folder to the disk.
  virtual int SyncFolder(int folder) = 0;
  /// Removes the name `name` of the open `folder` (a link itself, never what it leads to), or
  /// with kNoFolder a path as it stands.
  virtual int Remove(int folder, const std::string& name) = 0;
  virtual int Stat(const std::filesystem::path& path, FileStatus* status) = 0;
  /// As Stat, of `name` in the open `folder` (or with kNoFolder a path as it stands), and a
  /// symbolic link is described itself, not followed.
  virtual int StatLink(int folder, const std::string& name, FileStatus* status) = 0;
  /// As Stat, of an open file.
  virtual int StatOpen(int fd, FileStatus* status) = 0;
  /// The generation of an open file's inode, which tells apart two files that had the same
  /// inode number one after the other; ENOTTY where the file system keeps none.
  virtual int Generation(int fd, std::uint64_t* generation) = 0;
};

/// Whether a Link that failed with `error` failed because files cannot get a second name there
/// (another file system, one without hard links, no /proc, too many links), so that the file's
/// content is to be copied instead; any other error is one that a new file would meet as well.
bool LinksUnsupported(int error);

/// The names of the entries of `folder` (an empty path: the current folder), "." and ".." left
/// out, in the folder's own order; none when it cannot be read, and then `*error`, when given,
/// is why.
std::vector<std::string> FolderNames(const std::filesystem::path& folder, int* error = nullptr);

/// An entry of a folder, as the folder's listing tells it.
struct FolderEntry {
  std::string name;
  /// Whether it is a symbolic link; nothing where the listing does not tell (StatLink does).
  std::optional<bool> link;
};

/// The entries of the open folder `folder`, "." and ".." left out, in the folder's own order,
/// read from where its descriptor stands: from the start for a folder just opened. 0 or an errno
/// value, and then `entries` is empty.
int ReadFolderEntries(int folder, std::vector<FolderEntry>& entries);

/// Reads the open file `fd` from its start to its end into `content`, leaving the file's own
/// position alone, with the file operations in use; 0 or an errno value, and then `content`
/// holds what was read before the error.
int ReadWholeFile(int fd, std::string& content);
/// The same for the file `path`, opened for it.
int ReadWholeFile(const std::filesystem::path& path, std::string& content);

/// The host's own file operations, whatever is in use.
FileSystem& HostFiles();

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

}  // namespace mw
