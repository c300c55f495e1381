/*
 * Wraps the POSIX calls in a class whose methods return the errno value, so callers need not look
 * at errno themselves. Files() hands out the set of operations in use, which one pointer shared by
 * the process selects: null means the host's, and ScopedFileSystem swaps it and puts the old value
 * back. Both ReadWholeFile functions go through Files(), while the folder listings call the system
 * directly, whatever is installed. Descriptors are plain ints, and whoever receives one from an
 * open call must close it.
 */
#include "os/filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

namespace mw {
namespace {

// The class below passes `folder` straight on to the *at calls, so the header's number has to
// equal the host's constant; the build stops where it does not.
static_assert(kNoFolder == AT_FDCWD, "a path as it stands is one relative to the current folder");

// The argument is the system call itself, so it has run by the time errno is read. errno is read
// only after a failure, because a call that succeeds may leave an old value in it.
int ErrnoOr(int result) {
  return result < 0 ? errno : 0;
}

/// The host's own file operations.
class PosixFileSystem : public FileSystem {
 public:
  int OpenRead(const std::filesystem::path& path, int* fd) override {
    // Without waiting: opening a FIFO would wait for a writer. What was opened is then looked at
    // through its descriptor, so that nothing can be put in its place in between; the flag has
    // no effect on the reads of a regular file.
    *fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0) return errno;
    struct stat status;
    // The order matters: `status` holds nothing until fstat has succeeded. A folder opens for
    // reading without complaint, so it is turned away here with EISDIR, and a FIFO with EINVAL.
    // The value is kept in `error` before close can change errno.
    int error = ::fstat(*fd, &status) < 0  ? errno
                : S_ISDIR(status.st_mode)  ? EISDIR
                : !S_ISREG(status.st_mode) ? EINVAL
                                           : 0;
    if (error != 0) {
      ::close(*fd);
      *fd = -1;
    }
    return error;
  }
  // May return fewer bytes than asked for. `*got` is 0 after a failure as well as at the end of
  // the file, so the result has to be checked first.
  int Read(int fd, char* buffer, std::size_t size, std::size_t* got) override {
    ssize_t result;
    do result = ::read(fd, buffer, size);
    while (result < 0 && errno == EINTR);
    *got = result < 0 ? 0 : static_cast<std::size_t>(result);
    return result < 0 ? errno : 0;
  }
  int ReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t size,
             std::size_t* got) override {
    ssize_t result;
    // A signal that interrupts the call before it has read anything is no failure, so the call is
    // repeated with the same offset.
    do result = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    while (result < 0 && errno == EINTR);
    *got = result < 0 ? 0 : static_cast<std::size_t>(result);
    return result < 0 ? errno : 0;
  }
  int OpenFolder(const std::filesystem::path& path, int* fd, FileStatus* status) override {
    *fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (*fd < 0) return errno;
    struct stat host;
    if (::fstat(*fd, &host) < 0) {
      // Kept before close, which may set errno itself.
      int error = errno;
      ::close(*fd);
      *fd = -1;
      return error;
    }
    Describe(host, status);
    return 0;
  }
  // The umask is taken off 0666, so SetMode is needed where exact permission bits matter.
  int CreateNew(int folder, const std::string& name, int* fd) override {
    *fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return *fd < 0 ? errno : 0;
  }
  int CheckWritable(int folder) override {
    // AT_EACCESS asks for the effective user and group, as creating a file does; without it the
    // real ids would be checked.
    return ErrnoOr(::faccessat(folder, ".", W_OK, AT_EACCESS));
  }
  int Link(int fd, int folder, const std::string& name) override {
    // The descriptor's own entry in /proc names the open file whatever its name is now.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // The /proc entry is itself a symbolic link, so AT_SYMLINK_FOLLOW is needed to reach the open
    // file; for descriptor 7 the path is "/proc/self/fd/7".
    return ErrnoOr(::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW));
  }
  int Write(int fd, const char* data, std::size_t size) override {
    // One write may take only part of the data: if 60 of 100 bytes go out, the next round writes
    // 40 from data + 60. On an error the bytes already taken stay in the file.
    while (size > 0) {
      ssize_t written = ::write(fd, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return 0;
  }
  int Renew(int fd, int* copy, std::uint64_t* length) override {
    *copy = -1;
    // Seeking to the end gives the old length, and the second seek goes back to the start. The
    // duplicate shares the position with `fd`, so one rewind serves both, and a write through
    // either moves both.
    off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0 || ::lseek(fd, 0, SEEK_SET) < 0) return errno;
    *length = static_cast<std::uint64_t>(end);
    *copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return *copy < 0 ? errno : 0;
  }
  int Truncate(int fd, std::uint64_t size) override {
    return ErrnoOr(::ftruncate(fd, static_cast<off_t>(size)));
  }
  int Sync(int fd) override { return ErrnoOr(::fsync(fd)); }
  int SetMode(int fd, unsigned mode) override {
    return ErrnoOr(::fchmod(fd, static_cast<mode_t>(mode)));
  }
  int SetOwner(int fd, unsigned owner, unsigned group) override {
    return ErrnoOr(::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)));
  }
  // Not repeated on EINTR: Linux has released the number by then, and another thread may already
  // have been given it.
  int Close(int fd) override { return ErrnoOr(::close(fd)); }
  int Rename(int fromFolder, const std::string& from, int toFolder,
             const std::string& to) override {
    return ErrnoOr(::renameat(fromFolder, from.c_str(), toFolder, to.c_str()));
  }
  int SyncFolder(int folder) override { return ErrnoOr(::fsync(folder)); }
  int Remove(int folder, const std::string& name) override {
    return ErrnoOr(::unlinkat(folder, name.c_str(), 0));
  }
  int Stat(const std::filesystem::path& path, FileStatus* status) override {
    struct stat host;
    if (::stat(path.c_str(), &host) < 0) return errno;
    Describe(host, status);
    return 0;
  }
  int StatLink(int folder, const std::string& name, FileStatus* status) override {
    struct stat host;
    if (::fstatat(folder, name.c_str(), &host, AT_SYMLINK_NOFOLLOW) < 0) return errno;
    Describe(host, status);
    return 0;
  }
  int StatOpen(int fd, FileStatus* status) override {
    struct stat host;
    if (::fstat(fd, &host) < 0) return errno;
    Describe(host, status);
    return 0;
  }
  int Generation(int fd, std::uint64_t* generation) override {
    // The value is an int, and passing through unsigned keeps its top bit from spreading: -1
    // becomes 4294967295 rather than a 64-bit number full of ones.
    int value = 0;
    if (::ioctl(fd, FS_IOC_GETVERSION, &value) < 0) return errno;
    *generation = static_cast<unsigned>(value);
    return 0;
  }

 private:
  // Shared by the calls that report a status and sets every field, so that results from different
  // calls can be compared with ==. The mask drops the file type but keeps the set-id and sticky
  // bits: 0100644 becomes 0644. Seconds are widened before they are multiplied, so 1 s and 500 ns
  // give 1000000500.
  static void Describe(const struct stat& host, FileStatus* status) {
    status->regular = S_ISREG(host.st_mode);
    status->directory = S_ISDIR(host.st_mode);
    status->link = S_ISLNK(host.st_mode);
    status->mode = host.st_mode & 07777;
    status->device = host.st_dev;
    status->inode = host.st_ino;
    status->size = static_cast<std::uint64_t>(host.st_size);
    status->modified =
        static_cast<std::int64_t>(host.st_mtim.tv_sec) * 1'000'000'000 + host.st_mtim.tv_nsec;
    status->changed =
        static_cast<std::int64_t>(host.st_ctim.tv_sec) * 1'000'000'000 + host.st_ctim.tv_nsec;
    status->owner = host.st_uid;
    status->group = host.st_gid;
  }
};

