// One change of the files per step of the user's: the safe replace of one file, and the
// transaction that a step is. Within a transaction every replacement of a file writes a staged
// version of it, in memory or, for a large file, on the disk beside it, and every read of the file
// reads that staged version; the files themselves change when it ends, each at most once and not at
// all when its content stays the same. When it replaces more than one file, a journal beside the
// drive's CONFIG.SYS, flushed before the first rename, lets the next start finish a change that was
// cut off, so that the files are all old or all new. Every file it makes is made in a folder it
// holds open and renamed relative to that folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "os/lines.h"

namespace mw {

/// How ReplaceFile ended.
enum class ReplaceResult {
  kReplaced,    ///< the file holds the new version, or will when the step in progress ends
  kNotCreated,  ///< the new file could not be created beside it; the file is unchanged
  kNotWritten,  ///< the file is write-protected, or writing, flushing or renaming the new file
                ///< failed; the file is unchanged
};

struct FileStatus;

/// Why a file may not be replaced: EACCES when its permission bits deny its owner writing (the
/// read-only attribute), which protects it from every user, root too; else 0.
int WriteProtection(const FileStatus& status);

/// The size from which a new version that a caller made whole becomes the staged version itself
/// (see ReplaceFile): below it, copying costs less than the new temporary file that the next
/// rewrite must then make. Below it too, a step stages a file's versions in memory, and writes
/// the last of them to the disk once, as the step ends.
inline constexpr std::uint64_t kAdoptedVersionSize = std::uint64_t{1} << 20;

/// A new version of a file that a caller wrote whole before replacing the file with it: an open
/// file of the caller's that holds it, or its bytes in memory, and whether it surely differs from
/// the version of the file it was made from.
struct MadeVersion {
  int fd = -1;
  std::shared_ptr<const std::string> memory;  ///< the version itself when made in memory
  std::uint64_t size = 0;
  bool differs = false;
};

/// What a staged version holds: bytes in memory, or else an open file of the step's to read.
struct StagedContent {
  std::shared_ptr<const std::string> memory;
  int fd = -1;
};

/// What ReplaceFile does with a symbolic link at the target's name.
enum class LinkAtTarget {
  kFollow,   ///< replaces the file the link leads to, and the link stays: a file the user named
  kReplace,  ///< replaces the link itself: a file the program makes, such as a backup
};

/// Why the end of a step could not be written.
struct ChangeFailure {
  std::string file;   ///< the file as the program names it, or the folder's host path (`lock`)
  int error;          ///< the errno value
  bool lock = false;  ///< `file` is a folder whose lock the step could not take
};

/// What a read of a file would see, so that a reader can tell whether it changed since: the
/// number of the staged version, or else the identity, size and time of the file on the disk and
/// the step it was seen in. Each step sees the files on the disk anew once it holds its locks:
/// another instance may have replaced a file meanwhile by one that reuses its inode, size and
/// time (the clock of the file system is coarse); the inode's generation (GenerationOf) can tell
/// that it is still the same file.
struct FileVersion {
  std::uint64_t staged = 0;  ///< 0: the file on the disk
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified = 0;
  std::uint64_t step = 0;
  bool operator==(const FileVersion&) const = default;
};

/// A file that this run replaced, or in a dry run would have replaced.
struct ChangedFile {
  std::string name;
  std::string before;  ///< its content before the run's first replacement; empty when new
  std::string after;   ///< its content now
};

class ChangeRun;
struct Snapshot;

/// A step of the user's, from its start to Commit(): it owns the locks, the staged versions, the
/// snapshot of what it read and the journal. While it runs it holds a lock on each of `folders`,
/// taken in one order by every instance of the program, so that instances take turns with their
/// steps. A transaction begun while another runs is part of that one. When a lock cannot be
/// taken (a folder that does not exist needs none), Commit() writes nothing of the step and fails
/// with the folder, unless the step would write nothing.
class Transaction {
 public:
  explicit Transaction(const std::vector<std::filesystem::path>& folders);
  /// Drops what the step staged and Commit() did not write.
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  /// Puts the staged versions in place: each file whose content changed is replaced once,
  /// durably. On failure nothing of the step reaches any file, and the failure is returned.
  std::optional<ChangeFailure> Commit();

  struct Parts;

