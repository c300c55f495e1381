/*
 * Answers whether program paths exist, and does the reading, writing and safe replacement of host
 * files. The existence tests turn the path into a host path through Drives().Resolve and then ask
 * the host directly. LineReader, OutputFile and ReplaceFile instead go through Files(), which
 * hands out the host's operations or the object that a ScopedFileSystem has put in use. Errors
 * travel as errno values: the reader and the writer each store one and report it through their
 * bool results. ReplaceFile builds on OutputFile and depends on its order of steps: create, set
 * mode, write, sync, close, rename, sync the folder.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/drivemap.h"

namespace mw {
namespace {

/// Whether `name` matches `pattern`, where * stands for any run of characters and ? for one.
bool Glob(std::string_view pattern, std::string_view name, bool ignoreCase) {
  // Without ignoreCase the bytes are compared as they are; with it, only a to z are folded, so
  // accented letters in a name must match exactly.
  auto same = [ignoreCase](char a, char b) {
    return ignoreCase ? UpperAscii(a) == UpperAscii(b) : a == b;
  };
  // Greedy match with one point of return. star is the place of the last * seen and starName the
  // first name character after the run it has taken so far. On a mismatch that run grows by one
  // and matching resumes behind the *. "*.SYS" against "A.B.SYS" first tries the dot at 1, fails
  // at B, and succeeds with the dot at 3. Earlier stars need no second try, as the last one can
  // take up whatever they would have.
  std::size_t p = 0, n = 0;
  std::optional<std::size_t> star;
  std::size_t starName = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, so that a * in the pattern stays a wildcard even when
    // the name itself has a * there.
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
  // The name is used up; what is left of the pattern may be nothing but stars, which match the
  // empty run.
  return p == pattern.size();
}

/// Wildcard match of a file name as the program's system does it: "*.*" also takes names
/// without an extension.
bool MatchesPattern(std::string_view pattern, std::string_view name, bool ignoreCase) {
  // The second try drops the ".*" and is kept to names without a dot: "CONFIG.*" takes "CONFIG" by
  // way of "CONFIG", and "*.*" takes "README" by way of "*".
  if (Glob(pattern, name, ignoreCase)) return true;
  return pattern.ends_with(".*") && name.find('.') == std::string_view::npos &&
         Glob(pattern.substr(0, pattern.size() - 2), name, ignoreCase);
}

// A path that ends in a slash has an empty file name and is refused before name[0] is looked at.
// Symbolic links are followed, and a failed query counts as no file because the error_code form
// returns false.
bool IsNormalFile(const std::filesystem::path& path) {
  std::error_code error;
  std::string name = path.filename().string();
  return !name.empty() && name[0] != '.' && std::filesystem::is_regular_file(path, error);
}

// Must wrap the system call directly: errno is read at once, before another call can change it.
int ErrnoOr(int result) {
  return result < 0 ? errno : 0;
}

/// The host's own file operations.
class PosixFileSystem : public FileSystem {
 public:
  int OpenRead(const std::filesystem::path& path, int* fd) override {
    *fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (*fd < 0) return errno;
    // open() accepts a folder for reading, so the refusal has to be made here; otherwise the error
    // would show up only at the first read.
    struct stat status;
    if (::fstat(*fd, &status) == 0 && S_ISDIR(status.st_mode)) {
      ::close(*fd);
      *fd = -1;
      return EISDIR;
    }
    return 0;
  }
  int Read(int fd, char* buffer, std::size_t size, std::size_t* got) override {
    ssize_t result;
    // A signal that arrives before any byte was read is no error; the read is simply asked for
    // again.
    do result = ::read(fd, buffer, size);
    while (result < 0 && errno == EINTR);
    *got = result < 0 ? 0 : static_cast<std::size_t>(result);
    return result < 0 ? errno : 0;
  }
  // The result of unlink is not looked at: a missing file is the normal case for a new one, and if
  // the old file could not be removed, O_TRUNC still empties it.
  int OpenWrite(const std::filesystem::path& path, int* fd) override {
    // A new file in place of the old one rather than the old one emptied: a file system may
    // take an emptied and rewritten file for a file rewritten in place and send it to the disk
    // at once (ext4 does), which doubles what a rewrite of the engine writes to the disk.
    ::unlink(path.c_str());
    *fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return *fd < 0 ? errno : 0;
  }
  // O_EXCL makes the test for the name and the creation one step; ReplaceFile counts on the EEXIST
  // it gives to move on to another name.
  int CreateNew(const std::filesystem::path& path, int* fd) override {
    *fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return *fd < 0 ? errno : 0;
  }
  int Write(int fd, const char* data, std::size_t size) override {
    // write() may take less than it was given. Of 100 bytes with 60 taken, data moves on by 60 and
    // the loop goes round again for the other 40.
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
  int Sync(int fd) override { return ErrnoOr(::fsync(fd)); }
  int SetMode(int fd, unsigned mode) override {
    return ErrnoOr(::fchmod(fd, static_cast<mode_t>(mode)));
  }
  // Not repeated on EINTR: Linux has released the descriptor by then, and its number may already
  // belong to another file.
  int Close(int fd) override { return ErrnoOr(::close(fd)); }
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return ErrnoOr(::rename(from.c_str(), to.c_str()));
  }
  int SyncFolder(const std::filesystem::path& folder) override {
    // The parent path of a bare file name is empty and stands for the current folder, which open()
    // needs spelled as ".".
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The error is taken before the close, which could overwrite errno.
    int error = ErrnoOr(::fsync(fd));
    ::close(fd);
    return error;
  }
  int Remove(const std::filesystem::path& path) override { return ErrnoOr(::unlink(path.c_str())); }
  int Stat(const std::filesystem::path& path, FileStatus* status) override {
    struct stat host;
    if (::stat(path.c_str(), &host) < 0) return errno;
    status->regular = S_ISREG(host.st_mode);
    status->directory = S_ISDIR(host.st_mode);
    status->mode = host.st_mode & 07777;
    status->device = host.st_dev;
    status->inode = host.st_ino;
    return 0;
  }
};

PosixFileSystem& HostFiles() {
  static PosixFileSystem files;
  return files;
}

// Not owned; null stands for the host's operations. An object installed here has to outlive its
// use.
FileSystem* currentFiles = nullptr;

/// The file a chain of symbolic links ends at, so that replacing it keeps the links.
std::filesystem::path FollowLinks(std::filesystem::path path) {
  // More links than this is a loop; the rename then replaces the last link reached.
  for (int hop = 0; hop < 40; ++hop) {
    // When the link cannot be examined or read, the path reached so far is the answer; the
    // caller's Stat then reports what is wrong with it.
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) break;
    std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (error) break;
    // A relative target counts from the folder of the link, not from the current folder: a link
    // /a/l to "b/x" leads to /a/b/x.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

}  // namespace

bool FileExists(std::string_view programPath) {
  std::size_t cut = programPath.find_last_of("\\/");
  // In "C:X.SYS" no slash parts folder and name, so the colon does, leaving "C:" and "X.SYS".
  if (cut == std::string_view::npos && HasDriveLetter(programPath)) cut = 1;
  std::string_view name = cut == std::string_view::npos ? programPath : programPath.substr(cut + 1);
  if (name.find_first_of("*?") == std::string_view::npos) {
    auto host = Drives().Resolve(programPath);
    return host && IsNormalFile(*host);
  }
  // The separator stays with the folder: "C:\OS2\*.SYS" has its cut at 6 and gives "C:\OS2\" and
  // "*.SYS", while "\*.SYS" keeps its root.
  std::string_view folderPath =
      cut == std::string_view::npos ? "." : programPath.substr(0, cut + 1);
  auto folder = Drives().Resolve(folderPath);
  if (!folder) return false;
  // Follows the rule of Resolve: names on a drive are matched without regard to case, those of a
  // host path exactly.
  bool ignoreCase = HasDriveLetter(programPath);
  std::error_code error;
  // A folder that cannot be opened yields an iterator already at its end, so the answer is false.
  for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
    if (MatchesPattern(name, entry.path().filename().string(), ignoreCase) &&
        IsNormalFile(entry.path()))
      return true;
  }
  return false;
}

int DosQueryPathInfo(std::string_view programPath) {
  auto host = Drives().Resolve(programPath);
  if (!host || host->empty()) return kErrorPathNotFound;
  std::error_code error;
  if (std::filesystem::exists(*host, error)) return kNoError;
  // For a path that ends in a slash, the first parent_path() merely drops the slash: "/a/b/" gives
  // "/a/b", and the second step gives the folder that would hold it, "/a".
  std::filesystem::path parent =
      host->has_filename() ? host->parent_path() : host->parent_path().parent_path();
  if (parent.empty()) parent = ".";
  return std::filesystem::is_directory(parent, error) ? kErrorFileNotFound : kErrorPathNotFound;
}

FileSystem& Files() {
  return currentFiles ? *currentFiles : HostFiles();
}

// Objects of this class must end in the reverse order of their making, as each puts back the
// pointer it found.
ScopedFileSystem::ScopedFileSystem(FileSystem& files) : previous_(currentFiles) {
  currentFiles = &files;
}

ScopedFileSystem::~ScopedFileSystem() {
  currentFiles = previous_;
}

FailingFileSystem::FailingFileSystem(int failAt, int error, std::vector<FileOperation> kinds)
    : failAt_(failAt), error_(error), kinds_(std::move(kinds)) {}

// An operation of another kind is not counted. The comparison is for equality, so the failure
// happens once: with failAt 2 and kWrite, the second write fails and the third goes to the host
// again.
bool FailingFileSystem::Fails(FileOperation kind) {
  if (!kinds_.empty() && std::find(kinds_.begin(), kinds_.end(), kind) == kinds_.end())
    return false;
  return ++count_ == failAt_;
}

// This and the operations below forward to HostFiles() rather than Files(), which would return
// this very object while it is installed and recurse without end.
int FailingFileSystem::OpenRead(const std::filesystem::path& path, int* fd) {
  if (Fails(FileOperation::kOpenRead)) return error_;
  return HostFiles().OpenRead(path, fd);
}

int FailingFileSystem::Read(int fd, char* buffer, std::size_t size, std::size_t* got) {
  if (Fails(FileOperation::kRead)) return error_;
  return HostFiles().Read(fd, buffer, size, got);
}

int FailingFileSystem::OpenWrite(const std::filesystem::path& path, int* fd) {
  if (Fails(FileOperation::kOpenWrite)) return error_;
  return HostFiles().OpenWrite(path, fd);
}

int FailingFileSystem::CreateNew(const std::filesystem::path& path, int* fd) {
  if (Fails(FileOperation::kCreateNew)) return error_;
  return HostFiles().CreateNew(path, fd);
}

int FailingFileSystem::Write(int fd, const char* data, std::size_t size) {
  if (Fails(FileOperation::kWrite)) return error_;
  return HostFiles().Write(fd, data, size);
}

int FailingFileSystem::Sync(int fd) {
  if (Fails(FileOperation::kSync)) return error_;
  return HostFiles().Sync(fd);
}

int FailingFileSystem::SetMode(int fd, unsigned mode) {
  if (Fails(FileOperation::kSetMode)) return error_;
  return HostFiles().SetMode(fd, mode);
}

int FailingFileSystem::Close(int fd) {
  // The host's close runs first, so a simulated failure leaks no descriptor; its own error is
  // passed on when this is not the operation to fail.
  int error = HostFiles().Close(fd);
  return Fails(FileOperation::kClose) ? error_ : error;
}

int FailingFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (Fails(FileOperation::kRename)) return error_;
  return HostFiles().Rename(from, to);
}

int FailingFileSystem::SyncFolder(const std::filesystem::path& folder) {
  if (Fails(FileOperation::kSyncFolder)) return error_;
  return HostFiles().SyncFolder(folder);
}

int FailingFileSystem::Remove(const std::filesystem::path& path) {
  if (Fails(FileOperation::kRemove)) return error_;
  return HostFiles().Remove(path);
}

int FailingFileSystem::Stat(const std::filesystem::path& path, FileStatus* status) {
  if (Fails(FileOperation::kStat)) return error_;
  return HostFiles().Stat(path, status);
}

LineReader::LineReader() : buffer_(std::make_unique_for_overwrite<char[]>(kFileBlockSize)) {}

LineReader::~LineReader() {
  if (fd_ >= 0) Files().Close(fd_);
}

// Sets the descriptor but none of the reading state, so a reader serves one file.
int LineReader::Open(const std::filesystem::path& path) {
  return Files().OpenRead(path, &fd_);
}

// Replaces the whole block, so whatever is still needed of the old one must be in spill_
// beforehand. Returns false at the end of the file and on an error, and from then on without
// reading again.
bool LineReader::Fill() {
  if (finished_) return false;
  // Starts at 0 because a failing Read may return without setting it, as FailingFileSystem does.
  std::size_t got = 0;
  error_ = Files().Read(fd_, buffer_.get(), kFileBlockSize, &got);
  position_ = 0;
  size_ = got;
  const void* stop = std::memchr(buffer_.get(), '\x1a', got);
  // For a block "AB", LF, "C", Ctrl-Z, "D", size_ is 6 and linesEnd_ is 4: Next looks for lines in
  // the first 4 bytes, while CopyRest goes by size_.
  linesEnd_ = stop ? static_cast<std::size_t>(static_cast<const char*>(stop) - buffer_.get()) : got;
  finished_ = error_ != 0 || got == 0;
  return !finished_;
}

bool LineReader::Next(std::string_view& line) {
  spill_.clear();
  bool spilled = false;
  ended_ = false;
  while (position_ < size_ || Fill()) {
    const char* begin = buffer_.get() + position_;
    std::size_t left = linesEnd_ - position_;
    const char* newline = static_cast<const char*>(std::memchr(begin, '\n', left));
    if (!newline) {
      // The line goes on in the next block, or ends the file: keep what the buffer holds of it.
      spill_.append(begin, left);
      spilled = true;
      position_ = linesEnd_;
      // The block held no Ctrl-Z, so the line may go on: the loop condition now calls Fill, and
      // the next part is added to spill_.
      if (linesEnd_ == size_) continue;
      // A Ctrl-Z: the file ends here.
      finished_ = true;
      // With nothing left in the buffer and finished_ set, further calls find no more lines.
      size_ = position_;
      break;
    }
    position_ = static_cast<std::size_t>(newline - buffer_.get()) + 1;
    line = std::string_view(begin, static_cast<std::size_t>(newline - begin));
    // The parts are joined before the CR is looked for, so a CR that ends one block and the LF
    // that begins the next still make one line end.
    if (spilled) line = spill_.append(line);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ended_ = true;
    return true;
  }
  line = spill_;
  // A read error loses the line: what was read of it is not a whole line.
  return !line.empty() && error_ == 0;
}

bool LineReader::Next(std::string& line) {
  std::string_view view;
  bool read = Next(view);
  // The text is copied even when the result is false, and after a read error it may be part of a
  // line; go by the result.
  line.assign(view);
  return read;
}

bool LineReader::CopyRest(OutputFile& out) {
  while (position_ < size_ || Fill()) {
    if (!out.Write(std::string_view(buffer_.get() + position_, size_ - position_))) return false;
    position_ = size_;
  }
  return error_ == 0;
}

// Closes without flushing: what is still in the buffer is dropped, so a file meant to be kept
// needs Close().
OutputFile::~OutputFile() {
  if (fd_ >= 0) Files().Close(fd_);
}

int OutputFile::Open(const std::filesystem::path& path) {
  error_ = Files().OpenWrite(path, &fd_);
  return error_;
}

int OutputFile::CreateNew(const std::filesystem::path& path) {
  error_ = Files().CreateNew(path, &fd_);
  return error_;
}

// Keeps the first error and answers for the whole life of the file, so a step that succeeds after
// a failure still gives false.
bool OutputFile::Check(int error) {
  if (error_ == 0) error_ = error;
  return error_ == 0;
}

bool OutputFile::SetMode(unsigned mode) {
  return error_ == 0 && Check(Files().SetMode(fd_, mode));
}

bool OutputFile::Write(std::string_view data) {
  if (error_ != 0) return false;
  // A whole block goes out as it is, without a copy through the buffer.
  if (buffer_.empty() && data.size() >= kFileBlockSize)
    return Check(Files().Write(fd_, data.data(), data.size()));
  // The direct way above is for an empty buffer, as bytes waiting here must go out first. With
  // 60000 bytes waiting, 6000 more reach the block size and all 66000 are written in one call.
  buffer_.append(data);
  return buffer_.size() < kFileBlockSize || Flush();
}

bool OutputFile::Flush() {
  if (error_ != 0) return false;
  if (buffer_.empty()) return true;
  int error = Files().Write(fd_, buffer_.data(), buffer_.size());
  // Emptied even after a failure: the stored error stops later writes, and a part that may have
  // been written is not sent twice.
  buffer_.clear();
  return Check(error);
}

bool OutputFile::Sync() {
  return Flush() && Check(Files().Sync(fd_));
}

bool OutputFile::Close() {
  if (fd_ < 0) return error_ == 0;
  // The result is not needed here, since a failure is kept in error_ and comes back through Check;
  // the descriptor has to be closed either way.
  Flush();
  int error = Files().Close(fd_);
  fd_ = -1;
  return Check(error);
}

ReplaceResult ReplaceFile(const std::filesystem::path& target,
                          const std::function<bool(OutputFile&)>& write) {
  std::filesystem::path file = FollowLinks(target);
  FileStatus status;
  int statError = Files().Stat(file, &status);
  bool exists = statError == 0;
  // A missing target is fine and gets created. Any other failure of Stat, or a target such as a
  // folder, ends the call before anything is touched.
  if ((!exists && statError != ENOENT) || (exists && !status.regular))
    return ReplaceResult::kNotCreated;

  std::filesystem::path folder = file.parent_path();
  // The new file lies in the target's folder because a rename cannot cross file systems. The
  // leading dot hides it from FileExists, and the process number keeps two running programs apart.
  std::string stem = "." + file.filename().string() + ".new-" + std::to_string(::getpid()) + "-";
  std::filesystem::path fresh;
  OutputFile out;
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    fresh = folder / (stem + std::to_string(attempt));
    // CreateNew overwrites the stored error, so an EEXIST from an earlier attempt does not spoil
    // the file once a free name is found.
    error = out.CreateNew(fresh);
  }
  if (error != 0) return ReplaceResult::kNotCreated;

  // The mode is set before any content goes in, and the content is on the disk before the rename,
  // so that a crash cannot leave the target's name on a half-written file.
  bool written = (!exists || out.SetMode(status.mode)) && write(out) && out.Sync();
  // Close stands on the left so that it runs even when writing failed.
  written = out.Close() && written;
  if (!written || Files().Rename(fresh, file) != 0) {
    Files().Remove(fresh);
    return ReplaceResult::kNotWritten;
  }
  // The rename has happened by now, so there is no new file to remove and the target already has
  // the new content.
  if (Files().SyncFolder(folder) != 0) return ReplaceResult::kNotWritten;
  return ReplaceResult::kReplaced;
}

}  // namespace mw