FileSystem* currentFiles = nullptr;

}  // namespace

bool LinksUnsupported(int error) {
  switch (error) {
    case EXDEV:
    case EPERM:
    // The path under /proc is missing where /proc is not mounted. EEXIST is left to the default,
    // since a taken name is no reason to copy.
    case ENOENT:
    case EMLINK:
    case EOPNOTSUPP:
    case ENOSYS:
      return true;
    default:
      return false;
  }
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder, int* error) {
  std::vector<std::string> names;
  std::vector<FolderEntry> entries;
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // One value covers both steps: the errno of the open, or the result of the listing, which leaves
  // `entries` empty when it fails.
  int failure = fd < 0 ? errno : ReadFolderEntries(fd, entries);
  if (fd >= 0) ::close(fd);
  if (error != nullptr) *error = failure;
  names.reserve(entries.size());
  for (FolderEntry& entry : entries) names.push_back(std::move(entry.name));
  return names;
}

int ReadFolderEntries(int folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  // One block holds the whole listing of a small folder: two reads, the second telling its end.
  alignas(dirent64) std::array<char, std::size_t{32} * 1024> block;
  for (;;) {
    ssize_t got = ::getdents64(folder, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // A partial listing is dropped, so that it cannot be taken for the whole folder.
      entries.clear();
      return errno;
    }
    if (got == 0) return 0;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(block.data() + at);
      // Records differ in length, so the step comes from the record itself. It is taken before the
      // `continue` below, or "." would be met forever.
      at += entry->d_reclen;
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::optional<bool> link;
      // Some file systems do not tell the type; `link` then stays empty instead of saying false.
      if (entry->d_type != DT_UNKNOWN) link = entry->d_type == DT_LNK;
      entries.push_back({std::string(name), link});
    }
  }
}

int ReadWholeFile(int fd, std::string& content) {
  content.clear();
  std::array<char, std::size_t{64} * 1024> block;
  // The append runs after each successful read, so content.size() is the offset of the next one.
  // With full reads, a file of 102400 bytes is read at 0, at 65536 and at 102400, where 0 bytes
  // end the loop.
  for (std::size_t got = 0;; content.append(block.data(), got))
    if (int error = Files().ReadAt(fd, content.size(), block.data(), block.size(), &got);
        error != 0 || got == 0)
      return error;
}

int ReadWholeFile(const std::filesystem::path& path, std::string& content) {
  int fd = -1;
  if (int error = Files().OpenRead(path, &fd); error != 0) {
    // The other overload, which clears `content` itself, is not reached when opening fails.
    content.clear();
    return error;
  }
  int error = ReadWholeFile(fd, content);
  Files().Close(fd);
  return error;
}

FileSystem& HostFiles() {
  // Built on the first call, which the language makes safe between threads.
  static PosixFileSystem files;
  return files;
}

FileSystem& Files() {
  return currentFiles ? *currentFiles : HostFiles();
}

// The old pointer is saved before it is overwritten. Scopes must end in the reverse order of their
// start, and `files` must outlive the object, which does not own it.
ScopedFileSystem::ScopedFileSystem(FileSystem& files) : previous_(currentFiles) {
  currentFiles = &files;
}

ScopedFileSystem::~ScopedFileSystem() {
  currentFiles = previous_;
}

}  // namespace mw
