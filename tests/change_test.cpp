#include "os/change.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "os/filesystem.h"
#include "tests/failing_files.h"
#include "tests/page_testing.h"
#include "tests/testing.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

/// A fresh folder for the files to replace.
class ReplaceFileTest : public ::testing::Test {
 protected:
  /// The names in the folder.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  testing::TempFolder folder_;
};

void WriteTo(const fs::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

ino_t InodeOf(const fs::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 ? status.st_ino : 0;
}

ReplaceResult WriteText(const fs::path& target, const std::string& text) {
  return Changes().ReplaceFile(target, "C:\\CONFIG.SYS",
                               [&](OutputFile& out) { return out.Write(text); });
}

TEST_F(ReplaceFileTest, ReplacesTheFileKeepingItsPermissions) {
  fs::path file = folder_.Write("CONFIG.SYS", "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(WriteText(file, "new"), ReplaceResult::kReplaced);
  EXPECT_EQ(testing::ReadFile(file), "new");
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.SYS"});
}

TEST_F(ReplaceFileTest, CreatesAMissingFile) {
  EXPECT_EQ(WriteText(folder_.path() / "NEW.SYS", "new"), ReplaceResult::kReplaced);
  EXPECT_EQ(folder_.Read("NEW.SYS"), "new");
}

TEST_F(ReplaceFileTest, FollowsSymbolicLinks) {
  fs::path target = folder_.Write("real/CONFIG.SYS", "old");
  fs::create_symlink("real/CONFIG.SYS", folder_.path() / "link1");
  fs::create_symlink(folder_.path() / "link1", folder_.path() / "CONFIG.SYS");
  EXPECT_EQ(WriteText(folder_.path() / "CONFIG.SYS", "new"), ReplaceResult::kReplaced);
  EXPECT_TRUE(fs::is_symlink(folder_.path() / "CONFIG.SYS"));
  EXPECT_TRUE(fs::is_symlink(folder_.path() / "link1"));
  EXPECT_EQ(testing::ReadFile(target), "new");
  EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.SYS", "link1", "real"}));
}

TEST_F(ReplaceFileTest, RefusesAFolder) {
  fs::create_directory(folder_.path() / "DIR");
  EXPECT_EQ(WriteText(folder_.path() / "DIR", "new"), ReplaceResult::kNotCreated);
}

TEST_F(ReplaceFileTest, FolderWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  fs::path file = folder_.Write("ro/CONFIG.SYS", "old");
  fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(WriteText(file, "new"), ReplaceResult::kNotCreated);
  EXPECT_EQ(testing::ReadFile(file), "old");
}

TEST_F(ReplaceFileTest, AWriteProtectedFileIsLeftAloneWhoeverRuns) {
  const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::path file = folder_.Write("CONFIG.SYS", "old");
  fs::create_symlink("CONFIG.SYS", folder_.path() / "LINK.SYS");
  for (fs::perms mode : {readOnly, fs::perms::group_write | fs::perms::others_write}) {
    fs::permissions(file, mode);
    for (const char* name : {"CONFIG.SYS", "LINK.SYS"})
      EXPECT_EQ(WriteText(folder_.path() / name, "new"), ReplaceResult::kNotWritten) << name;
    EXPECT_EQ(fs::status(file).permissions(), mode);
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.SYS", "LINK.SYS"}));
  }
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(testing::ReadFile(file), "old");
  EXPECT_EQ(WriteText(file, "new"), ReplaceResult::kReplaced);
}

/// Deletes a file as asked, but answers as if another program had deleted it just before.
/// Deletes a temporary file as another instance that ends does, at one moment of this one's
/// making its own: right after it first looked at the stale one, or just before it removes it.
class DeletedMeanwhile : public testing::RecordingFileSystem {
 public:
  enum class Moment { kAfterTheLook, kBeforeTheRemoval };
  DeletedMeanwhile(FileSystem& inner, Moment moment)
      : RecordingFileSystem(inner), moment_(moment) {}
  int StatLink(int folder, const std::string& name, FileStatus* status) override {
    int error = RecordingFileSystem::StatLink(folder, name, status);
    if (moment_ == Moment::kAfterTheLook) ::unlinkat(folder, name.c_str(), 0);
    return error;
  }
  int Remove(int folder, const std::string& name) override {
    if (moment_ != Moment::kBeforeTheRemoval) return RecordingFileSystem::Remove(folder, name);
    RecordingFileSystem::Remove(folder, name);
    return ENOENT;
  }

 private:
  Moment moment_;
};

// An instance that ends deletes its temporary files while another may be making its own.
TEST_F(ReplaceFileTest, AStaleTemporaryFileDeletedMeanwhileIsMadeAnew) {
  for (auto moment :
       {DeletedMeanwhile::Moment::kAfterTheLook, DeletedMeanwhile::Moment::kBeforeTheRemoval}) {
    SCOPED_TRACE(static_cast<int>(moment));
    fs::path temp = folder_.Write("~CONFIG.TMP", "stale");
    DeletedMeanwhile files(HostFiles(), moment);
    ScopedFileSystem scoped(files);
    OutputFile out;
    ASSERT_EQ(Changes().CreateScratchFile(temp, out, 0), 0);
    ASSERT_TRUE(out.Write("new"));
    int fd = out.Release();
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(testing::ReadFile(temp), "new");
  }
}

TEST_F(ReplaceFileTest, AFailedStepLeavesTheFileUnchanged) {
  struct Case {
    testing::FileOperation operation;
    int error;
    ReplaceResult result;
  } cases[] = {
      {testing::FileOperation::kStat, EACCES, ReplaceResult::kNotCreated},
      {testing::FileOperation::kCreateNew, EROFS, ReplaceResult::kNotCreated},
      {testing::FileOperation::kSetMode, EPERM, ReplaceResult::kNotWritten},
      {testing::FileOperation::kWrite, ENOSPC, ReplaceResult::kNotWritten},
      {testing::FileOperation::kSync, EIO, ReplaceResult::kNotWritten},
      {testing::FileOperation::kRename, EBUSY, ReplaceResult::kNotWritten},
      {testing::FileOperation::kSyncFolder, EIO, ReplaceResult::kNotWritten},
  };
  fs::path file = folder_.Write("CONFIG.SYS", "old");
  for (const Case& c : cases) {
    testing::FailingFileSystem failing(1, c.error, {c.operation});
    ScopedFileSystem use(failing);
    EXPECT_EQ(WriteText(file, "new"), c.result) << static_cast<int>(c.operation);
    EXPECT_TRUE(failing.failed()) << static_cast<int>(c.operation);
    EXPECT_EQ(testing::ReadFile(file), "old") << static_cast<int>(c.operation);
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.SYS"}) << static_cast<int>(c.operation);
  }
}

TEST_F(ReplaceFileTest, EveryFailurePointLeavesTheOldOrTheNewFile) {
  fs::path file = folder_.path() / "CONFIG.SYS";
  std::string text(3 * kFileBlockSize + 10, 'n');  // several buffers' worth of writes
  for (int failAt = 1;; ++failAt) {
    folder_.Write("CONFIG.SYS", "old");
    testing::FailingFileSystem failing(failAt, EIO);
    ReplaceResult result;
    {
      ScopedFileSystem use(failing);
      result = WriteText(file, text);
    }
    std::string content = testing::ReadFile(file);
    // A failure while comparing the new version with the file only costs the comparison.
    EXPECT_EQ(content, result == ReplaceResult::kReplaced ? text : "old") << failAt;
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.SYS"}) << failAt;
    if (!failing.failed()) break;
    ASSERT_LT(failAt, 100);
  }
}

/// Renames a file of another program's over the staged version once it is flushed, before the
/// step puts it in place.
class StagedNameTaken : public testing::RecordingFileSystem {
 public:
  StagedNameTaken(FileSystem& inner, fs::path intruder)
      : RecordingFileSystem(inner), intruder_(std::move(intruder)) {}
  int Sync(int fd) override {
    int error = RecordingFileSystem::Sync(fd);
    for (const testing::Call& call : calls())
      if (call.kind == testing::FileOperation::kCreateNew && !intruder_.empty()) {
        fs::rename(intruder_, call.path);
        intruder_.clear();
      }
    return error;
  }

 private:
  fs::path intruder_;
};

TEST_F(ReplaceFileTest, AFileRenamedOverTheStagedVersionIsNotPutInPlace) {
  fs::path file = folder_.Write("CONFIG.SYS", "old");
  ino_t inode = InodeOf(file);
  StagedNameTaken files(HostFiles(), folder_.Write("INTRUDER", "DEVICE=EVIL.SYS"));
  {
    ScopedFileSystem use(files);
    EXPECT_EQ(WriteText(file, "new"), ReplaceResult::kNotWritten);
  }
  EXPECT_EQ(testing::ReadFile(file), "old");
  EXPECT_EQ(InodeOf(file), inode);
}

/// Puts a link to a file outside in place of each of the first `swaps` files renamed, between
/// the step's look at it and its rename.
class StagedNameSwapped : public testing::RecordingFileSystem {
 public:
  StagedNameSwapped(FileSystem& inner, fs::path outside, int swaps)
      : RecordingFileSystem(inner), outside_(std::move(outside)), swaps_(swaps) {}
  int Rename(int fromFolder, const std::string& from, int toFolder,
             const std::string& to) override {
    if (swaps_-- > 0) {
      ::unlinkat(fromFolder, from.c_str(), 0);
      EXPECT_EQ(::symlinkat(outside_.c_str(), fromFolder, from.c_str()), 0);
    }
    return RecordingFileSystem::Rename(fromFolder, from, toFolder, to);
  }

 private:
  fs::path outside_;
  int swaps_;
};

// The second swap is of the copy of the old version that the failed step puts back.
TEST_F(ReplaceFileTest, ALinkSwappedInBeforeTheRenameDoesNotBecomeTheFile) {
  for (int swaps : {1, 2}) {
    testing::TempFolder outside;
    fs::path file = folder_.Write("CONFIG.SYS", "old");
    StagedNameSwapped files(HostFiles(), outside.Write("REAL.SYS", "outside"), swaps);
    {
      ScopedFileSystem use(files);
      EXPECT_EQ(WriteText(file, "new"), ReplaceResult::kNotWritten) << swaps;
    }
    EXPECT_FALSE(fs::is_symlink(file)) << swaps;
    EXPECT_EQ(testing::ReadFile(file), "old") << swaps;
    EXPECT_EQ(outside.Read("REAL.SYS"), "outside") << swaps;
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.SYS"}) << swaps;
  }
}

TEST_F(ReplaceFileTest, ALinkPutInPlaceOfTheFileSinceItWasReadIsFollowedOnlyOnceAccepted) {
  testing::TempFolder outside;
  fs::path real = outside.Write("REAL.SYS", "outside");
  fs::path file = folder_.Write("CONFIG.SYS", "old");
  ASSERT_TRUE(Changes().VersionOf(file));  // as a Load looks at it
  fs::remove(file);
  fs::create_symlink(real, file);
  EXPECT_TRUE(Changes().LinkChangedSinceRead(file));
  EXPECT_EQ(WriteText(file, "new"), ReplaceResult::kNotWritten);
  EXPECT_EQ(outside.Read("REAL.SYS"), "outside");
  Changes().AcceptLink(file);
  EXPECT_EQ(WriteText(file, "new"), ReplaceResult::kReplaced);
  EXPECT_EQ(outside.Read("REAL.SYS"), "new");
  EXPECT_TRUE(fs::is_symlink(file));
}

// Another user swaps a link to a file outside for every staged version it sees, in a loop, while
// the file is saved again and again: the file outside is never written, a save that reports
// success leaves the file it wrote, and a link that stays in the file's place is not followed.
TEST_F(ReplaceFileTest, ASwapperLoopNeverWritesOutside) {
  testing::TempFolder outside;
  fs::path real = outside.Write("REAL.SYS", "outside");
  fs::path file = folder_.Write("CONFIG.SYS", "old");
  ASSERT_TRUE(Changes().VersionOf(file));  // as a Load looks at it
  std::atomic<bool> done = false;
  std::thread swapper([&] {
    for (int n = 0; !done; ++n)
      for (const std::string& name : FolderNames(folder_.path()))
        if (name.starts_with(".CONFIG.SYS.new-")) {
          fs::path planted = folder_.path() / ("planted-" + std::to_string(n));
          std::error_code error;
          fs::create_symlink(real, planted, error);
          if (!error) ::rename(planted.c_str(), (folder_.path() / name).c_str());
          fs::remove(planted, error);
        }
  });
  for (int i = 0; i < 300; ++i) {
    std::string text = "new " + std::to_string(i);
    if (WriteText(file, text) == ReplaceResult::kReplaced) {
      EXPECT_FALSE(fs::is_symlink(file)) << i;
      EXPECT_EQ(testing::ReadFile(file), text) << i;
    }
    ASSERT_EQ(testing::ReadFile(real), "outside") << i;
  }
  done = true;
  swapper.join();
  EXPECT_EQ(outside.Read("REAL.SYS"), "outside");
}

/// Within a step every read sees what the step staged; the file changes when the step ends. A
/// small file's versions are staged in memory, a large one's beside it on the disk, where a file
/// costs no memory.
TEST_F(ReplaceFileTest, AStepStagesItsVersionsUntilItEnds) {
  for (bool large : {false, true}) {
    // A large file's first line is long enough that every version is large.
    const std::string head = large ? std::string(kAdoptedVersionSize, 'x') + "\r\n" : "";
    fs::path file = folder_.Write("CONFIG.SYS", head + "old\r\n");
    std::vector<std::string> replaced;
    Changes().SetReplacementListener([&](const std::string& name) { replaced.push_back(name); });
    Transaction step({folder_.path()});
    // Each shorter than the one before: the third is written over the first.
    for (const char* text : {"the first\r\nversion\r\n", "second\r\n", "3rd\r\n"})
      EXPECT_EQ(WriteText(file, head + text), ReplaceResult::kReplaced);
    LineReader reader;
    ASSERT_EQ(reader.Open(file), 0);
    std::string line;
    EXPECT_TRUE(reader.Next(line));
    if (large) {
      EXPECT_EQ(line.size(), kAdoptedVersionSize);
      EXPECT_TRUE(reader.Next(line));
    }
    EXPECT_EQ(line, "3rd");
    EXPECT_FALSE(reader.Next(line));
    EXPECT_EQ(testing::ReadFile(file), head + "old\r\n");
    // On the disk: the file, its staged version and the one before it, which the next rewrite
    // writes anew.
    EXPECT_EQ(Names().size(), large ? 3u : 1u) << large;
    EXPECT_EQ(step.Commit(), std::nullopt);
    Changes().SetReplacementListener(nullptr);
    EXPECT_EQ(testing::ReadFile(file), head + "3rd\r\n");
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.SYS"});
    EXPECT_EQ(replaced, std::vector<std::string>{"C:\\CONFIG.SYS"});
  }
}

/// The two files a step replaces, "A" and "B", written "old" before it and "new" by it.
class TwoFileStepTest : public ReplaceFileTest {
 protected:
  void SetUp() override {
    folder_.Write("A", "old A");
    folder_.Write("B", "old B");
  }
  /// The files of the step in `folder`, as the program would name them.
  static std::vector<fs::path> Files(const fs::path& folder) {
    return {folder / "A", folder / "B"};
  }
  /// Runs the step; the failure of its end, if any.
  std::optional<ChangeFailure> Step() {
    Transaction step({folder_.path()});
    for (const char* name : {"A", "B"})
      Changes().ReplaceFile(folder_.path() / name, name,
                            [&](OutputFile& out) { return out.Write(std::string("new ") + name); });
    return step.Commit();
  }
  /// "old" or "new" when both files are that version; otherwise what each holds.
  std::string Versions() const {
    std::string a = folder_.Read("A"), b = folder_.Read("B");
    if (a == "old A" && b == "old B") return "old";
    if (a == "new A" && b == "new B") return "new";
    return a + " / " + b;
  }
};

TEST_F(TwoFileStepTest, AFailureAtTheEndLeavesBothFilesOld) {
  const testing::FileOperation kinds[] = {
      testing::FileOperation::kSync, testing::FileOperation::kCreateNew,
      testing::FileOperation::kWrite, testing::FileOperation::kRename,
      testing::FileOperation::kSyncFolder};
  for (testing::FileOperation kind : kinds) {
    for (int failAt = 1;; ++failAt) {
      SetUp();
      testing::FailingFileSystem failing(failAt, EIO, {kind});
      std::optional<ChangeFailure> failure;
      {
        ScopedFileSystem use(failing);
        failure = Step();
      }
      std::string where = std::to_string(static_cast<int>(kind)) + " " + std::to_string(failAt);
      if (!failing.failed()) {
        EXPECT_EQ(Versions(), "new") << where;
        break;
      }
      // A failure while staging is the engine's to report; only the end of the step fails here.
      if (failure) {
        EXPECT_EQ(failure->error, EIO) << where;
        EXPECT_EQ(Versions(), "old") << where;
      }
      EXPECT_EQ(Names(), (std::set<std::string>{"A", "B"})) << where;
    }
  }
}

/// Killed at any call of the file system while the step ends, and started again, the two files
/// are both old or both new, and nothing of the step is left.
TEST_F(TwoFileStepTest, KilledAtAnyCallAndStartedAgainBothFilesAgree) {
  /// Ends the process at its `killAt`th call that writes, flushes, renames or removes.
  class KillingFileSystem : public testing::FailingFileSystem {
   public:
    explicit KillingFileSystem(int killAt) : FailingFileSystem(0, 0), killAt_(killAt) {}
    int Rename(int fromFolder, const std::string& from, int toFolder,
               const std::string& to) override {
      return Check() ? FailingFileSystem::Rename(fromFolder, from, toFolder, to) : 0;
    }
    int Sync(int fd) override { return Check() ? FailingFileSystem::Sync(fd) : 0; }
    int SyncFolder(int folder) override {
      return Check() ? FailingFileSystem::SyncFolder(folder) : 0;
    }
    int Remove(int folder, const std::string& name) override {
      return Check() ? FailingFileSystem::Remove(folder, name) : 0;
    }
    int Write(int fd, const char* data, std::size_t size) override {
      return Check() ? FailingFileSystem::Write(fd, data, size) : 0;
    }

   private:
    bool Check() {
      if (++calls_ == killAt_) ::_exit(0);
      return true;
    }
    int killAt_;
    int calls_ = 0;
  };
  // Each file as it is, or each a link into a folder of its own, where its staged versions go.
  for (bool linked : {false, true}) {
    std::set<std::string> seen;
    for (int killAt = 1; killAt < 100; ++killAt) {
      SetUp();
      if (linked) {
        for (const char* name : {"A", "B"}) {
          fs::path real =
              folder_.Write(std::string("sub") + name + "/REAL", "old " + std::string(name));
          fs::remove(folder_.path() / name);
          fs::create_symlink(real, folder_.path() / name);
        }
      }
      pid_t child = ::fork();
      if (child == 0) {
        KillingFileSystem killing(killAt);
        ScopedFileSystem use(killing);
        Step();
        ::_exit(1);
      }
      int status = 0;
      ::waitpid(child, &status, 0);
      std::string where = std::to_string(linked) + " " + std::to_string(killAt);
      // A record cut short is dropped with a note; none is ignored for not matching.
      for (const std::string& message :
           Changes().RecoverChanges({folder_.path()}, Files(folder_.path())))
        EXPECT_TRUE(message.starts_with("dropped the damaged record")) << where << ": " << message;
      std::string versions = Versions();
      seen.insert(versions);
      EXPECT_TRUE(versions == "old" || versions == "new") << where << ": " << versions;
      if (linked) {
        EXPECT_EQ(Names(), (std::set<std::string>{"A", "B", "subA", "subB"})) << where;
        for (const char* sub : {"subA", "subB"})
          EXPECT_EQ(
              std::distance(fs::directory_iterator(folder_.path() / sub), fs::directory_iterator()),
              1)
              << where << " " << sub;
        fs::remove_all(folder_.path() / "subA");
        fs::remove_all(folder_.path() / "subB");
        fs::remove(folder_.path() / "A");
        fs::remove(folder_.path() / "B");
      } else {
        EXPECT_EQ(Names(), (std::set<std::string>{"A", "B"})) << where;
      }
      if (WEXITSTATUS(status) == 1) break;
    }
    EXPECT_EQ(seen, (std::set<std::string>{"old", "new"})) << linked;
  }
}

/// A record of an interrupted change as the program writes it: `body` after its header, then its
/// checksum, plus `checksumError`.
std::string RecordText(const std::string& body, std::uint64_t checksumError = 0) {
  std::string text = "marrowind change\n" + body;
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return text + "end " + std::to_string(hash + checksumError) + "\n";
}

/// The identity, size and time of the file at `path`, as a record holds them.
std::string VersionText(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return std::to_string(status.st_dev) + " " + std::to_string(status.st_ino) + " " +
         std::to_string(status.st_size) + " " +
         std::to_string(status.st_mtim.tv_sec * 1'000'000'000ll + status.st_mtim.tv_nsec) + " ";
}

/// The record's entry that names `staged`, as it is now, as the new version of `file`, as it is
/// now; the file is named `name`, by default its own name.
std::string RecordEntry(const fs::path& staged, const fs::path& file, std::string name = "") {
  if (name.empty()) name = file.filename().string();
  return VersionText(staged) + (fs::exists(file) ? "1 " : "0 ") + VersionText(file) +
         std::to_string(staged.string().size()) + " " + std::to_string(file.string().size()) + " " +
         std::to_string(name.size()) + "\n" + staged.string() + file.string() + name + "\n";
}

/// The new versions of A and B staged, and B's renamed already, as a step cut off after its
/// first rename leaves them; the entry of B in its record, as the program writes it.
std::string BRenamed(const testing::TempFolder& folder) {
  fs::path stagedB = folder.Write(".B.new-1-2", "new B");
  std::string entry = RecordEntry(stagedB, folder.path() / "B");
  fs::rename(stagedB, folder.path() / "B");
  return entry;
}

TEST_F(TwoFileStepTest, ARecordOfARenameBegunIsFinished) {
  fs::path staged = folder_.Write(".A.new-1-1", "new A");
  std::string entryA = RecordEntry(staged, folder_.path() / "A");
  folder_.Write(".A.change-1-0", RecordText("2\n" + entryA + BRenamed(folder_)));
  EXPECT_EQ(Changes().RecoverChanges({folder_.path()}, Files(folder_.path())),
            std::vector<std::string>());
  EXPECT_EQ(Versions(), "new");
  EXPECT_EQ(Names(), (std::set<std::string>{"A", "B"}));
}

TEST_F(TwoFileStepTest, ARecordOfNoRenameBegunIsDropped) {
  std::string body = "2\n";
  for (const char* name : {"A", "B"}) {
    fs::path staged = folder_.Write("." + std::string(name) + ".new-1-1", "new");
    body += RecordEntry(staged, folder_.path() / name);
  }
  folder_.Write(".A.change-1-0", RecordText(body));
  EXPECT_EQ(Changes().RecoverChanges({folder_.path()}, Files(folder_.path())),
            std::vector<std::string>());
  EXPECT_EQ(Versions(), "old");
  EXPECT_EQ(Names(), (std::set<std::string>{"A", "B"}));
}

TEST_F(TwoFileStepTest, ADamagedRecordIsDroppedWithAMessage) {
  const fs::path record = folder_.path() / ".A.change-1-0";
  enum Damage { kCutShort, kEmpty, kWrongChecksum };
  for (Damage damage : {kCutShort, kEmpty, kWrongChecksum}) {
    SetUp();
    fs::path staged = folder_.Write(".A.new-1-1", "new A");
    std::string entryA = RecordEntry(staged, folder_.path() / "A");
    std::string body = "2\n" + entryA + BRenamed(folder_);
    std::string content = damage == kCutShort ? RecordText(body).substr(0, body.size() / 2)
                          : damage == kEmpty  ? ""
                                              : RecordText(body, 1);
    folder_.Write(record.filename(), content);
    EXPECT_EQ(Changes().RecoverChanges({folder_.path()}, Files(folder_.path())),
              std::vector<std::string>{"dropped the damaged record of an interrupted change: " +
                                       record.string()})
        << damage;
    EXPECT_EQ(folder_.Read("A"), "old A") << damage;
    EXPECT_EQ(Names(), (std::set<std::string>{"A", "B"})) << damage;
  }
}

// A record is read only as a file of the program's own in the folder: a link put in its place,
// even to a record that would be obeyed, leads nowhere.
TEST_F(TwoFileStepTest, ARecordThatIsALinkIsNotRead) {
  testing::TempFolder outside;
  fs::path staged = folder_.Write(".A.new-1-1", "new A");
  const fs::path real = outside.Write(
      "record", RecordText("2\n" + RecordEntry(staged, folder_.path() / "A") + BRenamed(folder_)));
  fs::create_symlink(real, folder_.path() / ".A.change-1-0");
  EXPECT_EQ(Changes().RecoverChanges({folder_.path()}, Files(folder_.path())),
            std::vector<std::string>());
  EXPECT_EQ(folder_.Read("A"), "old A");
  EXPECT_TRUE(fs::exists(real));
}

// A record is obeyed only when it names files inside the run's folders and staged versions of
// the program's names beside them, as they were.
TEST_F(TwoFileStepTest, APlantedRecordMovesNoFile) {
  testing::TempFolder outside, otherDrive;
  otherDrive.Write("A", "other A");
  const fs::path real = outside.path() / "REAL.SYS";
  const fs::path a = folder_.path() / "A";
  const fs::path up = folder_.path() / ".." / outside.path().filename();
  struct Case {
    const char* what;
    fs::path staged, file;
    std::string message;
  } cases[] = {
      {"a file outside the drive", outside.path() / ".REAL.SYS.new-1-1", real,
       real.string() + " is not a file of this run"},
      {"a file of another drive", otherDrive.path() / ".A.new-1-1", otherDrive.path() / "A",
       (otherDrive.path() / "A").string() + " is not a file of this run"},
      {"a path through ..", up / ".REAL.SYS.new-1-1", up / "REAL.SYS",
       (up / "REAL.SYS").string() + " is not a file of this run"},
      {"a relative path", fs::relative(outside.path() / ".REAL.SYS.new-1-1"), fs::relative(real),
       fs::relative(real).string() + " is not a file of this run"},
      {"a staged name not of the program's form", folder_.path() / "B", a,
       a.string() + " is not a file of this run"},
      {"the staged name of another file", folder_.path() / ".B.new-1-1", a,
       a.string() + " is not a file of this run"},
      {"a staged version that is not the one recorded", folder_.path() / ".A.new-1-1", a,
       (folder_.path() / ".A.new-1-1").string() + " is not as the change left it"},
  };
  const fs::path record = folder_.path() / ".A.change-1-0";
  for (const Case& c : cases) {
    SetUp();
    outside.Write("REAL.SYS", "outside");
    if (c.staged != folder_.path() / "B") WriteTo(c.staged, "planted");
    std::string entry = RecordEntry(c.staged, c.file);
    if (c.staged == folder_.path() / ".A.new-1-1") WriteTo(c.staged, "other");
    folder_.Write(record.filename(), RecordText("2\n" + entry + BRenamed(folder_)));
    EXPECT_EQ(Changes().RecoverChanges({folder_.path()}, Files(folder_.path())),
              std::vector<std::string>{"ignored the record of an interrupted change " +
                                       record.string() + ": " + c.message})
        << c.what;
    EXPECT_EQ(outside.Read("REAL.SYS"), "outside") << c.what;
    EXPECT_EQ(otherDrive.Read("A"), "other A") << c.what;
    EXPECT_EQ(folder_.Read("A"), "old A") << c.what;
    EXPECT_FALSE(fs::exists(record)) << c.what;
  }
}

// An edit made after the crash is not overwritten: the change is not finished for its file.
TEST_F(TwoFileStepTest, AFileChangedAfterTheCutIsLeftAsItIsAndNamed) {
  const fs::path record = folder_.path() / ".A.change-1-0";
  for (bool renamedA : {false, true}) {
    SetUp();
    fs::path stagedA = folder_.Write(".A.new-1-1", "new A");
    fs::path stagedB = folder_.Write(".B.new-1-2", "new B");
    folder_.Write(record.filename(), RecordText("2\n" + RecordEntry(stagedA, folder_.path() / "A") +
                                                RecordEntry(stagedB, folder_.path() / "B")));
    if (renamedA) fs::rename(stagedA, folder_.path() / "A");
    std::ofstream(folder_.path() / "A", std::ios::app) << " edited";
    std::vector<std::string> unfinished;
    EXPECT_EQ(Changes().RecoverChanges({folder_.path()}, Files(folder_.path()), &unfinished),
              std::vector<std::string>{"left A as it is, which was changed after the change " +
                                       record.string() + " was cut off"})
        << renamedA;
    EXPECT_EQ(unfinished, std::vector<std::string>{"A"}) << renamedA;
    // The change is finished for B when it was begun, else dropped.
    EXPECT_EQ(Versions(), renamedA ? "new A edited / new B" : "old A edited / old B");
    EXPECT_EQ(Names(), (std::set<std::string>{"A", "B"})) << renamedA;
  }
}

TEST(RecoveryTest, TheStartSaysWhichFileItLeftUnfinished) {
  testing::TempFolder drive;
  testing::CopySampleBootDrive(drive);
  fs::path config = drive.path() / "CONFIG.SYS", autoexec = drive.path() / "AUTOEXEC.BAT";
  fs::path stagedConfig = drive.Write(".CONFIG.SYS.new-1-1", "REM new\r\n");
  fs::path stagedAutoexec = drive.Write(".AUTOEXEC.BAT.new-1-2", "REM new\r\n");
  drive.Write(".CONFIG.SYS.change-1-0",
              RecordText("2\n" + RecordEntry(stagedConfig, config, "C:\\CONFIG.SYS") +
                         RecordEntry(stagedAutoexec, autoexec, "C:\\AUTOEXEC.BAT")));
  fs::rename(stagedConfig, config);
  std::ofstream(config, std::ios::app) << "REM edited\r\n";
  testing::RunResult result = testing::RunScript(drive, "");
  const std::string text =
      "A Save that was cut off was not finished for C:\\CONFIG.SYS, which was changed since. The "
      "file was left as it is.";
  EXPECT_EQ(result.output, "box\tWarning\t" + text + "\tok\n");
  EXPECT_NE(result.errors.find("marrowind: left C:\\CONFIG.SYS as it is"), std::string::npos)
      << result.errors;
  EXPECT_EQ(drive.Read("CONFIG.SYS"), "REM new\r\nREM edited\r\n");
  EXPECT_EQ(drive.Read("AUTOEXEC.BAT"), "REM new\r\n");
}

// What is under a staged name's form but is no file of the program's own stays where it is.
TEST_F(TwoFileStepTest, ALinkOrAnotherUsersFileUnderAStagedNameSurvivesTheStart) {
  fs::path outside = folder_.Write("outside/REAL.SYS", "outside");
  fs::create_symlink(outside, folder_.path() / ".A.new-1-1");
  std::set<std::string> names = {"A", "B", "outside", ".A.new-1-1"};
  if (::geteuid() == 0) {
    fs::path other = folder_.Write(".B.new-1-2", "another user's");
    ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
    names.insert(".B.new-1-2");
  }
  EXPECT_EQ(Changes().RecoverChanges({folder_.path()}, Files(folder_.path())),
            std::vector<std::string>());
  EXPECT_EQ(Names(), names);
  EXPECT_TRUE(fs::is_symlink(folder_.path() / ".A.new-1-1"));
  EXPECT_EQ(testing::ReadFile(outside), "outside");
}

// The put-back after a failed rename fails too: the record and the staged versions it names stay,
// and the next start finishes the change.
TEST_F(TwoFileStepTest, WhenEveryRenameFromTheSecondOnFailsTheNextStartFinishesTheChange) {
  // The files of the user who runs it, and when root runs it, another user's files, which their
  // staged versions belong to as well.
  for (bool othersFiles : {false, ::geteuid() == 0}) {
    SetUp();
    for (const char* name : {"A", "B"}) {
      if (othersFiles) {
        ASSERT_EQ(::chown((folder_.path() / name).c_str(), 65534, 65534), 0);
      }
    }
    testing::FailingFileSystem failing(2, EIO, {testing::FileOperation::kRename});
    failing.FailFromThenOn();
    std::optional<ChangeFailure> failure;
    {
      ScopedFileSystem use(failing);
      failure = Step();
    }
    ASSERT_TRUE(failure) << othersFiles;
    EXPECT_EQ(failure->file, "B");
    EXPECT_EQ(failure->error, EIO);
    EXPECT_EQ(Versions(), "new A / old B") << othersFiles;
    EXPECT_EQ(Changes().RecoverChanges({folder_.path()}, Files(folder_.path())),
              std::vector<std::string>())
        << othersFiles;
    EXPECT_EQ(Versions(), "new") << othersFiles;
    EXPECT_EQ(Names(), (std::set<std::string>{"A", "B"})) << othersFiles;
  }
}

TEST_F(TwoFileStepTest, AChangeInAFolderNamedThroughALinkIsFinishedAtTheNextStart) {
  const fs::path link = folder_.path().string() + "-link";
  fs::create_directory_symlink(folder_.path(), link);
  testing::FailingFileSystem failing(2, EIO, {testing::FileOperation::kRename});
  failing.FailFromThenOn();
  {
    ScopedFileSystem use(failing);
    Transaction step({link});
    for (const char* name : {"A", "B"})
      Changes().ReplaceFile(link / name, name,
                            [&](OutputFile& out) { return out.Write(std::string("new ") + name); });
    EXPECT_TRUE(step.Commit());
  }
  EXPECT_EQ(Versions(), "new A / old B");
  EXPECT_EQ(Changes().RecoverChanges({link}, Files(link)), std::vector<std::string>());
  EXPECT_EQ(Versions(), "new");
  EXPECT_EQ(Names(), (std::set<std::string>{"A", "B"}));
  fs::remove(link);
}

// A file the program names may be a link out of the drive: the record beside the drive's files
// names its target, and the next start finishes the whole change there too, once the program
// names that file again; a target outside that no file of the program's leads to is no file of
// the run.
TEST_F(TwoFileStepTest, AChangeThroughALinkOutOfTheDriveIsFinishedOnlyForAFileTheProgramNames) {
  for (bool named : {true, false}) {
    SetUp();
    testing::TempFolder outside;
    const fs::path real = outside.Write("REAL.A", "old A");
    fs::remove(folder_.path() / "A");
    fs::create_symlink(real, folder_.path() / "A");
    testing::FailingFileSystem failing(2, EIO, {testing::FileOperation::kRename});
    failing.FailFromThenOn();
    {
      ScopedFileSystem use(failing);
      EXPECT_TRUE(Step()) << named;
    }
    ASSERT_EQ(Versions(), "new A / old B") << named;
    std::vector<fs::path> files = {folder_.path() / "B"};
    if (named) files.push_back(folder_.path() / "A");
    const std::vector<std::string> messages = Changes().RecoverChanges({folder_.path()}, files);
    if (named) {
      EXPECT_EQ(messages, std::vector<std::string>()) << named;
      EXPECT_EQ(Versions(), "new") << named;
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(real.string() + " is not a file of this run"), std::string::npos)
          << messages[0];
      EXPECT_EQ(Versions(), "new A / old B") << named;
    }
    EXPECT_TRUE(fs::is_symlink(folder_.path() / "A")) << named;
    EXPECT_EQ(Names(), (std::set<std::string>{"A", "B"})) << named;
    std::set<std::string> outsideNames;
    for (const auto& entry : fs::directory_iterator(outside.path()))
      outsideNames.insert(entry.path().filename().string());
    if (named) {
      EXPECT_EQ(outsideNames, std::set<std::string>{"REAL.A"});
    }
  }
}

// Another user swaps a link to a file outside for every name the program makes beside the two
// files (staged versions, the record, the copies a put-back makes), in a loop, while the two are
// saved again and again: the file outside is never written, and once started again the two files
// agree.
TEST_F(TwoFileStepTest, ASwapperLoopAtEveryNameOfATwoFileStepNeverWritesOutside) {
  testing::TempFolder outside;
  const fs::path real = outside.Write("REAL.SYS", "outside");
  std::atomic<bool> done = false;
  std::thread swapper([&] {
    for (int n = 0; !done; ++n)
      for (const std::string& name : FolderNames(folder_.path()))
        if (name.starts_with(".A.") || name.starts_with(".B.")) {
          fs::path planted = folder_.path() / ("planted-" + std::to_string(n));
          std::error_code error;
          fs::create_symlink(real, planted, error);
          if (!error) ::rename(planted.c_str(), (folder_.path() / name).c_str());
          fs::remove(planted, error);
        }
  });
  for (int i = 0; i < 200; ++i) {
    SetUp();
    Step();
    Changes().RecoverChanges({folder_.path()}, Files(folder_.path()));
    const std::string versions = Versions();
    EXPECT_TRUE(versions == "old" || versions == "new") << i << ": " << versions;
    ASSERT_EQ(testing::ReadFile(real), "outside") << i;
    for (const char* name : {"A", "B"}) EXPECT_FALSE(fs::is_symlink(folder_.path() / name)) << i;
  }
  done = true;
  swapper.join();
}

/// The names that the program's next files beside `file` get, `count` of them: the program
/// numbers the names it makes in one run.
std::vector<fs::path> NextNamesBeside(const fs::path& file, int count) {
  fs::path scratch = file.parent_path() / "SCRATCH";
  testing::RecordingFileSystem recording(HostFiles());
  {
    ScopedFileSystem use(recording);
    WriteText(scratch, "scratch");
  }
  fs::remove(scratch);
  std::string made;
  for (const testing::Call& call : recording.calls())
    if (call.kind == testing::FileOperation::kCreateNew) made = call.path.filename().string();
  std::size_t pid = made.find(".new-") + 5, number = made.rfind('-') + 1;
  std::vector<fs::path> names;
  for (int i = 1; i <= count; ++i)
    names.push_back(file.parent_path() /
                    ("." + file.filename().string() + ".new-" + made.substr(pid, number - pid) +
                     std::to_string(std::stoi(made.substr(number)) + i)));
  return names;
}

TEST_F(TwoFileStepTest, HardLinksPlantedAtTheStagedNamesLeaveTheirFileUntouched) {
  fs::path outside = folder_.Write("outside/REAL.SYS", "outside");
  std::vector<fs::path> planted = NextNamesBeside(folder_.path() / "A", 8);
  for (const fs::path& name : NextNamesBeside(folder_.path() / "B", 8)) planted.push_back(name);
  for (const fs::path& name : planted) fs::create_hard_link(outside, name);
  EXPECT_EQ(Step(), std::nullopt);
  EXPECT_EQ(Versions(), "new");
  EXPECT_EQ(testing::ReadFile(outside), "outside");
  EXPECT_EQ(fs::hard_link_count(outside), planted.size() + 1);
}

}  // namespace
}  // namespace mw