 private:
  ChangeRun& run_;
  std::unique_ptr<Parts> parts_;  ///< null for a part of another step, and once committed
};

/// While it lives, the step in progress holds none of its locks, so that a question to the user
/// keeps no other instance waiting; then it takes them again, and when a file the step looked at
/// changed meanwhile, or a link of it leads elsewhere, the step is stale (ChangeRun::StepStale):
/// its Commit() writes nothing and fails with EAGAIN, and the step is to be run again.
class LocksReleased {
 public:
  LocksReleased();
  ~LocksReleased();
  LocksReleased(const LocksReleased&) = delete;
  LocksReleased& operator=(const LocksReleased&) = delete;
};

/// Within it, reads look at each file once, as a step does: a Load that reads many statements
/// sees one state of the files and asks the file system once for each of them.
class FileView {
 public:
  FileView();
  ~FileView();
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;
};

/// The changes of one run of the program: its mode (a dry run keeps every step staged), the
/// transaction in progress, the versions that a dry run's steps kept, and what the `write` events
/// and `--diff` observe of them. The program makes one for its run (ScopedChangeRun); the reads
/// and writes of the engine and the profile reach it through Changes().
class ChangeRun {
 public:
  struct Options {
    /// Every step stays staged: later steps and reads see the staged versions, and nothing on the
    /// disk changes.
    bool dryRun = false;
    /// The content of each file as it was before this run first replaced it is kept for
    /// ChangedFiles().
    bool keepOriginals = false;
  };
  ChangeRun();
  explicit ChangeRun(Options options);
  /// Forgets the run's staged versions and kept originals.
  ~ChangeRun();
  ChangeRun(const ChangeRun&) = delete;
  ChangeRun& operator=(const ChangeRun&) = delete;

  bool dryRun() const { return options_.dryRun; }
  /// Called with the name of every file that a step replaces, or in a dry run would replace.
  void SetReplacementListener(std::function<void(const std::string& name)> listener);
  /// Called with true before a step waits for a lock that another instance of the program
  /// holds, and with false once it holds it.
  void SetLockWaitListener(std::function<void(bool waiting)> listener);

  /// Replaces `target`, named `name` in messages and events, with the content that `write` puts
  /// into a new file in the same folder. Within a step the new file is the staged version that
  /// the end of the step puts in place; outside one the replacement is a step of its own. The
  /// target's permission bits are kept, and a symbolic link is followed or replaced as `links`
  /// says; a write-protected target is left alone. `write` returns false when it could not write
  /// everything. `made`, when given, is the version that `write` copies: when it is large and
  /// the file system lets it, that file itself becomes the staged version under a second name,
  /// and is not copied; the step then owns its descriptor (`made->fd` becomes -1). A version
  /// made in memory that a step stages in memory becomes the staged version as it is.
  ReplaceResult ReplaceFile(const std::filesystem::path& target, std::string_view name,
                            const std::function<bool(OutputFile&)>& write,
                            MadeVersion* made = nullptr,
                            LinkAtTarget links = LinkAtTarget::kFollow);

  /// Whether a step is in progress.
  bool InStep() const { return step_ != nullptr; }
  /// Whether the step in progress is stale (LocksReleased).
  bool StepStale() const;
  /// The number of the step in progress, or of the last one.
  std::uint64_t CurrentStep() const { return stepNumber_; }
  /// How many replacements of a file the run's steps have made (or in a dry run would have
  /// made).
  std::uint64_t ReplacementCount() const { return replacements_; }
  /// Whether step `number` ended without writing anything of it: its end failed, or it was
  /// dropped.
  bool StepFailed(std::uint64_t number) const;

  /// The staged version of `file` that the step in progress (or, in a dry run, an earlier step)
  /// wrote, or nothing.
  std::optional<StagedContent> StagedVersion(const std::filesystem::path& file);
  /// Reads the whole of what a read of `file` sees now into `content`: its staged version, or else
  /// the file (ReadWholeFile); 0 or an errno value.
  int ReadCurrentVersion(const std::filesystem::path& file, std::string& content);
  /// The version of `file` that a read sees now; nothing when it cannot be told. A read outside
  /// a step notes too whether `file` is a link, and to which file (LinkChangedSinceRead).
  std::optional<FileVersion> VersionOf(const std::filesystem::path& file);
  /// Whether `file` became a link, stopped being one, or leads to another file since a read
  /// outside a step last looked at it; after a step that wrote the files, since that step.
  /// ReplaceFile refuses such a file (kNotWritten) until AcceptLink.
  bool LinkChangedSinceRead(const std::filesystem::path& file);
  /// Takes `file` as it is now for what a read saw, so that it may be replaced: the user agreed.
  void AcceptLink(const std::filesystem::path& file);
  /// The version on the disk that the staged version `staged` became when the last step that
  /// replaced files put it in place; nothing for any other.
  std::optional<FileVersion> CommittedVersion(const FileVersion& staged) const;

