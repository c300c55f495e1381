#include "os/change.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

#include "os/filesystem.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

/// What a new version keeps of the file it replaces: its permission bits, and its owner and
/// group when the program runs as root (any other user cannot give a file away).
struct Kept {
  unsigned mode = 0, owner = 0, group = 0;
  bool operator==(const Kept&) const = default;
};

Kept KeptOf(const FileStatus& status) {
  return {status.mode, status.owner, status.group};
}

/// The user who runs the program, asked once: the program never changes it.
unsigned RunningUser() {
  static const unsigned user = ::geteuid();
  return user;
}

/// Gives the new file `fd` the owner and the group it keeps, as root; 0 or an errno value.
int KeepOwner(int fd, const Kept& kept) {
  return RunningUser() == 0 ? Files().SetOwner(fd, kept.owner, kept.group) : 0;
}

/// As KeepOwner, on the file that `out` writes, and then its permission bits.
bool KeepOn(OutputFile& out, const Kept& kept) {
  return (RunningUser() != 0 || out.SetOwner(kept.owner, kept.group)) && out.SetMode(kept.mode);
}

void CloseFd(int& fd) {
  if (fd >= 0) Files().Close(fd);
  fd = -1;
}

/// A folder held open, in which files are made, renamed and removed by their names in it.
struct Folder {
  fs::path path;
  int fd = -1;
  int writable = -1;  ///< CheckWritable's answer, once a step asked for it; -1 before
  /// Its entries, once the start read them (the descriptor then stands at the end of them).
  std::optional<std::vector<FolderEntry>> entries;
  Folder(fs::path folder, int open) : path(std::move(folder)), fd(open) {}
  ~Folder() { CloseFd(fd); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
};

using HeldFolder = std::shared_ptr<Folder>;

/// Opens `folder` (an empty path: the current folder), and tells what it is when asked; 0 or an
/// errno value.
int Hold(const fs::path& folder, HeldFolder* held, FileStatus* status = nullptr) {
  int fd = -1;
  FileStatus described;
  if (int error = Files().OpenFolder(folder, &fd, status ? status : &described)) return error;
  *held = std::make_shared<Folder>(folder, fd);
  return 0;
}

/// A file made by the step in a folder it holds: its folder and name (no folder in a dry run,
/// where it has no name, nor once renamed), its descriptor, open for reading and writing, and
/// what it was given of the file it replaces. Or else a version in memory, which has neither
/// folder nor descriptor until the end of the step puts it on the disk.
struct NewFile {
  HeldFolder folder;
  std::string name;
  int fd = -1;
  std::shared_ptr<const std::string> memory;
  std::optional<Kept> kept;
  fs::path path() const { return folder ? folder->path / name : fs::path(); }
};

/// A staged version of a file: a complete new version, written but not yet put in place.
struct Staged {
  fs::path file;             ///< the file it replaces, links followed
  fs::path named;            ///< the file it replaces as the caller named it
  std::string name;          ///< the file as the program names it
  HeldFolder folder;         ///< the folder of the file, held open; none in a dry run
  NewFile version;           ///< the staged version itself
  int original = -1;         ///< while the step ends: the old version of the file, -1 when new
  std::uint64_t serial = 0;  ///< a number of its own, never used again in the run
  /// Whether it surely differs from the file on the disk, so that the end of the step need not
  /// compare them.
  bool differs = false;
  /// Whether it replaces a symbolic link at the file's name, which is not followed.
  bool replacesLink = false;
  /// The version staged before it, which the next rewrite of the file in the step writes anew:
  /// a step makes at most two new files beside each file, whatever the number of rewrites.
  NewFile spare;
};

void Drop(NewFile& made) {
  CloseFd(made.fd);
  if (made.folder) Files().Remove(made.folder->fd, made.name);
  made = {};
}

void Discard(Staged& staged) {
  Drop(staged.version);
  Drop(staged.spare);
  CloseFd(staged.original);
}

std::vector<Staged>::iterator Find(std::vector<Staged>& staged, const fs::path& file) {
  return std::find_if(staged.begin(), staged.end(),
                      [&](const Staged& known) { return known.file.native() == file.native(); });
}

/// The status of a path as a snapshot first saw it, links followed or, for `link`, the path
/// itself.
struct Seen {
  fs::path path;
  int error;
  FileStatus status;
  bool link = false;
};

/// Stat of `path`, or StatLink of the path itself for `link`, with `files`.
int Look(const fs::path& path, FileStatus* status, bool link, FileSystem& files = Files()) {
  return link ? files.StatLink(kNoFolder, path.string(), status) : files.Stat(path, status);
}

/// The content of a file before the run first replaced it.
struct Original {
  fs::path file;
  std::string name;
  int fd;  ///< the old version, -1 when the file was new
};

/// What a file that the user named was when a read outside a step (a Load) last looked at it:
/// a link, and then the file it leads to and that file's identity, or not.
struct LinkNote {
  fs::path named;
  bool link = false;
  fs::path target;
  std::uint64_t device = 0, inode = 0;
  bool operator==(const LinkNote&) const = default;
};

int LookIn(Snapshot* snapshot, const fs::path& path, FileStatus* status, bool link,
           FileSystem& files = Files());

/// Whether `path` is a symbolic link, as `snapshot` first saw it when given. Asked of the host
/// itself, as the links are followed.
bool IsLink(const fs::path& path, Snapshot* snapshot) {
  FileStatus status;
  return LookIn(snapshot, path, &status, true, HostFiles()) == 0 && status.link;
}

/// The file a chain of symbolic links ends at, so that replacing it keeps the links; each link
/// looked at as `snapshot` first saw it when given.
fs::path FollowLinks(fs::path path, Snapshot* snapshot = nullptr) {
  // More links than this is a loop; the rename then replaces the last link reached.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!IsLink(path, snapshot)) break;
    fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

bool SamePath(const fs::path& a, const fs::path& b) {
  return a.native() == b.native();
}

/// Whether `path` is absolute and already as lexically_normal makes it: '/' alone separates, and
/// no name is empty (but after a closing '/'), "." or "..". The paths of a run mostly are.
bool IsNormalAbsolute(const std::string& path) {
  if (fs::path::preferred_separator != '/' || !path.starts_with('/')) return false;
  for (std::size_t at = 1; at < path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    const std::string_view name(path.data() + at, end - at);
    if (name.empty() || name == "." || name == "..") return false;
    at = end + 1;
  }
  return true;
}

/// The path made absolute and normal, as the staged versions are known by: relative to `base`
/// when given, else to the current folder.
fs::path Absolute(const fs::path& path, const fs::path& base = {}) {
  if (IsNormalAbsolute(path.native())) return path;
  if (!base.empty() && path.is_relative()) return (base / path).lexically_normal();
  std::error_code error;
  fs::path file = fs::absolute(path, error);
  return (error ? path : file).lexically_normal();
}

/// What `named` is now: a link, the file it leads to and its identity, or not a link. Looked at
/// as FollowLinks looks, so that a read still asks the file system once for each file, and as
/// `snapshot` first saw it when given.
LinkNote LinkNow(const fs::path& named, Snapshot* snapshot = nullptr) {
  LinkNote note;
  note.named = Absolute(named);
  if (!IsLink(named, snapshot)) return note;
  note.link = true;
  note.target = Absolute(FollowLinks(named, snapshot));
  FileStatus status;
  if (LookIn(snapshot, note.target, &status, false) == 0) {
    note.device = status.device;
    note.inode = status.inode;
  }
  return note;
}

/// Whether `name` is one that the run's names beside a file have for `kind`
/// (".NAME.KIND-PID-N"), in this run or another.
bool IsNameOfKind(const std::string& name, std::string_view kind) {
  std::string infix = "." + std::string(kind) + "-";
  std::size_t at = name.rfind(infix);
  if (name.empty() || name[0] != '.' || at == std::string::npos || at == 0) return false;
  std::string_view tail = std::string_view(name).substr(at + infix.size());
  std::size_t dash = tail.find('-');
  auto digits = [](std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dash != std::string_view::npos && digits(tail.substr(0, dash)) &&
         digits(tail.substr(dash + 1));
}

/// Whether the two open files hold the same bytes, `b` being of `sizeB` bytes.
bool SameContent(int a, int b, std::uint64_t sizeB) {
  FileStatus statusA;
  if (Files().StatOpen(a, &statusA) != 0 || statusA.size != sizeB) return false;
  auto blockA = std::make_unique_for_overwrite<char[]>(kFileBlockSize);
  auto blockB = std::make_unique_for_overwrite<char[]>(kFileBlockSize);
  for (std::uint64_t offset = 0;;) {
    std::size_t gotA = 0, gotB = 0;
    if (Files().ReadAt(a, offset, blockA.get(), kFileBlockSize, &gotA) != 0 ||
        Files().ReadAt(b, offset, blockB.get(), kFileBlockSize, &gotB) != 0 || gotA != gotB ||
        std::memcmp(blockA.get(), blockB.get(), gotA) != 0)
      return false;
    if (gotA == 0) return true;
    offset += gotA;
  }
}

/// The whole content of an open file, or of the file at `path`.
/// What can be read of a file, for a diff: a read that fails keeps what came before.
template <typename File>
std::string ReadAll(const File& file) {
  std::string content;
  ReadWholeFile(file, content);
  return content;
}

/// The whole content of a version.
std::string ReadAll(const NewFile& version) {
  return version.memory ? *version.memory : ReadAll(version.fd);
}

/// Whether the version holds the bytes of the open file `fd`, of `status`. A version in memory
/// is small: the file is read only when it is of the same size.
bool SameContent(const NewFile& version, int fd, const FileStatus& status) {
  if (!version.memory) return SameContent(version.fd, fd, status.size);
  std::string content;
  return status.size == version.memory->size() && ReadWholeFile(fd, content) == 0 &&
         content == *version.memory;
}

/// Whether the version holds the bytes of the open file `fd`.
bool SameContent(const NewFile& version, int fd) {
  FileStatus status;
  return Files().StatOpen(fd, &status) == 0 && SameContent(version, fd, status);
}

/// Whether the two versions hold the same bytes.
bool SameContent(const NewFile& a, const NewFile& b) {
  if (a.memory && b.memory) return *a.memory == *b.memory;
  return a.memory ? SameContent(a, b.fd) : SameContent(b, a.fd);
}

/// Whether the version holds what `file` on the disk holds.
bool SameAsOnDisk(const NewFile& version, const fs::path& file) {
  int other = -1;
  if (Files().OpenRead(file, &other) != 0) return false;
  bool same = SameContent(version, other);
  Files().Close(other);
  return same;
}

/// Whether the end of a step would replace the file of `staged`: its content or its link
/// differs from what is on the disk.
bool WouldReplace(const Staged& staged) {
  return staged.differs || staged.replacesLink || !SameAsOnDisk(staged.version, staged.file);
}

/// Whether what StatLink told of a file is a regular file of the user's own.
bool IsOwnFile(const FileStatus& status) {
  return status.regular && !status.link && status.owner == RunningUser();
}

/// Whether `name` in the open `folder` is a regular file of the user who runs the program, not a
/// link.
bool IsOwnFile(int folder, const std::string& name) {
  FileStatus status;
  return Files().StatLink(folder, name, &status) == 0 && IsOwnFile(status);
}

/// Whether `path` is `folder` or lies inside it.
bool IsInside(const fs::path& path, const fs::path& folder) {
  fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

/// Takes the lock of the open folder `fd`; when another instance holds it, tells `wait` while it
/// waits. 0 or an errno value.
int LockFolder(int fd, const std::function<void(bool)>& wait) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  if (errno != EWOULDBLOCK && errno != EINTR) return errno;
  if (wait) wait(true);
  int error = 0;
  while (::flock(fd, LOCK_EX) != 0 && (error = errno) == EINTR) error = 0;
  if (wait) wait(false);
  return error;
}

/// The identity, size and time of a version of a file in the record of a change.
struct RecordedVersion {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified = 0;
  bool operator==(const RecordedVersion&) const = default;
};

RecordedVersion VersionIn(const FileStatus& status) {
  return {status.device, status.inode, status.size, status.modified};
}

/// The record of a change that replaces several files: for each, the staged version's name and
/// version, the file it replaces, as the program names it too, and the version that file had
/// when the step began (none when it was new); then a checksum of all that, so that a record
/// cut short is known as one.
struct RecordEntry {
  RecordedVersion staged, old;
  bool hadOld = false;
  std::string stagedPath, file, name;
};

constexpr std::string_view kRecordHeader = "marrowind change\n";

std::uint64_t Checksum(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// A time before 1970 is written as the unsigned number of the same bits.
std::string VersionText(const RecordedVersion& version) {
  return std::to_string(version.device) + " " + std::to_string(version.inode) + " " +
         std::to_string(version.size) + " " +
         std::to_string(static_cast<std::uint64_t>(version.modified)) + " ";
}

std::string RecordText(const std::vector<RecordEntry>& entries) {
  std::string text(kRecordHeader);
  text += std::to_string(entries.size()) + "\n";
  for (const RecordEntry& entry : entries)
    text += VersionText(entry.staged) + (entry.hadOld ? "1 " : "0 ") + VersionText(entry.old) +
            std::to_string(entry.stagedPath.size()) + " " + std::to_string(entry.file.size()) +
            " " + std::to_string(entry.name.size()) + "\n" + entry.stagedPath + entry.file +
            entry.name + "\n";
  return text + "end " + std::to_string(Checksum(text)) + "\n";
}

/// Reads a number and the blank or line end after it.
bool ReadNumber(std::string_view& text, std::uint64_t& number, char after) {
  std::size_t end = text.find(after);
  if (end == 0 || end == std::string_view::npos || end > 20) return false;
  number = 0;
  for (char c : text.substr(0, end)) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  text.remove_prefix(end + 1);
  return true;
}

bool ReadVersion(std::string_view& text, RecordedVersion& version) {
  std::uint64_t modified = 0;
  if (!ReadNumber(text, version.device, ' ') || !ReadNumber(text, version.inode, ' ') ||
      !ReadNumber(text, version.size, ' ') || !ReadNumber(text, modified, ' '))
    return false;
  version.modified = static_cast<std::int64_t>(modified);
  return true;
}

std::optional<std::vector<RecordEntry>> ParseRecord(std::string_view text) {
  std::size_t endAt = text.rfind("end ");
  if (!text.starts_with(kRecordHeader) || endAt == std::string_view::npos) return std::nullopt;
  std::string_view tail = text.substr(endAt + 4);
  std::uint64_t checksum = 0;
  if (!ReadNumber(tail, checksum, '\n') || !tail.empty() ||
      checksum != Checksum(text.substr(0, endAt)))
    return std::nullopt;
  std::string_view body = text.substr(kRecordHeader.size(), endAt - kRecordHeader.size());
  std::uint64_t count = 0;
  if (!ReadNumber(body, count, '\n')) return std::nullopt;
  std::vector<RecordEntry> entries;
  for (std::uint64_t i = 0; i < count; ++i) {
    RecordEntry entry;
    std::uint64_t hadOld = 0, stagedLength = 0, fileLength = 0, nameLength = 0;
    if (!ReadVersion(body, entry.staged) || !ReadNumber(body, hadOld, ' ') || hadOld > 1 ||
        !ReadVersion(body, entry.old) || !ReadNumber(body, stagedLength, ' ') ||
        !ReadNumber(body, fileLength, ' ') || !ReadNumber(body, nameLength, '\n'))
      return std::nullopt;
    if (stagedLength > body.size() || fileLength > body.size() || nameLength > body.size())
      return std::nullopt;
    std::uint64_t length = stagedLength + fileLength + nameLength;
    if (body.size() < length + 1 || body[length] != '\n') return std::nullopt;
    entry.hadOld = hadOld == 1;
    entry.stagedPath = body.substr(0, stagedLength);
    entry.file = body.substr(stagedLength, fileLength);
    entry.name = body.substr(stagedLength + fileLength, nameLength);
    body.remove_prefix(length + 1);
    entries.push_back(std::move(entry));
  }
  if (!body.empty()) return std::nullopt;
  return entries;
}

/// Whether a record's entry names a file of this run and, beside it, a staged version of the name
/// the program gives it: a record is obeyed only then. The files of this run are those inside
/// `folders`, and those outside that one of `files` is or leads to through its links.
bool IsOfThisRun(const RecordEntry& entry, const std::vector<fs::path>& files,
                 const std::vector<fs::path>& folders) {
  fs::path file(entry.file), staged(entry.stagedPath);
  std::string stagedName = staged.filename().string();
  return file.is_absolute() && file.lexically_normal() == file && file.has_filename() &&
         staged.parent_path() == file.parent_path() &&
         stagedName.starts_with("." + file.filename().string() + ".new-") &&
         IsNameOfKind(stagedName, "new") &&
         (std::any_of(
              folders.begin(), folders.end(),
              [&](const fs::path& folder) { return IsInside(file.parent_path(), folder); }) ||
          std::any_of(files.begin(), files.end(), [&](const fs::path& named) {
            return SamePath(named, file) || SamePath(Absolute(FollowLinks(named)), file);
          }));
}

/// How a file that a record names is found at the next start.
enum class Found {
  kOld,      ///< the version it had when the step began (or absent, when it was new)
  kNew,      ///< the step's new version
  kChanged,  ///< neither: changed since, or it cannot be told
};

/// What the file `name` of the open `folder` is now, for `entry`; `*renamed` tells whether it
/// is the step's new version, even if changed since.
Found FoundVersion(int folder, const std::string& name, const RecordEntry& entry, bool* renamed) {
  FileStatus status;
  int error = Files().StatLink(folder, name, &status);
  *renamed =
      error == 0 && status.device == entry.staged.device && status.inode == entry.staged.inode;
  if (error == ENOENT) return entry.hadOld ? Found::kChanged : Found::kOld;
  if (error != 0 || !status.regular || status.link) return Found::kChanged;
  if (VersionIn(status) == entry.staged) return Found::kNew;
  return entry.hadOld && VersionIn(status) == entry.old ? Found::kOld : Found::kChanged;
}

}  // namespace

/// What a step or a FileView saw of the files: the files that paths name, links followed, and
/// the status of the files it looked at.
struct Snapshot {
  std::vector<std::pair<fs::path, fs::path>> keys;
  std::vector<Seen> seen;
  /// In a step: the files whose links it compared with what a read saw, and whether they
  /// changed.
  std::vector<std::pair<fs::path, bool>> links;
};

namespace {

/// The file that `path` names, links followed, made absolute: once per snapshot, when there is
/// one.
fs::path Key(Snapshot* snapshot, const fs::path& path) {
  if (snapshot != nullptr)
    for (const auto& [named, file] : snapshot->keys)
      if (SamePath(named, path)) return file;
  fs::path file = Absolute(FollowLinks(path, snapshot));
  if (snapshot != nullptr) snapshot->keys.emplace_back(path, file);
  return file;
}

/// Stat of `path` (StatLink for `link`) as `snapshot` first saw it, when given.
int LookIn(Snapshot* snapshot, const fs::path& path, FileStatus* status, bool link,
           FileSystem& files) {
  if (snapshot == nullptr) return Look(path, status, link, files);
  for (const Seen& each : snapshot->seen)
    if (SamePath(each.path, path) && each.link == link) {
      *status = each.status;
      return each.error;
    }
  int error = Look(path, status, link, files);
  snapshot->seen.push_back({path, error, *status, link});
  return error;
}

/// Stat of `path` as `snapshot` saw it already, when it did: what the path itself is tells what
/// it leads to as well when it is no link. Else Stat, which the snapshot does not note.
int LookedAt(Snapshot* snapshot, const fs::path& path, FileStatus* status) {
  if (snapshot != nullptr)
    for (const Seen& each : snapshot->seen)
      if (SamePath(each.path, path) &&
          (!each.link || each.error == ENOENT || (each.error == 0 && !each.status.link))) {
        *status = each.status;
        return each.error;
      }
  return Files().Stat(path, status);
}

}  // namespace

/// What a run keeps beyond its steps.
struct ChangeRun::Parts {
  std::function<void(bool)> lockWait;  ///< told while a lock is waited for
  std::function<void(const std::string&)> listener;
  std::vector<std::uint64_t> failedSteps;
  std::vector<Staged> dryKept;  ///< in a dry run: what the steps before staged
  std::vector<Original> originals;
  HeldFolder dryFolder;  ///< in a dry run: where staged and temporary files are made, unnamed
  unsigned nextName = 0;
  std::uint64_t nextSerial = 1;
  /// What the staged versions that the last step put in place became on the disk.
  std::vector<std::pair<std::uint64_t, FileVersion>> committed;
  std::vector<LinkNote> linkNotes;  ///< what reads outside steps saw of the files
  std::uint64_t linkNotesView = 0;  ///< the view in which they were last taken
  int views = 0;                    ///< the FileView objects alive
  std::uint64_t viewNumber = 0;
  Snapshot view;  ///< what the FileView in progress saw, outside a step

  /// A name beside `file` that this run has not used: ".NAME.KIND-PID-N".
  std::string NameBeside(const fs::path& file, std::string_view kind) {
    static const std::string pid = std::to_string(::getpid());
    return "." + file.filename().string() + "." + std::string(kind) + "-" + pid + "-" +
           std::to_string(nextName++);
  }
  /// Makes a file of a fresh name beside `file` with `make`, which fails with EEXIST when the
  /// name is taken; `*made` is its name.
  int MakeBeside(const fs::path& file, std::string_view kind,
                 const std::function<int(const std::string&)>& make, std::string* made) {
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
      *made = NameBeside(file, kind);
      error = make(*made);
    }
    if (error != 0) made->clear();
    return error;
  }
  /// Creates a file of a fresh name beside `file` in its open `folder`.
  int CreateBeside(const HeldFolder& folder, const fs::path& file, std::string_view kind,
                   OutputFile& out, NewFile* made) {
    int error = MakeBeside(
        file, kind, [&](const std::string& name) { return out.CreateNew(folder->fd, name); },
        &made->name);
    if (error == 0) made->folder = folder;
    return error;
  }
  /// In a dry run: creates a file that has no name, in a folder of the run's own.
  int CreateUnnamed(OutputFile& out) {
    if (!dryFolder) {
      std::string pattern = (fs::temp_directory_path() / "marrowind-dry-run-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) return errno;
      if (int error = Hold(pattern, &dryFolder)) {
        ::rmdir(pattern.c_str());
        return error;
      }
    }
    std::string name = std::to_string(nextName++);
    int error = out.CreateNew(dryFolder->fd, name);
    if (error == 0) Files().Remove(dryFolder->fd, name);
    return error;
  }
  void Notify(ChangeRun& run, const std::string& name) {
    ++run.replacements_;
    if (listener) listener(name);
  }
  /// Keeps the old version of a file that the run replaces for the first time.
  void KeepOriginal(bool keep, const Staged& staged, int& fd) {
    bool known = std::any_of(originals.begin(), originals.end(), [&](const Original& original) {
      return original.file == staged.file;
    });
    if (keep && !known) {
      originals.push_back({staged.file, staged.name, fd});
      fd = -1;
    }
    CloseFd(fd);
  }
  /// Notes what `named` is now, once in each view.
  void NoteLink(const fs::path& named, Snapshot* snapshot) {
    const bool viewing = views > 0;
    fs::path absolute = Absolute(named);
    auto known = std::find_if(linkNotes.begin(), linkNotes.end(),
                              [&](const LinkNote& note) { return SamePath(note.named, absolute); });
    if (known != linkNotes.end() && viewing && linkNotesView == viewNumber) return;
    linkNotesView = viewNumber;
    if (known != linkNotes.end())
      *known = LinkNow(named, snapshot);
    else
      linkNotes.push_back(LinkNow(named, snapshot));
  }
  ~Parts() {
    for (Staged& staged : dryKept) Discard(staged);
    for (Original& original : originals) CloseFd(original.fd);
    if (dryFolder) {
      std::error_code error;
      fs::path folder = dryFolder->path;
      dryFolder.reset();
      fs::remove_all(folder, error);
    }
  }
};

/// What a step owns: the folders it holds open (the locked ones first, in their order), its
/// staged versions, the snapshot of what it read, and the engine's temporary files it made.
struct Transaction::Parts {
  ChangeRun& run;
  ChangeRun::Parts& kept;
  std::uint64_t number;
  std::vector<HeldFolder> locks;
  std::vector<HeldFolder> folders;  ///< every folder it holds, the locked ones too
  int released = 0;                 ///< the LocksReleased objects alive
  /// The first lock that it could not take, folder and reason.
  std::optional<ChangeFailure> lockFailure;
  bool stale = false;  ///< a file it looked at changed while its locks were released
  /// Made for one replacement outside a step, which it puts in place at once: its versions are
  /// made on the disk.
  bool single = false;
  std::vector<Staged> versions;  ///< its staged versions
  Snapshot snapshot;
  /// The engine's temporary files it made, kept open for the rewrites after the first to write
  /// anew.
  std::vector<std::pair<fs::path, int>> scratch;
  /// The files that its end replaced, following their links: each as the caller named it, the
  /// file that its links lead to, and what that file is now.
  std::vector<std::tuple<fs::path, fs::path, FileStatus>> replaced;

  Parts(ChangeRun& changes, ChangeRun::Parts& runParts, std::uint64_t step)
      : run(changes), kept(runParts), number(step) {}
  ~Parts() {
    for (Staged& each : versions) Discard(each);
    for (auto& [path, fd] : scratch) CloseFd(fd);
  }

  /// Notes that it could not lock `folder`: the first such folder is the one its failure names.
  void LockFailed(const fs::path& folder, int error) {
    if (!lockFailure)
      lockFailure = ChangeFailure{folder.empty() ? "." : folder.string(), error, true};
  }

  /// The folder `path` held open, opened now when it is not yet.
  int FolderAt(const fs::path& path, HeldFolder* held) {
    for (const HeldFolder& folder : folders)
      if (SamePath(folder->path, path)) {
        *held = folder;
        return 0;
      }
    if (int error = Hold(path, held)) return error;
    folders.push_back(*held);
    return 0;
  }

  /// Takes what the end of the step put at the file of `note` for what the file is now, links
  /// as the step found them; false for a file that it did not replace.
  bool NotePlaced(LinkNote& note) const {
    for (const auto& [named, file, status] : replaced)
      if (SamePath(named, note.named) && (!note.link || SamePath(file, note.target))) {
        if (note.link) {
          note.device = status.device;
          note.inode = status.inode;
        }
        return true;
      }
    return false;
  }

  std::optional<ReplaceResult> Adopt(const fs::path& file, int fd, const std::optional<Kept>& kept,
                                     NewFile* made);
  ReplaceResult WriteBeside(const fs::path& file, const std::optional<Kept>& keep, NewFile& spare,
                            const std::function<bool(OutputFile&)>& write, NewFile* made);
  ReplaceResult WriteInMemory(const fs::path& file, const std::optional<Kept>& keep,
                              const std::function<bool(OutputFile&)>& write, MadeVersion* made,
                              NewFile* version);
  int Create(const fs::path& file, OutputFile& out, NewFile* made);
  int CheckBeside(const fs::path& file);
  int PutOnDisk(Staged& staged);
  ReplaceResult Stage(const fs::path& target, std::string_view name,
                      const std::function<bool(OutputFile&)>& write, MadeVersion* made,
                      LinkAtTarget links);
  std::optional<ChangeFailure> Write(std::vector<Staged> staged);
  void Keep(std::vector<Staged> staged);
  int WriteRecord(const std::filesystem::path& first, const std::vector<RecordEntry>& entries,
                  NewFile* record);
  bool PutBackOne(const Staged& staged);
  bool PutBack(std::vector<Staged>& changed, std::size_t count);
};

namespace {

/// Whether the staged version's name in its folder still names the file the step wrote, which
/// is `open`, so that the rename puts nothing else in place.
int CheckStagedName(const NewFile& version, const FileStatus& open) {
  FileStatus named;
  if (int error = Files().StatLink(version.folder->fd, version.name, &named)) return error;
  return named.link || named.device != open.device || named.inode != open.inode ? EEXIST : 0;
}

/// Whether `name` in the open `folder` now names the new version `placed` that was renamed to
/// it.
int CheckPlaced(int folder, const std::string& name, const FileStatus& placed) {
  FileStatus named;
  if (int error = Files().StatLink(folder, name, &named)) return error;
  return named.link || named.device != placed.device || named.inode != placed.inode ? EEXIST : 0;
}

/// The folders of the staged versions, each once.
std::vector<HeldFolder> FoldersOf(const std::vector<Staged>& staged) {
  std::vector<HeldFolder> folders;
  for (const Staged& each : staged)
    if (each.folder && std::find(folders.begin(), folders.end(), each.folder) == folders.end())
      folders.push_back(each.folder);
  return folders;
}

}  // namespace

/// Writes the record of a change, `entries`, in the first folder of the step (the drive's
/// CONFIG.SYS's as the program names it), or else beside `first`, the first file as the caller
/// named it, and flushes it and its folder.
int Transaction::Parts::WriteRecord(const fs::path& first, const std::vector<RecordEntry>& entries,
                                    NewFile* record) {
  HeldFolder folder = locks.empty() ? nullptr : locks.front();
  if (!folder)
    if (int error = FolderAt(first.parent_path(), &folder)) return error;
  OutputFile out;
  if (int error = kept.CreateBeside(folder, first, "change", out, record)) return error;
  bool written = out.Write(RecordText(entries)) && out.Sync();
  written = out.Close() && written;
  int error = written ? Files().SyncFolder(folder->fd) : out.error();
  if (error != 0) Drop(*record);
  return error;
}

/// Puts a copy of the old version of `staged` in place of the file; true when the file is that
/// copy now.
bool Transaction::Parts::PutBackOne(const Staged& staged) {
  FileStatus status, made;
  OutputFile out;
  NewFile copy;
  const HeldFolder& folder = staged.folder;
  bool written = Files().StatOpen(staged.original, &status) == 0 &&
                 kept.CreateBeside(folder, staged.file, "new", out, &copy) == 0 &&
                 KeepOn(out, KeptOf(status));
  if (written) {
    LineReader old;
    old.Attach(staged.original);
    written = old.CopyRest(out) && out.Sync();
    int fd = out.Duplicate();
    written = fd >= 0 && Files().StatOpen(fd, &made) == 0 && written;
    if (fd >= 0) Files().Close(fd);
  }
  written = out.Close() && written;
  const std::string name = staged.file.filename().string();
  if (!written || Files().Rename(folder->fd, copy.name, folder->fd, name) != 0) {
    Drop(copy);
    return false;
  }
  return CheckPlaced(folder->fd, name, made) == 0;
}

/// Puts the old version back in place of each of the first `count` files, which the step
/// already replaced; true when all are back.
bool Transaction::Parts::PutBack(std::vector<Staged>& changed, std::size_t count) {
  bool restored = true;
  for (std::size_t i = 0; i < count; ++i) {
    Staged& staged = changed[i];
    if (staged.original < 0) {
      restored =
          Files().Remove(staged.folder->fd, staged.file.filename().string()) == 0 && restored;
      continue;
    }
    // What is renamed may have been swapped for something else at the copy's name: then the
    // copy is made again, a few times at most.
    bool back = false;
    for (int attempt = 0; attempt < 3 && !back; ++attempt) back = PutBackOne(staged);
    restored = back && restored;
  }
  for (const HeldFolder& folder : FoldersOf(changed))
    restored = Files().SyncFolder(folder->fd) == 0 && restored;
  return restored;
}

/// The end of a step on the disk.
std::optional<ChangeFailure> Transaction::Parts::Write(std::vector<Staged> staged) {
  // The old version of each file is opened once: compared with the new one, named in the
  // record and, when the change fails, put back. What opening it and looking at it met.
  struct Old {
    int error = 0, statError = 0;
    FileStatus status;
  };
  std::vector<Staged> changed;
  std::vector<Old> olds;
  for (Staged& each : staged) {
    Old old;
    old.error = each.replacesLink ? ENOENT : Files().OpenRead(each.file, &each.original);
    if (old.error == 0) old.statError = Files().StatOpen(each.original, &old.status);
    if (old.error == 0 && old.statError == 0 && !each.differs && !each.replacesLink &&
        SameContent(each.version, each.original, old.status)) {
      Discard(each);
      continue;
    }
    changed.push_back(each);
    olds.push_back(old);
  }
  if (changed.empty()) return std::nullopt;

  NewFile record;
  auto fail = [&](const Staged& failed, int error) {
    ChangeFailure failure{failed.name, error};
    for (Staged& each : changed) Discard(each);
    return failure;
  };
  for (Staged& each : changed)
    if (int error = PutOnDisk(each)) return fail(each, error);
  for (const Staged& each : changed)
    if (int error = Files().Sync(each.version.fd)) return fail(each, error);
  // An old version that the comparison could not open or look at is tried once more.
  for (std::size_t i = 0; i < changed.size(); ++i) {
    Old& old = olds[i];
    if (old.error != 0 && old.error != ENOENT &&
        (old.error = Files().OpenRead(changed[i].file, &changed[i].original)) == 0)
      old.statError = Files().StatOpen(changed[i].original, &old.status);
    if (old.error != 0 && old.error != ENOENT) return fail(changed[i], old.error);
  }
  // Each new version as it stands written: named in the record, and looked for at its name
  // before its rename.
  std::vector<FileStatus> made(changed.size());
  for (std::size_t i = 0; i < changed.size(); ++i)
    if (int error = Files().StatOpen(changed[i].version.fd, &made[i]))
      return fail(changed.size() > 1 ? changed.front() : changed[i], error);
  if (changed.size() > 1) {
    std::vector<RecordEntry> entries;
    for (std::size_t i = 0; i < changed.size(); ++i) {
      const Staged& each = changed[i];
      if (each.original >= 0 && olds[i].statError != 0 &&
          (olds[i].statError = Files().StatOpen(each.original, &olds[i].status)) != 0)
        return fail(changed.front(), olds[i].statError);
      entries.push_back({VersionIn(made[i]), VersionIn(olds[i].status), each.original >= 0,
                         each.version.path().string(), each.file.string(), each.name});
    }
    if (int error = WriteRecord(changed.front().named, entries, &record))
      return fail(changed.front(), error);
  }

  std::size_t renamed = 0;
  int error = 0;
  const Staged* failed = nullptr;
  kept.committed.clear();
  for (; renamed < changed.size(); ++renamed) {
    Staged& each = changed[renamed];
    const FileStatus& placed = made[renamed];
    const int folder = each.folder->fd;
    const std::string name = each.file.filename().string();
    if ((error = CheckStagedName(each.version, placed)) != 0 ||
        (error = Files().Rename(folder, each.version.name, folder, name)) != 0) {
      failed = &each;
      break;
    }
    // Renamed, the staged version has no name of its own left to remove.
    each.version.folder.reset();
    each.version.name.clear();
    // What was renamed may have been put at the staged name after the check: whatever it is, the
    // put-back replaces it with the old version.
    if ((error = CheckPlaced(folder, name, placed)) != 0) {
      failed = &each;
      ++renamed;
      break;
    }
    kept.committed.push_back(
        {each.serial, {0, placed.device, placed.inode, placed.size, placed.modified, number}});
  }
  for (const HeldFolder& folder : FoldersOf(changed)) {
    if (error != 0) break;
    if ((error = Files().SyncFolder(folder->fd)) != 0)
      failed = &*std::find_if(changed.begin(), changed.end(),
                              [&](const Staged& each) { return each.folder == folder; });
  }
  if (error != 0) {
    // A record whose files could not all be put back stays, and so do the staged versions it
    // names, so that the next start finishes the change rather than leaving it half done.
    kept.committed.clear();
    if (PutBack(changed, renamed)) {
      Drop(record);
    } else if (record.folder) {
      for (Staged& each : changed) each.version.folder.reset();
    }
    return fail(*failed, error);
  }
  Drop(record);
  for (std::size_t i = 0; i < changed.size(); ++i) {
    Staged& each = changed[i];
    kept.Notify(run, each.name);
    kept.KeepOriginal(run.options_.keepOriginals, each, each.original);
    CloseFd(each.version.fd);
    if (!each.replacesLink) replaced.emplace_back(each.named, each.file, made[i]);
  }
  return std::nullopt;
}

/// The end of a step in a dry run: the staged versions are kept for the steps after it.
void Transaction::Parts::Keep(std::vector<Staged> staged) {
  for (Staged& each : staged) {
    auto earlier = Find(kept.dryKept, each.file);
    if (earlier != kept.dryKept.end()
            ? SameContent(each.version, earlier->version)
            : !each.replacesLink && SameAsOnDisk(each.version, each.file)) {
      Discard(each);
      continue;
    }
    int original = -1;
    if (each.replacesLink || Files().OpenRead(each.file, &original) != 0) original = -1;
    kept.KeepOriginal(run.options_.keepOriginals, each, original);
    if (earlier != kept.dryKept.end()) {
      Discard(*earlier);
      *earlier = each;
    } else {
      kept.dryKept.push_back(each);
    }
    kept.Notify(run, each.name);
  }
}

/// Writes the new version of `file` with `write` to a new file beside it (in a dry run, unnamed
/// where it changes nothing), or to `spare` anew when that was given `keep` too; `spare` is
/// dropped, or kept as it was when nothing could be written.
ReplaceResult Transaction::Parts::WriteBeside(const fs::path& file, const std::optional<Kept>& keep,
                                              NewFile& spare,
                                              const std::function<bool(OutputFile&)>& write,
                                              NewFile* made) {
  if (spare.kept == keep) *made = std::exchange(spare, {});
  Drop(spare);
  bool renewed = made->fd >= 0;
  OutputFile out;
  int error = renewed ? out.Renew(made->fd) : Create(file, out, made);
  if (error != 0) {
    if (renewed) spare = std::exchange(*made, {});
    return ReplaceResult::kNotCreated;
  }
  // The spare written anew got what it keeps already; an unnamed version of a dry run needs it
  // not.
  bool written = (renewed || !made->folder || !keep || KeepOn(out, *keep)) && write(out);
  int fd = written ? out.Release() : -1;
  if (fd < 0) {
    out.Close();
    if (renewed) {
      spare = std::exchange(*made, {});
    } else {
      made->fd = -1;
      Drop(*made);
    }
    *made = {};
    return ReplaceResult::kNotWritten;
  }
  CloseFd(made->fd);
  made->fd = fd;
  made->kept = keep;
  return ReplaceResult::kReplaced;
}

/// Creates the file for a new version of `file` beside it (in a dry run, unnamed where it changes
/// nothing).
int Transaction::Parts::Create(const fs::path& file, OutputFile& out, NewFile* made) {
  if (run.options_.dryRun) return kept.CreateUnnamed(out);
  HeldFolder folder;
  if (int error = FolderAt(file.parent_path(), &folder)) return error;
  return kept.CreateBeside(folder, file, "new", out, made);
}

/// Whether files can be made beside `file`; 0 or an errno value. A version in memory is put on
/// the disk as the step ends: that it can be is told as it is staged, once for each folder, so
/// that the engine reports it where it would have made the file.
int Transaction::Parts::CheckBeside(const fs::path& file) {
  if (run.options_.dryRun) return 0;
  HeldFolder folder;
  if (int error = FolderAt(file.parent_path(), &folder)) return error;
  if (folder->writable < 0) folder->writable = Files().CheckWritable(folder->fd);
  return folder->writable;
}

/// Makes the new version of `file` a version in memory: the one `made` holds in memory, as it
/// is, or else what `write` writes.
ReplaceResult Transaction::Parts::WriteInMemory(const fs::path& file,
                                                const std::optional<Kept>& keep,
                                                const std::function<bool(OutputFile&)>& write,
                                                MadeVersion* made, NewFile* version) {
  if (CheckBeside(file) != 0) return ReplaceResult::kNotCreated;
  if (made != nullptr && made->memory) {
    version->memory = std::move(made->memory);
  } else {
    OutputFile out;
    out.WriteToMemory();
    if (!write(out)) return ReplaceResult::kNotWritten;
    version->memory = std::make_shared<const std::string>(out.TakeMemory());
  }
  version->kept = keep;
  return ReplaceResult::kReplaced;
}

/// Puts a staged version that lives in memory on the disk beside its file, as a new file that
/// gets what the file keeps; 0 or an errno value.
int Transaction::Parts::PutOnDisk(Staged& staged) {
  NewFile& version = staged.version;
  if (!version.memory) return 0;
  if (int error = FolderAt(staged.file.parent_path(), &staged.folder)) return error;
  OutputFile out;
  NewFile disk;
  if (int error = kept.CreateBeside(staged.folder, staged.file, "new", out, &disk)) return error;
  bool written = (!version.kept || KeepOn(out, *version.kept)) && out.Write(*version.memory);
  int fd = written ? out.Release() : -1;
  if (fd < 0) {
    int error = out.error() != 0 ? out.error() : EIO;
    out.Close();
    Drop(disk);
    return error;
  }
  disk.fd = fd;
  disk.kept = version.kept;
  version = std::move(disk);
  return 0;
}

/// Makes the open file `fd`, which holds the whole new version of `file`, its staged version: it
/// gets `keep` and a second name beside `file`, so that nothing is copied.
/// Nothing where it cannot get that name there (LinksUnsupported) or in a dry run: the content
/// is to be copied then.
std::optional<ReplaceResult> Transaction::Parts::Adopt(const fs::path& file, int fd,
                                                       const std::optional<Kept>& keep,
                                                       NewFile* made) {
  if (run.options_.dryRun) return std::nullopt;
  HeldFolder folder;
  int error = FolderAt(file.parent_path(), &folder);
  if (error == 0)
    error = kept.MakeBeside(
        file, "new", [&](const std::string& name) { return Files().Link(fd, folder->fd, name); },
        &made->name);
  if (error != 0)
    return LinksUnsupported(error) ? std::nullopt : std::optional(ReplaceResult::kNotCreated);
  made->folder = folder;
  if (keep && (KeepOwner(fd, *keep) != 0 || Files().SetMode(fd, keep->mode) != 0)) {
    Drop(*made);
    return ReplaceResult::kNotWritten;
  }
  made->fd = fd;
  made->kept = keep;
  // A temporary file that is a staged version now must never be written anew: the rewrites
  // after it make temporary files of their own.
  for (auto& [path, open] : scratch) CloseFd(open);
  scratch.clear();
  return ReplaceResult::kReplaced;
}

ReplaceResult Transaction::Parts::Stage(const fs::path& target, std::string_view name,
                                        const std::function<bool(OutputFile&)>& write,
                                        MadeVersion* made, LinkAtTarget links) {
  bool follow = links == LinkAtTarget::kFollow;
  // A link put in place of the file since it was read is not followed unless the user agreed.
  if (follow && run.LinkChangedSinceRead(target)) return ReplaceResult::kNotWritten;
  fs::path file = follow ? Key(&snapshot, target) : Absolute(target);
  FileStatus status;
  int statError =
      follow ? run.StatOnce(file, &status) : Files().StatLink(kNoFolder, file.string(), &status);
  bool replacesLink = !follow && statError == 0 && status.link;
  if (replacesLink) statError = ENOENT;
  bool exists = statError == 0;
  if ((!exists && statError != ENOENT) || (exists && !status.regular))
    return ReplaceResult::kNotCreated;
  if (exists && WriteProtection(status) != 0) return ReplaceResult::kNotWritten;
  std::optional<Kept> keep;
  if (exists) keep = KeptOf(status);

  auto earlier = Find(versions, file);
  NewFile none, version;
  NewFile& spare = earlier != versions.end() ? earlier->spare : none;
  std::optional<ReplaceResult> adopted;
  if (made != nullptr && made->fd >= 0 && made->size >= kAdoptedVersionSize)
    adopted = Adopt(file, made->fd, keep, &version);
  // A file of a step is staged in memory up to a size, above which it costs the memory less on
  // the disk beside the file.
  const std::uint64_t size = made != nullptr ? made->size : exists ? status.size : 0;
  const bool inMemory = !single && size < kAdoptedVersionSize;
  ReplaceResult result = adopted    ? *adopted
                         : inMemory ? WriteInMemory(file, keep, write, made, &version)
                                    : WriteBeside(file, keep, spare, write, &version);
  if (result != ReplaceResult::kReplaced) return result;
  if (adopted) made->fd = -1;
  if (adopted || inMemory) Drop(spare);
  // Made from the file on the disk when the step staged nothing of it before.
  bool differs = made != nullptr && made->differs && earlier == versions.end();
  Staged each{file, Absolute(target),  std::string(name), version.folder, version,
              -1,   kept.nextSerial++, differs,           replacesLink,   {}};
  if (earlier == versions.end()) {
    versions.push_back(std::move(each));
  } else {
    // A version on the disk is the one the next rewrite writes anew; one in memory just goes.
    if (!earlier->version.memory) each.spare = std::exchange(earlier->version, {});
    Discard(*earlier);
    *earlier = std::move(each);
  }
  return ReplaceResult::kReplaced;
}

int WriteProtection(const FileStatus& status) {
  return (status.mode & S_IWUSR) == 0 ? EACCES : 0;
}

namespace {

/// The next number of a step or a view. Numbers are unique within the process, not only within
/// a run, since the versions that the engine's lookups keep name the step they were read in.
std::uint64_t NextNumber() {
  static std::uint64_t last = 0;
  return ++last;
}

}  // namespace

Transaction::Transaction(const std::vector<fs::path>& folders) : run_(Changes()) {
  if (run_.step_ != nullptr) return;
  parts_ = std::make_unique<Parts>(run_, *run_.parts_, run_.stepNumber_ = NextNumber());
  // Locks are taken in the order of the folders' identities, the same in every instance, so
  // that two instances never wait for each other.
  std::vector<std::pair<std::pair<std::uint64_t, std::uint64_t>, HeldFolder>> opened;
  for (auto folder = folders.begin(); folder != folders.end(); ++folder) {
    // A folder named again is held once; one named by another path is told by its identity.
    if (std::any_of(folders.begin(), folder,
                    [&](const fs::path& earlier) { return SamePath(earlier, *folder); }))
      continue;
    HeldFolder held;
    FileStatus status;
    if (int error = Hold(*folder, &held, &status)) {
      // A folder that is not there holds nothing that another instance could write meanwhile.
      if (error != ENOENT && error != ENOTDIR) parts_->LockFailed(*folder, error);
      continue;
    }
    std::pair<std::uint64_t, std::uint64_t> identity(status.device, status.inode);
    if (std::any_of(opened.begin(), opened.end(),
                    [&](const auto& known) { return known.first == identity; }))
      continue;
    opened.push_back({identity, held});
  }
  std::stable_sort(opened.begin(), opened.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [identity, held] : opened)
    if (int error = LockFolder(held->fd, run_.parts_->lockWait))
      parts_->LockFailed(held->path, error);
  // The journal goes into the first folder as given, the others follow in their order of locks.
  for (const fs::path& folder : folders)
    for (const auto& [identity, held] : opened)
      if (SamePath(held->path, folder) && parts_->locks.empty()) parts_->locks.push_back(held);
  for (const auto& [identity, held] : opened) {
    if (std::find(parts_->locks.begin(), parts_->locks.end(), held) == parts_->locks.end())
      parts_->locks.push_back(held);
    parts_->folders.push_back(held);
  }
  // A FileView that the step runs in looks at the files anew after it.
  run_.parts_->view = {};
  run_.parts_->viewNumber = NextNumber();
  run_.step_ = parts_.get();
}

Transaction::~Transaction() {
  if (!parts_) return;
  run_.parts_->failedSteps.push_back(parts_->number);
  run_.parts_->viewNumber = NextNumber();
  run_.step_ = nullptr;
}

std::optional<ChangeFailure> Transaction::Commit() {
  if (!parts_) return std::nullopt;
  std::unique_ptr<Parts> parts = std::move(parts_);
  ChangeRun::Parts& kept = *run_.parts_;
  std::vector<Staged> staged = std::move(parts->versions);
  parts->versions.clear();
  kept.viewNumber = NextNumber();
  for (auto& [path, fd] : parts->scratch) CloseFd(fd);
  parts->scratch.clear();
  parts->snapshot = {};
  for (Staged& each : staged) Drop(each.spare);
  std::optional<ChangeFailure> failure;
  if (parts->stale) {
    // Made from files that changed since: writing it would lose what changed.
    if (!staged.empty()) failure = ChangeFailure{staged.front().name, EAGAIN};
    for (Staged& each : staged) Discard(each);
  } else if (parts->lockFailure && std::any_of(staged.begin(), staged.end(), WouldReplace)) {
    // Written unlocked, it could cross the step of another instance.
    failure = parts->lockFailure;
    for (Staged& each : staged) Discard(each);
  } else if (run_.options_.dryRun) {
    parts->Keep(std::move(staged));
  } else {
    failure = parts->Write(std::move(staged));
  }
  if (failure) kept.failedSteps.push_back(parts->number);
  // What the step wrote is what the files are now, links as it found them.
  for (LinkNote& note : kept.linkNotes)
    if (!failure && !parts->NotePlaced(note)) note = LinkNow(note.named);
  run_.step_ = nullptr;
  return failure;
}

LocksReleased::LocksReleased() {
  Transaction::Parts* step = Changes().step_;
  if (step == nullptr || step->released++ > 0) return;
  for (const HeldFolder& folder : step->locks) ::flock(folder->fd, LOCK_UN);
}

LocksReleased::~LocksReleased() {
  ChangeRun& run = Changes();
  Transaction::Parts* step = run.step_;
  if (step == nullptr || --step->released > 0) return;
  for (const HeldFolder& folder : step->locks)
    if (int error = LockFolder(folder->fd, run.parts_->lockWait))
      step->LockFailed(folder->path, error);
  // What the step saw must still be so: the files it looked at, and where their links lead.
  for (const Seen& seen : step->snapshot.seen) {
    FileStatus now;
    int error = Look(seen.path, &now, seen.link);
    bool same =
        error == seen.error &&
        (error != 0 || (now.device == seen.status.device && now.inode == seen.status.inode &&
                        now.size == seen.status.size && now.modified == seen.status.modified));
    step->stale = step->stale || !same;
  }
  for (const auto& [named, file] : step->snapshot.keys)
    step->stale = step->stale || !SamePath(Absolute(FollowLinks(named)), file);
  step->snapshot.links.clear();
}

ChangeRun::ChangeRun() : ChangeRun(Options{}) {}

ChangeRun::ChangeRun(Options options)
    : options_(options), parts_(std::make_unique<Parts>()), stepNumber_(NextNumber()) {
  parts_->viewNumber = NextNumber();
}

ChangeRun::~ChangeRun() = default;

void ChangeRun::SetReplacementListener(std::function<void(const std::string& name)> listener) {
  parts_->listener = std::move(listener);
}

void ChangeRun::SetLockWaitListener(std::function<void(bool waiting)> listener) {
  parts_->lockWait = std::move(listener);
}

ReplaceResult ChangeRun::ReplaceFile(const fs::path& target, std::string_view name,
                                     const std::function<bool(OutputFile&)>& write,
                                     MadeVersion* made, LinkAtTarget links) {
  if (step_ != nullptr) return step_->Stage(target, name, write, made, links);
  Transaction step({Key(snapshot(), target).parent_path()});
  step_->single = true;
  ReplaceResult result = step_->Stage(target, name, write, made, links);
  if (result != ReplaceResult::kReplaced) return result;
  return step.Commit() ? ReplaceResult::kNotWritten : ReplaceResult::kReplaced;
}

bool ChangeRun::StepStale() const {
  return step_ != nullptr && step_->stale;
}

bool ChangeRun::StepFailed(std::uint64_t number) const {
  const std::vector<std::uint64_t>& failed = parts_->failedSteps;
  return std::find(failed.begin(), failed.end(), number) != failed.end();
}

// A step compares each file once, as it resolves each path once.
bool ChangeRun::LinkChangedSinceRead(const fs::path& file) {
  fs::path absolute = Absolute(file);
  Snapshot* seen = step_ != nullptr ? &step_->snapshot : nullptr;
  if (seen != nullptr)
    for (const auto& [path, changed] : seen->links)
      if (SamePath(path, absolute)) return changed;
  bool changed = false;
  for (const LinkNote& note : parts_->linkNotes)
    if (SamePath(note.named, absolute)) {
      changed = !(LinkNow(file) == note);
      break;
    }
  if (seen != nullptr) seen->links.emplace_back(absolute, changed);
  return changed;
}

void ChangeRun::AcceptLink(const fs::path& file) {
  fs::path absolute = Absolute(file);
  if (step_ != nullptr)
    std::erase_if(step_->snapshot.links,
                  [&](const auto& checked) { return SamePath(checked.first, absolute); });
  for (LinkNote& note : parts_->linkNotes)
    if (SamePath(note.named, absolute)) note = LinkNow(file);
}

std::optional<StagedContent> ChangeRun::StagedVersion(const fs::path& file) {
  if ((step_ == nullptr || step_->versions.empty()) && parts_->dryKept.empty()) return std::nullopt;
  fs::path key = Key(snapshot(), file);
  const Staged* found = nullptr;
  if (step_ != nullptr)
    if (auto each = Find(step_->versions, key); each != step_->versions.end()) found = &*each;
  if (found == nullptr)
    if (auto each = Find(parts_->dryKept, key); each != parts_->dryKept.end()) found = &*each;
  if (found == nullptr) return std::nullopt;
  return StagedContent{found->version.memory, found->version.fd};
}

int ChangeRun::ReadCurrentVersion(const fs::path& file, std::string& content) {
  std::optional<StagedContent> staged = StagedVersion(file);
  if (!staged) return ReadWholeFile(file, content);
  if (!staged->memory) return ReadWholeFile(staged->fd, content);
  content = *staged->memory;
  return 0;
}

std::optional<FileVersion> ChangeRun::CommittedVersion(const FileVersion& staged) const {
  for (const auto& [serial, version] : parts_->committed)
    if (staged.staged != 0 && serial == staged.staged) return version;
  return std::nullopt;
}

std::optional<FileVersion> ChangeRun::VersionOf(const fs::path& file) {
  if (step_ == nullptr) parts_->NoteLink(file, snapshot());
  if ((step_ != nullptr && !step_->versions.empty()) || !parts_->dryKept.empty()) {
    fs::path key = Key(snapshot(), file);
    if (step_ != nullptr)
      if (auto found = Find(step_->versions, key); found != step_->versions.end())
        return FileVersion{found->serial};
    if (auto found = Find(parts_->dryKept, key); found != parts_->dryKept.end())
      return FileVersion{found->serial};
  }
  FileStatus status;
  if (StatOnce(file, &status) != 0) return std::nullopt;
  return FileVersion{0, status.device, status.inode, status.size, status.modified, stepNumber_};
}

// A view within a step is the step's own.
FileView::FileView() {
  ChangeRun& run = Changes();
  if (run.parts_->views++ == 0 && run.step_ == nullptr) {
    run.parts_->viewNumber = NextNumber();
    run.parts_->view = {};
  }
}

FileView::~FileView() {
  ChangeRun& run = Changes();
  if (--run.parts_->views == 0 && run.step_ == nullptr) {
    run.parts_->viewNumber = NextNumber();
    run.parts_->view = {};
  }
}

std::uint64_t ChangeRun::CurrentView() const {
  return step_ != nullptr || parts_->views > 0 ? parts_->viewNumber : 0;
}

Snapshot* ChangeRun::snapshot() {
  return step_ != nullptr ? &step_->snapshot : parts_->views > 0 ? &parts_->view : nullptr;
}

int ChangeRun::StatOnce(const fs::path& path, FileStatus* status) {
  return LookIn(snapshot(), path, status, false);
}

int ChangeRun::StatSeen(const fs::path& path, FileStatus* status) {
  return LookedAt(snapshot(), path, status);
}

int ChangeRun::HostStatLinkOnce(const fs::path& path, FileStatus* status) {
  return LookIn(snapshot(), path, status, true, HostFiles());
}

int ChangeRun::CreateScratchFile(const fs::path& path, OutputFile& out, std::uint64_t size) {
  // Within a step, the versions of a small file live in memory from the first rewrite on.
  const bool inMemory = step_ != nullptr && size < kAdoptedVersionSize;
  if (inMemory) out.WriteToMemory();
  if (options_.dryRun) return inMemory ? 0 : parts_->CreateUnnamed(out);
  if (step_ != nullptr)
    for (const auto& [made, fd] : step_->scratch)
      if (SamePath(made, path)) return inMemory ? 0 : out.Renew(fd);
  HeldFolder folder;
  int error = step_ != nullptr ? step_->FolderAt(path.parent_path(), &folder)
                               : Hold(path.parent_path(), &folder);
  if (error != 0) return error;
  const std::string name = path.filename().string();
  FileStatus status;
  error = Files().StatLink(folder->fd, name, &status);
  if (error == 0) {
    // Told from the one look: another instance that ends deletes its temporary files without
    // taking the lock, so a second look may find none, and the file may be gone by its removal.
    if (!IsOwnFile(status)) return EEXIST;
    if ((error = Files().Remove(folder->fd, name)) != 0 && error != ENOENT) return error;
  } else if (error != ENOENT) {
    return error;
  }
  if (step_ != nullptr)
    std::erase_if(step_->snapshot.seen,
                  [&](const Seen& seen) { return SamePath(seen.path, path); });
  if (inMemory) {
    // Made all the same, so that a name that cannot be made fails the rewrite as it would; never
    // written, it stays as the step sees it now.
    OutputFile made;
    if ((error = made.CreateNew(folder->fd, name)) != 0) return error;
    const int fd = made.Release();
    if (FileStatus created; Files().StatOpen(fd, &created) == 0)
      step_->snapshot.seen.push_back({path, 0, created});
    step_->scratch.emplace_back(path, fd);
    return 0;
  }
  if ((error = out.CreateNew(folder->fd, name)) != 0 || step_ == nullptr) return error;
  if (int kept = out.Duplicate(); kept >= 0) step_->scratch.emplace_back(path, kept);
  return 0;
}

std::vector<ChangedFile> ChangeRun::ChangedFiles() {
  std::vector<ChangedFile> changed;
  for (const Original& original : parts_->originals) {
    std::string before = original.fd >= 0 ? ReadAll(original.fd) : std::string();
    auto kept = Find(parts_->dryKept, original.file);
    std::string after =
        kept != parts_->dryKept.end() ? ReadAll(kept->version) : ReadAll(original.file);
    if (before != after) changed.push_back({original.name, std::move(before), std::move(after)});
  }
  return changed;
}

namespace {

ChangeRun* runInUse = nullptr;

}  // namespace

ChangeRun& Changes() {
  static ChangeRun plain;
  return runInUse != nullptr ? *runInUse : plain;
}

ScopedChangeRun::ScopedChangeRun(ChangeRun& run) : previous_(runInUse) {
  runInUse = &run;
}

ScopedChangeRun::~ScopedChangeRun() {
  runInUse = previous_;
}

std::optional<std::uint64_t> GenerationOf(const fs::path& file) {
  int fd = -1;
  if (Files().OpenRead(file, &fd) != 0) return std::nullopt;
  std::uint64_t generation = 0;
  int error = Files().Generation(fd, &generation);
  Files().Close(fd);
  if (error != 0) return std::nullopt;
  return generation;
}

namespace {

/// What the start learns while it finishes or drops the changes that an earlier run cut off.
struct Recovery {
  explicit Recovery(Transaction::Parts& in) : step(in) {}
  Transaction::Parts& step;      ///< the step it runs in, which holds the folders it looks into
  std::vector<fs::path> files;   ///< the files the program names, made absolute
  std::vector<fs::path> inside;  ///< the folders of this run, as given and as links lead
  std::vector<std::string> messages, unfinished;
  std::vector<fs::path> stagedFolders;  ///< where staged versions may be left

  /// The folders that the step holds as given, by their absolute paths.
  std::vector<std::pair<fs::path, HeldFolder>> givenFolders;

  /// The folder `path` held open; null when it cannot be opened.
  HeldFolder FolderAt(const fs::path& path) {
    for (const auto& [absolute, folder] : givenFolders)
      if (SamePath(absolute, path)) return folder;
    HeldFolder folder;
    return step.FolderAt(path, &folder) == 0 ? folder : nullptr;
  }
  /// The entries of `folder`, read once; none when it cannot be read.
  static const std::vector<FolderEntry>& EntriesOf(Folder& folder) {
    if (!folder.entries) {
      folder.entries.emplace();
      ReadFolderEntries(folder.fd, *folder.entries);
    }
    return *folder.entries;
  }
  void NoteStagedFolder(const fs::path& folder) {
    if (std::find(stagedFolders.begin(), stagedFolders.end(), folder) == stagedFolders.end())
      stagedFolders.push_back(folder);
  }
  void Recover(const HeldFolder& folder, const std::string& name);
};

/// Finishes the change that the record `name` of `folder` describes when a rename of it was
/// begun, or drops it. A file changed since is left as it is, and its name goes to
/// `unfinished`.
void Recovery::Recover(const HeldFolder& folder, const std::string& name) {
  const fs::path record = folder->path / name;
  int fd = -1;
  std::string text;
  FileStatus status;
  constexpr std::uint64_t kLargestRecord = 1 << 20;
  // The record is read only when the file opened is the one of that name in the folder held
  // open, so that no link put there, nor a folder moved in place of the held one, is followed.
  FileStatus named;
  if (Files().StatLink(folder->fd, name, &named) == 0 && named.regular &&
      Files().OpenRead(record, &fd) == 0) {
    if (Files().StatOpen(fd, &status) == 0 && status.device == named.device &&
        status.inode == named.inode && status.size <= kLargestRecord)
      text = ReadAll(fd);
    Files().Close(fd);
  }
  std::optional<std::vector<RecordEntry>> entries = ParseRecord(text);
  if (!entries) {
    messages.push_back("dropped the damaged record of an interrupted change: " + record.string());
    Files().Remove(folder->fd, name);
    return;
  }
  std::vector<HeldFolder> folders;
  for (const RecordEntry& entry : *entries) {
    HeldFolder held;
    if (IsOfThisRun(entry, files, inside)) held = FolderAt(fs::path(entry.file).parent_path());
    if (!held) {
      messages.push_back("ignored the record of an interrupted change " + record.string() + ": " +
                         entry.file + " is not a file of this run");
      Files().Remove(folder->fd, name);
      return;
    }
    folders.push_back(held);
  }
  std::vector<Found> found;
  bool begun = false;
  for (std::size_t i = 0; i < entries->size(); ++i) {
    bool renamed = false;
    const RecordEntry& entry = (*entries)[i];
    found.push_back(
        FoundVersion(folders[i]->fd, fs::path(entry.file).filename().string(), entry, &renamed));
    begun = begun || renamed;
  }
  std::vector<HeldFolder> renamedIn;
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const RecordEntry& entry = (*entries)[i];
    const HeldFolder& in = folders[i];
    NoteStagedFolder(in->path);
    if (found[i] == Found::kNew) continue;
    // The staged version is the one the step wrote when it is that very file, whoever owns it
    // now: a new version gets the owner of the file it replaces.
    const std::string stagedName = fs::path(entry.stagedPath).filename().string();
    FileStatus staged;
    bool written = Files().StatLink(in->fd, stagedName, &staged) == 0 && staged.regular &&
                   !staged.link && VersionIn(staged) == entry.staged;
    if (found[i] == Found::kChanged) {
      messages.push_back("left " + entry.name + " as it is, which was changed after the change " +
                         record.string() + " was cut off");
      unfinished.push_back(entry.name);
    }
    if (!begun || found[i] == Found::kChanged) {
      if (written) Files().Remove(in->fd, stagedName);
      continue;
    }
    if (!written) {
      messages.push_back("ignored the record of an interrupted change " + record.string() + ": " +
                         entry.stagedPath + " is not as the change left it");
      unfinished.push_back(entry.name);
      continue;
    }
    if (Files().Rename(in->fd, stagedName, in->fd, fs::path(entry.file).filename().string()) == 0)
      renamedIn.push_back(in);
  }
  for (const HeldFolder& in : renamedIn) Files().SyncFolder(in->fd);
  Files().Remove(folder->fd, name);
}

}  // namespace

std::vector<std::string> ChangeRun::RecoverChanges(const std::vector<fs::path>& folders,
                                                   const std::vector<fs::path>& files,
                                                   std::vector<std::string>* unfinished) {
  Transaction step(folders);
  // Unlocked, what looks cut off may be the step of another instance under way.
  if (step_ != nullptr && step_->lockFailure)
    return {"did not look for interrupted changes: the folder " + step_->lockFailure->file +
            " cannot be locked: " + std::strerror(step_->lockFailure->error)};
  Recovery recovery(*step_);
  std::vector<fs::path> keys;
  auto note = [](std::vector<fs::path>& list, const fs::path& path) {
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
  };
  // A folder is known by one path, without a separator at its end.
  auto folderPath = [](const fs::path& path) {
    return path.has_filename() || !path.has_relative_path() ? path : path.parent_path();
  };
  // The current folder is asked for once.
  const fs::path here = Absolute(".");
  std::vector<fs::path> given;
  for (const fs::path& folder : folders) {
    const fs::path absolute = Absolute(folder.empty() ? "." : folder, here);
    note(given, absolute);
    for (const HeldFolder& held : step_->folders)
      if (SamePath(held->path, folder))
        recovery.givenFolders.emplace_back(folderPath(absolute), held);
  }
  for (const fs::path& folder : given) {
    fs::path key = folderPath(Key(nullptr, folder));
    note(keys, key);
    // The files of a step are named by the folders as given, or as their links lead.
    note(recovery.inside, key);
    note(recovery.inside, folderPath(folder));
  }
  for (const fs::path& file : files) {
    fs::path named = Absolute(file, here);
    if (std::find(recovery.files.begin(), recovery.files.end(), named) != recovery.files.end())
      continue;
    recovery.files.push_back(named);
    // Its folder's entries tell whether it is a link, which leads its staged versions beside its
    // target.
    note(keys, named.parent_path());
  }
  // Every record first: a record in one folder may name staged versions in another. Each
  // folder is read once, and only the names of the program's form are looked at.
  for (const fs::path& key : keys) {
    recovery.NoteStagedFolder(key);
    HeldFolder folder = recovery.FolderAt(key);
    if (!folder) continue;
    for (const FolderEntry& entry : Recovery::EntriesOf(*folder))
      if (IsNameOfKind(entry.name, "change") && IsOwnFile(folder->fd, entry.name))
        recovery.Recover(folder, entry.name);
  }
  // A step cut off before its record was written leaves its staged versions beside the files
  // that links of the drive lead to as well, and beside those that the program names.
  for (const fs::path& key : keys) {
    HeldFolder folder = recovery.FolderAt(key);
    if (!folder) continue;
    for (const FolderEntry& entry : Recovery::EntriesOf(*folder)) {
      FileStatus status;
      if (entry.link ? !*entry.link
                     : Files().StatLink(folder->fd, entry.name, &status) != 0 || !status.link)
        continue;
      const fs::path path = key / entry.name;
      fs::path target = Key(nullptr, path).parent_path();
      if (std::find(recovery.files.begin(), recovery.files.end(), path) != recovery.files.end() ||
          std::any_of(recovery.inside.begin(), recovery.inside.end(),
                      [&](const fs::path& run) { return IsInside(target, run); }))
        recovery.NoteStagedFolder(target);
    }
  }
  for (const fs::path& path : recovery.stagedFolders) {
    HeldFolder folder = recovery.FolderAt(path);
    if (!folder) continue;
    for (const FolderEntry& entry : Recovery::EntriesOf(*folder))
      if (IsNameOfKind(entry.name, "new") && IsOwnFile(folder->fd, entry.name))
        Files().Remove(folder->fd, entry.name);
  }
  if (unfinished != nullptr) *unfinished = std::move(recovery.unfinished);
  return recovery.messages;
}

}  // namespace mw
