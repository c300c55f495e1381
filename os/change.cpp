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

/// Gives the new file `fd` the owner and the group it keeps, as root; 0 or an errno value.
int KeepOwner(int fd, const Kept& kept) {
  return ::geteuid() == 0 ? Files().SetOwner(fd, kept.owner, kept.group) : 0;
}

/// As KeepOwner, on the file that `out` writes, and then its permission bits.
bool KeepOn(OutputFile& out, const Kept& kept) {
  int fd = out.Duplicate();
  if (fd < 0) return false;
  int error = KeepOwner(fd, kept);
  Files().Close(fd);
  return error == 0 && out.SetMode(kept.mode);
}

/// A new file beside a file, made by the step: its name (empty in a dry run, or once renamed),
/// its descriptor, open for reading and writing, and what it was given of the file it replaces.
struct NewFile {
  fs::path path;
  int fd = -1;
  std::optional<Kept> kept;
};

/// A staged version of a file: a complete new version, written but not yet put in place.
struct Staged {
  fs::path file;             ///< the file it replaces, links followed
  fs::path named;            ///< the file it replaces as the caller named it
  std::string name;          ///< the file as the program names it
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

/// The status of a path as the step in progress first saw it.
struct Seen {
  fs::path path;
  int error;
  FileStatus status;
};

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

struct State {
  bool stepping = false;                                   ///< a step is in progress
  std::vector<std::pair<fs::path, int>>* locks = nullptr;  ///< the locks of the step in progress
  int released = 0;                                        ///< the LocksReleased objects alive
  /// The first lock that the step in progress could not take, folder and reason.
  std::optional<ChangeFailure> lockFailure;
  std::function<void(bool)> lockWait;  ///< told while a lock is waited for
  bool stale = false;  ///< a file the step looked at changed while its locks were released
  std::uint64_t stepNumber = 0;
  std::vector<std::uint64_t> failedSteps;
  std::vector<Staged> step;     ///< what the step in progress staged
  std::vector<Staged> dryKept;  ///< in a dry run: what the steps before staged
  bool dryRun = false;
  bool keepOriginals = false;
  std::vector<Original> originals;
  std::function<void(const std::string&)> listener;
  std::uint64_t replacements = 0;  ///< every replacement that Notify announced
  fs::path dryFolder;  ///< in a dry run: where staged and temporary files are made, unnamed
  unsigned nextName = 0;
  std::uint64_t nextSerial = 1;
  // What the step in progress learnt once, as it holds its locks: the files that paths name,
  // links followed; the status of the files it looked at; the engine's temporary files it made,
  // kept open for the rewrites after the first to write anew.
  std::vector<std::pair<fs::path, fs::path>> keys;
  std::vector<Seen> seen;
  std::vector<std::pair<fs::path, int>> scratch;
  /// What the staged versions that the last step put in place became on the disk.
  std::vector<std::pair<std::uint64_t, FileVersion>> committed;
  std::vector<LinkNote> linkNotes;  ///< what reads outside steps saw of the files
  std::uint64_t linkNotesView = 0;  ///< the view in which they were last taken
  int views = 0;                    ///< the FileView objects alive
  std::uint64_t viewNumber = 0;
  /// Whether what is seen is kept: a step or a FileView is in progress.
  bool Viewing() const { return stepping || views > 0; }
};

/// The file a chain of symbolic links ends at, so that replacing it keeps the links.
fs::path FollowLinks(fs::path path) {
  // More links than this is a loop; the rename then replaces the last link reached.
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) break;
    fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

State& Changes() {
  static State state;
  return state;
}

bool SamePath(const fs::path& a, const fs::path& b) {
  return a.native() == b.native();
}

/// The path made absolute and normal, as the staged versions are known by.
fs::path Absolute(const fs::path& path) {
  std::error_code error;
  fs::path file = fs::absolute(path, error);
  return (error ? path : file).lexically_normal();
}

/// The file that a path names, as the staged versions are known by.
fs::path Key(const fs::path& path) {
  State& state = Changes();
  for (const auto& [named, file] : state.keys)
    if (SamePath(named, path)) return file;
  fs::path file = Absolute(FollowLinks(path));
  if (state.Viewing()) state.keys.emplace_back(path, file);
  return file;
}

std::vector<Staged>::iterator Find(std::vector<Staged>& staged, const fs::path& file) {
  return std::find_if(staged.begin(), staged.end(),
                      [&](const Staged& known) { return SamePath(known.file, file); });
}

void CloseFd(int& fd) {
  if (fd >= 0) Files().Close(fd);
  fd = -1;
}

void Drop(NewFile& made) {
  CloseFd(made.fd);
  if (!made.path.empty()) Files().Remove(made.path);
  made = {};
}

void Discard(Staged& staged) {
  Drop(staged.version);
  Drop(staged.spare);
  CloseFd(staged.original);
}

/// Forgets what the step or the view learnt, at the start and the end of either.
void ForgetSeen() {
  State& state = Changes();
  ++state.viewNumber;
  state.keys.clear();
  state.seen.clear();
  for (auto& [path, fd] : state.scratch) CloseFd(fd);
  state.scratch.clear();
}

/// A name beside `file` that this run has not used: ".NAME.KIND-PID-N".
fs::path NameBeside(const fs::path& file, std::string_view kind) {
  static const std::string pid = std::to_string(::getpid());
  return file.parent_path() / ("." + file.filename().string() + "." + std::string(kind) + "-" +
                               pid + "-" + std::to_string(Changes().nextName++));
}

/// What `named` is now: a link, the file it leads to and its identity, or not a link. Looked at
/// as FollowLinks looks, so that a read still asks the file system once for each file.
LinkNote LinkNow(const fs::path& named) {
  LinkNote note;
  note.named = Absolute(named);
  std::error_code error;
  if (!fs::is_symlink(named, error)) return note;
  note.link = true;
  note.target = Absolute(FollowLinks(named));
  struct stat status;
  if (::stat(note.target.c_str(), &status) == 0) {
    note.device = status.st_dev;
    note.inode = status.st_ino;
  }
  return note;
}

/// Notes what `named` is now, once in each view.
void NoteLink(const fs::path& named) {
  State& state = Changes();
  fs::path absolute = Absolute(named);
  auto known = std::find_if(state.linkNotes.begin(), state.linkNotes.end(),
                            [&](const LinkNote& note) { return SamePath(note.named, absolute); });
  if (known != state.linkNotes.end() && state.Viewing() && state.linkNotesView == state.viewNumber)
    return;
  state.linkNotesView = state.viewNumber;
  if (known != state.linkNotes.end())
    *known = LinkNow(named);
  else
    state.linkNotes.push_back(LinkNow(named));
}

/// Whether `name` is one that NameBeside made for `kind`, in this run or another.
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

/// Makes a file of a fresh name beside `file` with `make`, which fails with EEXIST when the name
/// is taken; `*made` is its name.
int MakeBeside(const fs::path& file, std::string_view kind,
               const std::function<int(const fs::path&)>& make, fs::path* made) {
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    *made = NameBeside(file, kind);
    error = make(*made);
  }
  if (error != 0) made->clear();
  return error;
}