  /// A number for the view of the files that the step or the FileView in progress takes, new at
  /// each start and end of either; 0 when neither is in progress.
  std::uint64_t CurrentView() const;
  /// Stat of a path as the step or the FileView in progress first saw it (a step once it held
  /// its locks); else Stat itself.
  int StatOnce(const std::filesystem::path& path, FileStatus* status);
  /// Stat of a path as the step or the FileView in progress saw it already, when it did; else
  /// Stat itself, which is not taken for what it first saw: for a test that reads nothing.
  int StatSeen(const std::filesystem::path& path, FileStatus* status);
  /// As StatOnce, of the path itself, asked of the host's own file operations (HostFiles): a
  /// symbolic link is described, not followed (StatLink).
  int HostStatLinkOnce(const std::filesystem::path& path, FileStatus* status);

  /// Creates one of the engine's temporary files, of a name fixed by the program, for reading
  /// and writing, in its folder held open. A file of that name left by an earlier run is removed
  /// first when it is a regular file of the user who runs the program; anything else there makes
  /// the creation fail. In a dry run the file is made where it changes nothing. Within a step the
  /// file is made once and kept open: later creations of it write the same file anew, through
  /// descriptors of its own. Within a step, a version of about `size` bytes, below
  /// kAdoptedVersionSize, is written in memory instead: the file is made (or in a dry run not
  /// even that), and stays empty.
  int CreateScratchFile(const std::filesystem::path& path, OutputFile& out, std::uint64_t size);

  /// The files this run changed, in the order of their first replacement (keepOriginals).
  std::vector<ChangedFile> ChangedFiles();

  /// Finishes or drops the changes that an earlier run left cut off, and removes the staged
  /// versions it left in `folders` and in the folders of its files. `files` are the files the
  /// program names (host paths, links not followed): a journal is looked for beside each and in
  /// `folders`, and obeyed only when every file it names lies inside `folders` or is one of
  /// `files` or the file that a link of theirs leads to, each with a staged version of the
  /// program's form beside it. A change of which a rename was begun is finished, one of which
  /// none was is dropped, in every folder the journal names; a file changed since is left as it
  /// is, and its name, as the program names it, goes to `unfinished`. Returns a message for
  /// standard error for each journal that is ignored, damaged (and dropped), or left unfinished.
  std::vector<std::string> RecoverChanges(const std::vector<std::filesystem::path>& folders,
                                          const std::vector<std::filesystem::path>& files,
                                          std::vector<std::string>* unfinished = nullptr);

  struct Parts;

 private:
  friend class Transaction;
  friend class LocksReleased;
  friend class FileView;

  /// What the step or the FileView in progress saw of the files; null when neither is.
  Snapshot* snapshot();

  Options options_;
  std::unique_ptr<Parts> parts_;
  Transaction::Parts* step_ = nullptr;  ///< the step in progress
  std::uint64_t stepNumber_ = 0;
  std::uint64_t replacements_ = 0;  ///< every replacement that the listener was told of
};

/// The changes of the run in use: those that the program put in use (ScopedChangeRun), else
/// those of a plain run that lasts as long as the process.
ChangeRun& Changes();

/// Puts `run` in use for as long as the object lives, then the previous one again.
class ScopedChangeRun {
 public:
  explicit ScopedChangeRun(ChangeRun& run);
  ~ScopedChangeRun();
  ScopedChangeRun(const ScopedChangeRun&) = delete;
  ScopedChangeRun& operator=(const ScopedChangeRun&) = delete;

 private:
  ChangeRun* previous_;
};

/// The generation of the inode that `file` is now, which tells apart two files that had the same
/// inode number one after the other; nothing where the file system keeps none.
std::optional<std::uint64_t> GenerationOf(const std::filesystem::path& file);

}  // namespace mw