/// Creates a file of a fresh name beside `file`; `*created` is its name.
int CreateBeside(const fs::path& file, std::string_view kind, OutputFile& out, fs::path* created) {
  return MakeBeside(
      file, kind, [&](const fs::path& path) { return out.CreateNew(path); }, created);
}

/// In a dry run: creates a file that has no name, in a folder of the run's own.
int CreateUnnamed(OutputFile& out) {
  State& state = Changes();
  if (state.dryFolder.empty()) {
    std::string pattern = (fs::temp_directory_path() / "marrowind-dry-run-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return errno;
    state.dryFolder = pattern;
  }
  fs::path path = state.dryFolder / std::to_string(state.nextName++);
  int error = out.CreateNew(path);
  if (error == 0) Files().Remove(path);
  return error;
}

/// Whether the two open files hold the same bytes.
bool SameContent(int a, int b) {
  FileStatus statusA, statusB;
  if (Files().StatOpen(a, &statusA) != 0 || Files().StatOpen(b, &statusB) != 0 ||
      statusA.size != statusB.size)
    return false;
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

/// Whether the open file holds what `file` on the disk holds.
bool SameAsOnDisk(int fd, const fs::path& file) {
  int other = -1;
  if (Files().OpenRead(file, &other) != 0) return false;
  bool same = SameContent(fd, other);
  Files().Close(other);
  return same;
}

/// Whether the end of a step would replace the file of `staged`: its content or its link
/// differs from what is on the disk.
bool WouldReplace(const Staged& staged) {
  return staged.differs || staged.replacesLink || !SameAsOnDisk(staged.version.fd, staged.file);
}

/// The whole content of an open file, or of the file at `path`.
std::string ReadAll(int fd) {
  std::string content;
  auto block = std::make_unique_for_overwrite<char[]>(kFileBlockSize);
  for (std::size_t got = 0;; content.append(block.get(), got))
    if (Files().ReadAt(fd, content.size(), block.get(), kFileBlockSize, &got) != 0 || got == 0)
      return content;
}

std::string ReadAll(const fs::path& path) {
  int fd = -1;
  if (Files().OpenRead(path, &fd) != 0) return {};
  std::string content = ReadAll(fd);
  Files().Close(fd);
  return content;
}

void Notify(const std::string& name) {
  ++Changes().replacements;
  if (Changes().listener) Changes().listener(name);
}

/// Keeps the old version of a file that the run replaces for the first time.
void KeepOriginal(const Staged& staged, int& fd) {
  State& state = Changes();
  bool known = std::any_of(state.originals.begin(), state.originals.end(),
                           [&](const Original& original) { return original.file == staged.file; });
  if (state.keepOriginals && !known) {
    state.originals.push_back({staged.file, staged.name, fd});
    fd = -1;
  }
  CloseFd(fd);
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

/// Writes the record of `changed`, whose old versions are open, beside the first file as the
/// program names it, and flushes it and its folder.
int WriteRecord(const std::vector<Staged>& changed, fs::path* record) {
  std::vector<RecordEntry> entries;
  for (const Staged& staged : changed) {
    FileStatus status, old;
    if (int error = Files().StatOpen(staged.version.fd, &status)) return error;
    if (staged.original >= 0)
      if (int error = Files().StatOpen(staged.original, &old)) return error;
    entries.push_back({VersionIn(status), VersionIn(old), staged.original >= 0,
                       staged.version.path.string(), staged.file.string(), staged.name});
  }
  OutputFile out;
  if (int error = CreateBeside(changed.front().named, "change", out, record)) return error;
  bool written = out.Write(RecordText(entries)) && out.Sync();
  written = out.Close() && written;
  int error = written ? Files().SyncFolder(record->parent_path()) : out.error();
  if (error != 0) Files().Remove(*record);
  return error;
}

/// Whether the staged version's name still names the file the step wrote, so that the rename
/// puts nothing else in place; `*open` is what the file is.
int CheckStagedName(const Staged& staged, FileStatus* open) {
  FileStatus named;
  if (int error = Files().StatLink(staged.version.path, &named)) return error;
  if (int error = Files().StatOpen(staged.version.fd, open)) return error;
  return named.link || named.device != open->device || named.inode != open->inode ? EEXIST : 0;
}

/// Whether `file` now names the new version `placed` that was renamed to it.
int CheckPlaced(const fs::path& file, const FileStatus& placed) {
  FileStatus named;
  if (int error = Files().StatLink(file, &named)) return error;
  return named.link || named.device != placed.device || named.inode != placed.inode ? EEXIST : 0;
}

/// The folders of the files, each once.
std::vector<fs::path> FoldersOf(const std::vector<Staged>& staged) {
  std::vector<fs::path> folders;
  for (const Staged& each : staged)
    if (std::find(folders.begin(), folders.end(), each.file.parent_path()) == folders.end())
      folders.push_back(each.file.parent_path());
  return folders;
}

/// Puts a copy of the old version of `staged` in place of the file; true when the file is that
/// copy now.
bool PutBackOne(const Staged& staged) {
  FileStatus status, made;
  OutputFile out;
  fs::path copy;
  bool written = Files().StatOpen(staged.original, &status) == 0 &&
                 CreateBeside(staged.file, "new", out, &copy) == 0 && KeepOn(out, KeptOf(status));
  if (written) {
    LineReader old;
    old.Attach(staged.original);
    written = old.CopyRest(out) && out.Sync();
    int fd = out.Duplicate();
    written = fd >= 0 && Files().StatOpen(fd, &made) == 0 && written;
    if (fd >= 0) Files().Close(fd);
  }
  written = out.Close() && written;
  if (!written || Files().Rename(copy, staged.file) != 0) {
    if (!copy.empty()) Files().Remove(copy);
    return false;
  }
  return CheckPlaced(staged.file, made) == 0;
}

/// Puts the old version back in place of each of the first `count` files, which the step
/// already replaced; true when all are back.
bool PutBack(std::vector<Staged>& changed, std::size_t count) {
  bool restored = true;
  for (std::size_t i = 0; i < count; ++i) {
    Staged& staged = changed[i];
    if (staged.original < 0) {
      restored = Files().Remove(staged.file) == 0 && restored;
      continue;
    }
    // What is renamed may have been swapped for something else at the copy's name: then the
    // copy is made again, a few times at most.
    bool back = false;
    for (int attempt = 0; attempt < 3 && !back; ++attempt) back = PutBackOne(staged);
    restored = back && restored;
  }
  for (const fs::path& folder : FoldersOf(changed))
    restored = Files().SyncFolder(folder) == 0 && restored;
  return restored;
}

/// The end of a step on the disk.
std::optional<ChangeFailure> WriteStep(std::vector<Staged> staged) {
  std::vector<Staged> changed;
  for (Staged& each : staged) {
    if (!WouldReplace(each))
      Discard(each);
    else
      changed.push_back(each);
  }
  if (changed.empty()) return std::nullopt;

  fs::path record;
  auto fail = [&](const Staged& failed, int error) {
    ChangeFailure failure{failed.name, error};
    for (Staged& each : changed) Discard(each);
    return failure;
  };
  for (const Staged& each : changed)
    if (int error = Files().Sync(each.version.fd)) return fail(each, error);
  for (Staged& each : changed) {
    if (each.replacesLink) continue;
    int error = Files().OpenRead(each.file, &each.original);
    if (error != 0 && error != ENOENT) return fail(each, error);
  }
  if (changed.size() > 1)
    if (int error = WriteRecord(changed, &record)) return fail(changed.front(), error);

  std::size_t renamed = 0;
  int error = 0;
  const Staged* failed = nullptr;
  State& state = Changes();
  state.committed.clear();
  for (; renamed < changed.size(); ++renamed) {
    Staged& each = changed[renamed];
    FileStatus placed;
    if ((error = CheckStagedName(each, &placed)) != 0 ||
        (error = Files().Rename(each.version.path, each.file)) != 0) {
      failed = &each;
      break;
    }
    each.version.path.clear();
    // What was renamed may have been put at the staged name after the check: whatever it is, the
    // put-back replaces it with the old version.
    if ((error = CheckPlaced(each.file, placed)) != 0) {
      failed = &each;
      ++renamed;
      break;
    }
    state.committed.push_back(
        {each.serial,
         {0, placed.device, placed.inode, placed.size, placed.modified, state.stepNumber}});
  }
  for (const fs::path& folder : FoldersOf(changed)) {
    if (error != 0) break;
    if ((error = Files().SyncFolder(folder)) != 0)
      failed = &*std::find_if(changed.begin(), changed.end(), [&](const Staged& each) {
        return each.file.parent_path() == folder;
      });
  }
  if (error != 0) {
    // A record whose files could not all be put back stays, and so do the staged versions it
    // names, so that the next start finishes the change rather than leaving it half done.
    state.committed.clear();
    if (PutBack(changed, renamed)) {
      if (!record.empty()) Files().Remove(record);
    } else if (!record.empty()) {
      for (Staged& each : changed) each.version.path.clear();
    }
    return fail(*failed, error);
  }
  if (!record.empty()) Files().Remove(record);
  for (Staged& each : changed) {
    Notify(each.name);
    KeepOriginal(each, each.original);
    CloseFd(each.version.fd);
  }
  return std::nullopt;
}

/// The end of a step in a dry run: the staged versions are kept for the steps after it.
void KeepStep(std::vector<Staged> staged) {
  State& state = Changes();
  for (Staged& each : staged) {
    auto kept = Find(state.dryKept, each.file);
    if (kept != state.dryKept.end()
            ? SameContent(each.version.fd, kept->version.fd)
            : !each.replacesLink && SameAsOnDisk(each.version.fd, each.file)) {
      Discard(each);
      continue;
    }
    int original = -1;
    if (each.replacesLink || Files().OpenRead(each.file, &original) != 0) original = -1;
    KeepOriginal(each, original);
    if (kept != state.dryKept.end()) {
      Discard(*kept);
      *kept = each;
    } else {
      state.dryKept.push_back(each);
    }
    Notify(each.name);
  }
}

/// Writes the new version of `file` with `write` to a new file beside it, or to `spare` anew
/// when that was given `kept` too; `spare` is dropped, or kept as it was when nothing
/// could be written.
ReplaceResult WriteBeside(const fs::path& file, const std::optional<Kept>& kept, NewFile& spare,
                          const std::function<bool(OutputFile&)>& write, NewFile* made) {
  if (spare.kept == kept) *made = std::exchange(spare, {});
  Drop(spare);
  bool renewed = made->fd >= 0;
  OutputFile out;
  int error = renewed            ? out.Renew(made->fd)
              : Changes().dryRun ? CreateUnnamed(out)
                                 : CreateBeside(file, "new", out, &made->path);
  if (error != 0) {
    if (renewed) spare = std::exchange(*made, {});
    return ReplaceResult::kNotCreated;
  }
  bool written = (renewed || !kept || KeepOn(out, *kept)) && write(out);
  int fd = written ? out.Release() : -1;
  if (fd < 0) {
    out.Close();
    if (renewed)
      spare = std::exchange(*made, {});
    else if (!made->path.empty())
      Files().Remove(made->path);
    *made = {};
    return ReplaceResult::kNotWritten;
  }
  CloseFd(made->fd);
  made->fd = fd;
  made->kept = kept;
  return ReplaceResult::kReplaced;
}

/// Makes the open file `fd`, which holds the whole new version of `file`, its staged version: it
/// gets `kept` and a second name beside `file`, so that nothing is copied.
/// Nothing where it cannot get that name there (LinksUnsupported) or in a dry run: the content
/// is to be copied then.
std::optional<ReplaceResult> Adopt(const fs::path& file, int fd, const std::optional<Kept>& kept,
                                   NewFile* made) {
  State& state = Changes();
  if (state.dryRun) return std::nullopt;
  int error = MakeBeside(
      file, "new", [&](const fs::path& path) { return Files().Link(fd, path); }, &made->path);
  if (error != 0)
    return LinksUnsupported(error) ? std::nullopt : std::optional(ReplaceResult::kNotCreated);
  if (kept && (KeepOwner(fd, *kept) != 0 || Files().SetMode(fd, kept->mode) != 0)) {
    Files().Remove(made->path);
    *made = {};
    return ReplaceResult::kNotWritten;
  }
  made->fd = fd;
  made->kept = kept;
  // A temporary file that is a staged version now must never be written anew: the rewrites
  // after it make temporary files of their own.
  for (auto& [path, open] : state.scratch) CloseFd(open);
  state.scratch.clear();
  return ReplaceResult::kReplaced;
}

ReplaceResult Stage(const fs::path& target, std::string_view name,
                    const std::function<bool(OutputFile&)>& write, MadeVersion* made,
                    LinkAtTarget links) {
  bool follow = links == LinkAtTarget::kFollow;
  // A link put in place of the file since it was read is not followed unless the user agreed.
  if (follow && LinkChangedSinceRead(target)) return ReplaceResult::kNotWritten;
  fs::path file = follow ? Key(target) : Absolute(target);
  FileStatus status;
  int statError = follow ? StatOnce(file, &status) : Files().StatLink(file, &status);
  bool replacesLink = !follow && statError == 0 && status.link;
  if (replacesLink) statError = ENOENT;
  bool exists = statError == 0;
  if ((!exists && statError != ENOENT) || (exists && !status.regular))
    return ReplaceResult::kNotCreated;
  if (exists && WriteProtection(status) != 0) return ReplaceResult::kNotWritten;
  std::optional<Kept> kept;
  if (exists) kept = KeptOf(status);

  std::vector<Staged>& step = Changes().step;
  auto earlier = Find(step, file);
  NewFile none, version;
  NewFile& spare = earlier != step.end() ? earlier->spare : none;
  std::optional<ReplaceResult> adopted;
  if (made != nullptr && made->fd >= 0 && made->size >= kAdoptedVersionSize)
    adopted = Adopt(file, made->fd, kept, &version);
  ReplaceResult result = adopted ? *adopted : WriteBeside(file, kept, spare, write, &version);
  if (result != ReplaceResult::kReplaced) return result;
  if (adopted) {
    made->fd = -1;
    Drop(spare);
  }
  // Made from the file on the disk when the step staged nothing of it before.
  bool differs = made != nullptr && made->differs && earlier == step.end();
  Staged staged{file, Absolute(target),       std::string(name), version,
                -1,   Changes().nextSerial++, differs,           replacesLink,
                {}};
  if (earlier == step.end()) {
    step.push_back(std::move(staged));
  } else {
    staged.spare = std::exchange(earlier->version, {});
    Discard(*earlier);
    *earlier = std::move(staged);
  }
  return ReplaceResult::kReplaced;
}

/// Whether what StatLink told of a file is a regular file of the user's own.
bool IsOwnFile(const FileStatus& status) {
  return status.regular && !status.link && status.owner == static_cast<unsigned>(::geteuid());
}

/// Whether `path` is a regular file of the user who runs the program, not a link.
bool IsOwnFile(const fs::path& path) {
  FileStatus status;
  return Files().StatLink(path, &status) == 0 && IsOwnFile(status);
}

/// Whether `path` is `folder` or lies inside it.
bool IsInside(const fs::path& path, const fs::path& folder) {
  fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

/// Whether a record's entry names a file inside one of `folders` and, beside it, a staged version
/// of the name the program gives it: a record is obeyed only then.
bool IsOfThisRun(const RecordEntry& entry, const std::vector<fs::path>& folders) {
  fs::path file(entry.file), staged(entry.stagedPath);
  std::string stagedName = staged.filename().string();
  return file.is_absolute() && file.lexically_normal() == file && file.has_filename() &&
         staged.parent_path() == file.parent_path() &&
         stagedName.starts_with("." + file.filename().string() + ".new-") &&
         IsNameOfKind(stagedName, "new") &&
         std::any_of(folders.begin(), folders.end(),
                     [&](const fs::path& folder) { return IsInside(file.parent_path(), folder); });
}

/// How a file that a record names is found at the next start.
enum class Found {
  kOld,      ///< the version it had when the step began (or absent, when it was new)
  kNew,      ///< the step's new version
  kChanged,  ///< neither: changed since, or it cannot be told
};

/// What the file of `entry` is now; `*renamed` tells whether it is the step's new version, even
/// if changed since.
Found FoundVersion(const RecordEntry& entry, bool* renamed) {
  FileStatus status;
  int error = Files().StatLink(entry.file, &status);
  *renamed =
      error == 0 && status.device == entry.staged.device && status.inode == entry.staged.inode;
  if (error == ENOENT) return entry.hadOld ? Found::kChanged : Found::kOld;
  if (error != 0 || !status.regular || status.link) return Found::kChanged;
  if (VersionIn(status) == entry.staged) return Found::kNew;
  return entry.hadOld && VersionIn(status) == entry.old ? Found::kOld : Found::kChanged;
}

/// Finishes the change that `record` describes when a rename of it was begun, or drops it. A
/// file changed since is left as it is, and its name goes to `unfinished`. The folders of the
/// files of a record obeyed go to `stagedFolders`.
void Recover(const fs::path& record, const std::vector<fs::path>& folders,
             std::vector<std::string>& messages, std::vector<std::string>& unfinished,
             std::vector<fs::path>& stagedFolders) {
  int fd = -1;
  std::string text;
  FileStatus status;
  constexpr std::uint64_t kLargestRecord = 1 << 20;
  if (Files().OpenRead(record, &fd) == 0) {
    if (Files().StatOpen(fd, &status) == 0 && status.size <= kLargestRecord) text = ReadAll(fd);
    Files().Close(fd);
  }
  std::optional<std::vector<RecordEntry>> entries = ParseRecord(text);
  if (!entries) {
    messages.push_back("dropped the damaged record of an interrupted change: " + record.string());
    Files().Remove(record);
    return;
  }
  for (const RecordEntry& entry : *entries)
    if (!IsOfThisRun(entry, folders)) {
      messages.push_back("ignored the record of an interrupted change " + record.string() + ": " +
                         entry.file + " is not a file of this run");
      Files().Remove(record);
      return;
    }
  std::vector<Found> found;
  bool begun = false;
  for (const RecordEntry& entry : *entries) {
    bool renamed = false;
    found.push_back(FoundVersion(entry, &renamed));
    begun = begun || renamed;
  }
  std::vector<fs::path> renamedIn;
  for (std::size_t i = 0; i < entries->size(); ++i) {
    const RecordEntry& entry = (*entries)[i];
    fs::path folder = fs::path(entry.file).parent_path();
    if (std::find(stagedFolders.begin(), stagedFolders.end(), folder) == stagedFolders.end())
      stagedFolders.push_back(folder);
    if (found[i] == Found::kNew) continue;
    // The staged version is the one the step wrote when it is that very file, whoever owns it
    // now: a new version gets the owner of the file it replaces.
    FileStatus staged;
    bool written = Files().StatLink(entry.stagedPath, &staged) == 0 && staged.regular &&
                   !staged.link && VersionIn(staged) == entry.staged;
    if (found[i] == Found::kChanged) {
      messages.push_back("left " + entry.name + " as it is, which was changed after the change " +
                         record.string() + " was cut off");
      unfinished.push_back(entry.name);
    }
    if (!begun || found[i] == Found::kChanged) {
      if (written) Files().Remove(entry.stagedPath);
      continue;
    }
    if (!written) {
      messages.push_back("ignored the record of an interrupted change " + record.string() + ": " +
                         entry.stagedPath + " is not as the change left it");
      unfinished.push_back(entry.name);
      continue;
    }
    if (Files().Rename(entry.stagedPath, entry.file) == 0) renamedIn.push_back(folder);
  }
  for (const fs::path& folder : renamedIn) Files().SyncFolder(folder);
  Files().Remove(record);
}

/// Takes the lock of the open folder `fd`; when another instance holds it, tells the listener
/// while it waits. 0 or an errno value.
int LockFolder(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  if (errno != EWOULDBLOCK && errno != EINTR) return errno;
  State& state = Changes();
  if (state.lockWait) state.lockWait(true);
  int error = 0;
  while (::flock(fd, LOCK_EX) != 0 && (error = errno) == EINTR) error = 0;
  if (state.lockWait) state.lockWait(false);
  return error;
}

/// Notes that the step in progress could not lock `folder`: the first such folder is the one
/// its failure names.
void LockFailed(const fs::path& folder, int error) {
  State& state = Changes();
  if (!state.lockFailure)
    state.lockFailure = ChangeFailure{folder.empty() ? "." : folder.string(), error, true};
}

}  // namespace

int WriteProtection(const FileStatus& status) {
  return (status.mode & S_IWUSR) == 0 ? EACCES : 0;
}

ReplaceResult ReplaceFile(const fs::path& target, std::string_view name,
                          const std::function<bool(OutputFile&)>& write, MadeVersion* made,
                          LinkAtTarget links) {
  if (Changes().stepping) return Stage(target, name, write, made, links);
  ChangeStep step({Key(target).parent_path()});
  ReplaceResult result = Stage(target, name, write, made, links);
  if (result != ReplaceResult::kReplaced) return result;
  return step.Commit() ? ReplaceResult::kNotWritten : ReplaceResult::kReplaced;
}

ChangeStep::ChangeStep(const std::vector<fs::path>& folders) : outermost_(!Changes().stepping) {
  if (!outermost_) return;
  Changes().stepping = true;
  ++Changes().stepNumber;
  Changes().lockFailure.reset();
  // Locks are taken in the order of the folders' identities, the same in every instance, so
  // that two instances never wait for each other.
  std::vector<std::pair<std::pair<std::uint64_t, std::uint64_t>, std::pair<fs::path, int>>> opened;
  for (const fs::path& folder : folders) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status;
    if (fd < 0) {
      // A folder that is not there holds nothing that another instance could write meanwhile.
      if (errno != ENOENT && errno != ENOTDIR) LockFailed(folder, errno);
      continue;
    }
    if (::fstat(fd, &status) != 0) {
      LockFailed(folder, errno);
      ::close(fd);
      continue;
    }
    std::pair<std::uint64_t, std::uint64_t> identity(status.st_dev, status.st_ino);
    if (std::any_of(opened.begin(), opened.end(),
                    [&](const auto& known) { return known.first == identity; })) {
      ::close(fd);
      continue;
    }
    opened.push_back({identity, {folder, fd}});
  }
  std::sort(opened.begin(), opened.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& each : opened) {
    if (int error = LockFolder(each.second.second)) LockFailed(each.second.first, error);
    locks_.push_back(each.second);
  }
  Changes().locks = &locks_;
  Changes().stale = false;
  ForgetSeen();
}

ChangeStep::~ChangeStep() {
  if (!outermost_) return;
  State& state = Changes();
  state.failedSteps.push_back(state.stepNumber);
  for (Staged& staged : state.step) Discard(staged);
  state.step.clear();
  ForgetSeen();
  state.stepping = false;
  state.locks = nullptr;
  for (const auto& [folder, fd] : locks_) ::close(fd);
}

std::optional<ChangeFailure> ChangeStep::Commit() {
  if (!outermost_) return std::nullopt;
  State& state = Changes();
  std::vector<Staged> staged = std::move(state.step);
  state.step.clear();
  ForgetSeen();
  for (Staged& each : staged) Drop(each.spare);
  std::optional<ChangeFailure> failure;
  if (state.stale) {
    // Made from files that changed since: writing it would lose what changed.
    if (!staged.empty()) failure = ChangeFailure{staged.front().name, EAGAIN};
    for (Staged& each : staged) Discard(each);
  } else if (state.lockFailure && std::any_of(staged.begin(), staged.end(), WouldReplace)) {
    // Written unlocked, it could cross the step of another instance.
    failure = state.lockFailure;
    for (Staged& each : staged) Discard(each);
  } else if (state.dryRun) {
    KeepStep(std::move(staged));
  } else {
    failure = WriteStep(std::move(staged));
  }
  if (failure) state.failedSteps.push_back(state.stepNumber);
  // What the step wrote is what the files are now, links as it found them.
  for (LinkNote& note : state.linkNotes)
    if (!failure) note = LinkNow(note.named);
  state.stepping = false;
  state.locks = nullptr;
  for (const auto& [folder, fd] : locks_) ::close(fd);
  locks_.clear();
  outermost_ = false;
  return failure;
}

LocksReleased::LocksReleased() {
  State& state = Changes();
  if (state.locks == nullptr || state.released++ > 0) return;
  for (const auto& [folder, fd] : *state.locks) ::flock(fd, LOCK_UN);
}

LocksReleased::~LocksReleased() {
  State& state = Changes();
  if (state.locks == nullptr || --state.released > 0) return;
  for (const auto& [folder, fd] : *state.locks)
    if (int error = LockFolder(fd)) LockFailed(folder, error);
  // What the step saw must still be so: the files it looked at, and where their links lead.
  for (const Seen& seen : state.seen) {
    FileStatus now;
    int error = Files().Stat(seen.path, &now);
    bool same =
        error == seen.error &&
        (error != 0 || (now.device == seen.status.device && now.inode == seen.status.inode &&
                        now.size == seen.status.size && now.modified == seen.status.modified));
    state.stale = state.stale || !same;
  }
  for (const auto& [named, file] : state.keys)
    state.stale = state.stale || !SamePath(Absolute(FollowLinks(named)), file);
}

bool LinkChangedSinceRead(const fs::path& file) {
  State& state = Changes();
  fs::path absolute = Absolute(file);
  for (const LinkNote& note : state.linkNotes)
    if (SamePath(note.named, absolute)) return !(LinkNow(file) == note);
  return false;
}

void AcceptLink(const fs::path& file) {
  State& state = Changes();
  fs::path absolute = Absolute(file);
  for (LinkNote& note : state.linkNotes)
    if (SamePath(note.named, absolute)) note = LinkNow(file);
}

bool StepStale() {
  return Changes().stale && Changes().stepping;
}

std::uint64_t CurrentStep() {
  return Changes().stepNumber;
}

bool InStep() {
  return Changes().stepping;
}

std::uint64_t ReplacementCount() {
  return Changes().replacements;
}

bool StepFailed(std::uint64_t number) {
  const std::vector<std::uint64_t>& failed = Changes().failedSteps;
  return std::find(failed.begin(), failed.end(), number) != failed.end();
}

std::optional<int> StagedVersion(const fs::path& file) {
  State& state = Changes();
  if (state.step.empty() && state.dryKept.empty()) return std::nullopt;
  fs::path key = Key(file);
  for (std::vector<Staged>* staged : {&state.step, &state.dryKept}) {
    auto found = Find(*staged, key);
    if (found != staged->end()) return found->version.fd;
  }
  return std::nullopt;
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

std::optional<FileVersion> CommittedVersion(const FileVersion& staged) {
  for (const auto& [serial, version] : Changes().committed)
    if (staged.staged != 0 && serial == staged.staged) return version;
  return std::nullopt;
}

std::optional<FileVersion> VersionOf(const fs::path& file) {
  State& state = Changes();
  if (!state.stepping) NoteLink(file);
  if (!state.step.empty() || !state.dryKept.empty()) {
    fs::path key = Key(file);
    for (std::vector<Staged>* staged : {&state.step, &state.dryKept}) {
      auto found = Find(*staged, key);
      if (found != staged->end()) return FileVersion{found->serial};
    }
  }
  FileStatus status;
  if (StatOnce(file, &status) != 0) return std::nullopt;
  return FileVersion{0,           status.device,   status.inode,
                     status.size, status.modified, state.stepNumber};
}

// A view within a step is the step's own.
FileView::FileView() {
  if (Changes().views++ == 0 && !Changes().stepping) ForgetSeen();
}

FileView::~FileView() {
  if (--Changes().views == 0 && !Changes().stepping) ForgetSeen();
}

std::uint64_t CurrentView() {
  return Changes().Viewing() ? Changes().viewNumber : 0;
}

int StatOnce(const fs::path& path, FileStatus* status) {
  State& state = Changes();
  if (!state.Viewing()) return Files().Stat(path, status);
  for (const Seen& seen : state.seen)
    if (SamePath(seen.path, path)) {
      *status = seen.status;
      return seen.error;
    }
  int error = Files().Stat(path, status);
  state.seen.push_back({path, error, *status});
  return error;
}

int CreateScratchFile(const fs::path& path, OutputFile& out) {
  State& state = Changes();
  if (state.dryRun) return CreateUnnamed(out);
  for (const auto& [made, fd] : state.scratch)
    if (SamePath(made, path)) return out.Renew(fd);
  FileStatus status;
  int error = Files().StatLink(path, &status);
  if (error == 0) {
    // Told from the one look: another instance that ends deletes its temporary files without
    // taking the lock, so a second look may find none, and the file may be gone by its removal.
    if (!IsOwnFile(status)) return EEXIST;
    if ((error = Files().Remove(path)) != 0 && error != ENOENT) return error;
  } else if (error != ENOENT) {
    return error;
  }
  std::erase_if(state.seen, [&](const Seen& seen) { return SamePath(seen.path, path); });
  if ((error = out.CreateNew(path)) != 0 || !state.stepping) return error;
  if (int kept = out.Duplicate(); kept >= 0) state.scratch.emplace_back(path, kept);
  return 0;
}

void SetDryRun(bool dryRun) {
  Changes().dryRun = dryRun;
}

bool DryRun() {
  return Changes().dryRun;
}

void KeepOriginals(bool keep) {
  Changes().keepOriginals = keep;
}

void SetReplacementListener(std::function<void(const std::string& name)> listener) {
  Changes().listener = std::move(listener);
}

void SetLockWaitListener(std::function<void(bool waiting)> listener) {
  Changes().lockWait = std::move(listener);
}

std::vector<ChangedFile> ChangedFiles() {
  State& state = Changes();
  std::vector<ChangedFile> changed;
  for (const Original& original : state.originals) {
    std::string before = original.fd >= 0 ? ReadAll(original.fd) : std::string();
    auto kept = Find(state.dryKept, original.file);
    std::string after =
        kept != state.dryKept.end() ? ReadAll(kept->version.fd) : ReadAll(original.file);
    if (before != after) changed.push_back({original.name, std::move(before), std::move(after)});
  }
  return changed;
}

void EndChanges() {
  State& state = Changes();
  for (Staged& staged : state.dryKept) Discard(staged);
  state.dryKept.clear();
  for (Original& original : state.originals) CloseFd(original.fd);
  state.originals.clear();
  state.linkNotes.clear();
  if (!state.dryFolder.empty()) {
    std::error_code error;
    fs::remove_all(state.dryFolder, error);
    state.dryFolder.clear();
  }
}

std::vector<std::string> RecoverChanges(const std::vector<fs::path>& folders,
                                        std::vector<std::string>* unfinished) {
  std::vector<std::string> messages, left;
  ChangeStep step(folders);
  // Unlocked, what looks cut off may be the step of another instance under way.
  if (const std::optional<ChangeFailure>& failed = Changes().lockFailure)
    return {"did not look for interrupted changes: the folder " + failed->file +
            " cannot be locked: " + std::strerror(failed->error)};
  std::vector<fs::path> keys, inside;
  for (const fs::path& folder : folders) {
    fs::path key = Key(folder.empty() ? "." : folder);
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    // The files of a step are named by the folders as given, or as their links lead.
    for (const fs::path& each : {key, Absolute(folder.empty() ? "." : folder)})
      if (std::find(inside.begin(), inside.end(), each) == inside.end()) inside.push_back(each);
  }
  // Every record first: a record in one folder may name staged versions in another.
  std::vector<fs::path> stagedFolders = keys;
  for (const fs::path& key : keys)
    for (const std::string& name : FolderNames(key))
      if (IsNameOfKind(name, "change") && IsOwnFile(key / name))
        Recover(key / name, inside, messages, left, stagedFolders);
  // A step cut off before its record was written leaves its staged versions beside the files
  // that links of the drive lead to as well.
  for (const fs::path& key : keys)
    for (const std::string& name : FolderNames(key)) {
      FileStatus status;
      if (Files().StatLink(key / name, &status) != 0 || !status.link) continue;
      fs::path folder = Key(key / name).parent_path();
      bool isInside = std::any_of(inside.begin(), inside.end(),
                                  [&](const fs::path& run) { return IsInside(folder, run); });
      if (isInside &&
          std::find(stagedFolders.begin(), stagedFolders.end(), folder) == stagedFolders.end())
        stagedFolders.push_back(folder);
    }
  for (const fs::path& folder : stagedFolders)
    for (const std::string& name : FolderNames(folder))
      if (IsNameOfKind(name, "new") && IsOwnFile(folder / name)) Files().Remove(folder / name);
  if (unfinished != nullptr) *unfinished = std::move(left);
  return messages;
}

}  // namespace mw
