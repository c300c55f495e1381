// A step of the user's as one change of the files, through the whole program on the sample boot
// drive: one replacement per file, none when nothing changed, one error box when the end of the
// step cannot be written, the write events, --dry-run and --diff.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/entries.h"
#include "os/drivemap.h"
#include "os/filesystem.h"
#include "pages/shell/ids.h"
#include "pages/startup/ids.h"
#include "pages/system/ids.h"
#include "pages/system/system_page.h"
#include "resources/ids.h"
#include "script/program.h"
#include "script/scriptrunner.h"
#include "tests/failing_files.h"
#include "tests/page_testing.h"
#include "tests/testing.h"

namespace mw {
namespace {

namespace fs = std::filesystem;
using testing::RunResult;
using testing::TempFolder;

/// Changes statements of CONFIG.SYS on three pages and of AUTOEXEC.BAT on one, then saves.
constexpr const char* kSave =
    "page System\ntext 3 40\npage Task Settings\ntext 3 5\npage FAT Cache\ntext 5 512\n"
    "page DOS Settings\ntext 4 $p$g$g\nmain 990\n";

/// Every file in a folder and its content, names and bytes; with `profile` false, all but the
/// profile, which the shutdown stores in a step of its own.
std::map<std::string, std::string> Tree(const fs::path& folder, bool profile = true) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    tree[fs::relative(entry.path(), folder).string()] =
        entry.is_regular_file() ? testing::ReadFile(entry.path()) : "<folder>";
  if (!profile) tree.erase("MW.INI");
  return tree;
}

/// The identity and time of a file, to tell whether it was replaced or written.
std::pair<ino_t, std::int64_t> Identity(const fs::path& file) {
  struct stat status {};
  ::stat(file.c_str(), &status);
  return {status.st_ino, status.st_mtim.tv_sec * 1'000'000'000ll + status.st_mtim.tv_nsec};
}

/// The sample boot drive with the comments dialog off.
class SaveStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::CopySampleBootDrive(drive_);
    drive_.Write("MW.INI", "[MW]\r\nEnable Comments=0\r\n");
  }
  RunResult Run(const std::string& script, const std::vector<std::string>& options = {}) {
    return testing::RunScript(drive_, script, options);
  }
  /// What the folder holds but for the files of our own made beside the files.
  std::string Profile() const { return (drive_.path() / "MW.INI").string(); }

  TempFolder drive_;
};

TEST_F(SaveStepTest, EachFileIsReplacedOnceAtTheEndOfTheSave) {
  RunResult result = Run(kSave);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.writes, "write\tC:\\CONFIG.SYS\nwrite\tC:\\AUTOEXEC.BAT\n");
  EXPECT_NE(drive_.Read("CONFIG.SYS"), testing::SampleFile("CONFIG.SYS"));
  EXPECT_NE(drive_.Read("AUTOEXEC.BAT"), testing::SampleFile("AUTOEXEC.BAT"));
  std::map<std::string, std::string> tree = Tree(drive_.path());
  for (const auto& [name, content] : tree) EXPECT_NE(name[0], '.') << name;
}

// An I/O error on any look at the files, during the Load or the Save, is shown to the user and
// fails the run: no edit is lost without a word.
TEST(FileErrorTest, AReadErrorDuringALoadOrASaveNeverLosesAnEditSilently) {
  const std::pair<const char*, const char*> kEdits[] = {{"CONFIG.SYS", "\nBUFFERS=40\r"},
                                                        {"CONFIG.SYS", "\nMAXWAIT=5\r"},
                                                        {"CONFIG.SYS", "\nDISKCACHE=512,"},
                                                        {"AUTOEXEC.BAT", "\nPROMPT $p$g$g\r"}};
  std::set<std::string> unread;
  for (int call = 1;; ++call) {
    TempFolder drive;
    testing::CopySampleBootDrive(drive);
    drive.Write("MW.INI", "[MW]\r\nEnable Comments=0\r\n");
    testing::FailingFileSystem failing(call, EIO);
    RunResult result;
    {
      ScopedFileSystem use(failing);
      result = testing::RunScript(drive, kSave);
    }
    // A failed run showed the user an error box: what was not written, or what was not read.
    if (failing.failed() && result.status != 0) {
      EXPECT_EQ(testing::StatusForBoxes(result), 1) << "call " << call << ": " << result.errors;
      for (const char* file : {"CONFIG.SYS", "AUTOEXEC.BAT"})
        if (const std::string box = std::string("box\tError\tUnable to read C:\\") + file + ": " +
                                    std::strerror(EIO) + ".\tok\n";
            result.output.find(box) != std::string::npos)
          unread.insert(file);
      continue;
    }
    EXPECT_EQ(result.status, 0) << result.errors;
    for (const auto& [file, edit] : kEdits)
      EXPECT_NE(drive.Read(file).find(edit), std::string::npos)
          << "call " << call << " lost " << edit << " silently: " << result.output;
    if (!failing.failed()) break;
  }
  // A look at either file that fails while the pages load it or a Save looks it up says so.
  EXPECT_EQ(unread, (std::set<std::string>{"AUTOEXEC.BAT", "CONFIG.SYS"}));
}

TEST_F(SaveStepTest, ASaveThatChangesNothingWritesNothing) {
  // The profile is as a Save leaves it, so that only the two files could change.
  Run("main 990\n");
  auto config = Identity(drive_.path() / "CONFIG.SYS");
  auto autoexec = Identity(drive_.path() / "AUTOEXEC.BAT");
  auto profile = Identity(drive_.path() / "MW.INI");
  RunResult result = Run("main 990\npage System\nmain 990\n");
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.writes, "");
  EXPECT_EQ(Identity(drive_.path() / "CONFIG.SYS"), config);
  EXPECT_EQ(Identity(drive_.path() / "AUTOEXEC.BAT"), autoexec);
  EXPECT_EQ(Identity(drive_.path() / "MW.INI"), profile);
}

// Root saving a user's files gives them back to the user: their owner, group and mode stay.
TEST_F(SaveStepTest, ASaveByRootKeepsTheOwnerGroupAndModeOfEachFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  const char* files[] = {"CONFIG.SYS", "AUTOEXEC.BAT", "MW.INI"};
  for (const char* name : files) {
    fs::path file = drive_.path() / name;
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0) << name;
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0) << name;
  }
  // A Save, the settings saved with the comments dialog on.
  RunResult result = Run(std::string(kSave) + "page User Settings\nclick 11\nclick 10\n");
  EXPECT_EQ(result.writes,
            "write\tC:\\CONFIG.SYS\nwrite\tC:\\AUTOEXEC.BAT\nwrite\t" + Profile() + "\n");
  for (const char* name : files) {
    struct stat status {};
    ASSERT_EQ(::stat((drive_.path() / name).c_str(), &status), 0) << name;
    EXPECT_EQ(status.st_uid, 65534u) << name;
    EXPECT_EQ(status.st_gid, 65534u) << name;
    EXPECT_EQ(status.st_mode & 07777, 0640u) << name;
  }
}

TEST_F(SaveStepTest, AnEndThatCannotBeWrittenWritesNothingAndASecondSaveCan) {
  struct Case {
    testing::FileOperation operation;
    int failAt;
    int error;
    std::string file;
  } cases[] = {
      {testing::FileOperation::kSync, 1, ENOSPC, "C:\\CONFIG.SYS"},
      {testing::FileOperation::kSync, 2, EIO, "C:\\AUTOEXEC.BAT"},
      {testing::FileOperation::kRename, 1, EACCES, "C:\\CONFIG.SYS"},
      {testing::FileOperation::kRename, 2, EROFS, "C:\\AUTOEXEC.BAT"},
      {testing::FileOperation::kSyncFolder, 2, EIO, "C:\\CONFIG.SYS"},
  };
  const std::map<std::string, std::string> before = Tree(drive_.path(), false);
  for (const Case& c : cases) {
    std::string where = c.file + " " + std::to_string(c.failAt);
    drive_.Write("MW.INI", "[MW]\r\nEnable Comments=1\r\n");
    testing::FailingFileSystem failing(c.failAt, c.error, {c.operation});
    RunResult result;
    {
      ScopedFileSystem use(failing);
      result = Run(std::string(kSave) + "page System\ndump\n");
    }
    EXPECT_TRUE(failing.failed()) << where;
    // No Refresh and no comments dialog follow; the page still shows what was typed.
    std::string box = "box\tError\tUnable to save " + c.file + ": " + std::strerror(c.error) +
                      ". Nothing of this change was written.\tok\n";
    EXPECT_TRUE(result.output.starts_with(box + "control\t")) << where << result.output;
    EXPECT_NE(result.output.find("control\t3\tentry\tenabled\t-\t40\n"), std::string::npos)
        << where;
    EXPECT_EQ(result.writes, "") << where;
    EXPECT_TRUE(Tree(drive_.path(), false) == before) << where;
  }
  // Within one run: the failed Save, then a second one that writes what the pages show.
  drive_.Write("MW.INI", "[MW]\r\nEnable Comments=0\r\n");
  testing::FailingFileSystem failing(1, ENOSPC, {testing::FileOperation::kRename});
  ScopedFileSystem use(failing);
  RunResult result = Run(std::string(kSave) + "main 990\n");
  EXPECT_EQ(result.writes, "write\tC:\\CONFIG.SYS\nwrite\tC:\\AUTOEXEC.BAT\n");
  EXPECT_NE(drive_.Read("CONFIG.SYS").find("BUFFERS=40\r\n"), std::string::npos);
  EXPECT_NE(drive_.Read("CONFIG.SYS").find("MAXWAIT=5\r\n"), std::string::npos);
  EXPECT_NE(drive_.Read("AUTOEXEC.BAT").find("$p$g$g"), std::string::npos);
}

TEST_F(SaveStepTest, AFolderThatCannotBeLockedFailsTheSaveWithOneBoxAndWritesNothing) {
  // The profile's folder is a link to itself: it cannot be opened to be locked, by root either.
  TempFolder elsewhere;
  const fs::path loop = elsewhere.path() / "loop";
  fs::create_directory_symlink("loop", loop);
  const std::vector<std::string> profile = {"--profile", (loop / "MW.INI").string()};
  const std::map<std::string, std::string> before = Tree(drive_.path());
  RunResult result = Run(std::string(kSave) + "page System\ndump\n", profile);
  const std::string box =
      "Unable to save: the folder " + loop.string() + " cannot be locked against another " +
      "Marrowind: " + std::strerror(ELOOP) + ". Nothing of this change was written.";
  EXPECT_TRUE(result.output.starts_with("box\tError\t" + box + "\tok\ncontrol\t")) << result.output;
  // The page still shows what was typed, for a Save once the folder can be locked.
  EXPECT_NE(result.output.find("control\t3\tentry\tenabled\t-\t40\n"), std::string::npos);
  EXPECT_EQ(result.writes, "");
  EXPECT_EQ(result.status, 1);
  // Unlocked, the start leaves what may be another instance's step under way alone, and says so.
  EXPECT_EQ(result.errors, "marrowind: did not look for interrupted changes: the folder " +
                               loop.string() + " cannot be locked: " + std::strerror(ELOOP) +
                               "\nmarrowind: script line 9: " + box + "\n");
  EXPECT_TRUE(Tree(drive_.path()) == before);
  // A Save that would write nothing needs no lock, and shows no box (the comments dialog
  // follows, as the profile that would turn it off cannot be read).
  result = Run("page System\nmain 990\n", profile);
  EXPECT_EQ(result.output, "dialog\t15\topen\ndialog\t15\tclosed\t0\n");
  EXPECT_EQ(result.writes, "");
}

TEST_F(SaveStepTest, ADryRunLeavesTheDriveAsItWasAndLaterStepsSeeItsChanges) {
  const std::map<std::string, std::string> before = Tree(drive_.path());
  RunResult real;
  {
    TempFolder other;
    testing::CopySampleBootDrive(other);
    other.Write("MW.INI", "[MW]\r\nEnable Comments=0\r\n");
    real = testing::RunScript(other, std::string(kSave) + "page System\ndump\n");
  }
  RunResult dry = Run(std::string(kSave) + "page System\ndump\n", {"--dry-run"});
  EXPECT_EQ(Tree(drive_.path()), before);
  // The Refresh after Save shows what Save would have written, and the events are the same but
  // for the profile, which is named by its path.
  EXPECT_EQ(dry.output, real.output);
  EXPECT_EQ(dry.writes, "write\tC:\\CONFIG.SYS\nwrite\tC:\\AUTOEXEC.BAT\n");
}

/// What `diff -u` prints for two files, with both labels `label`.
std::string DiffU(const fs::path& from, const fs::path& to, const std::string& label) {
  std::string command = "diff -u --label '" + label + "' --label '" + label + "' '" +
                        from.string() + "' '" + to.string() + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

TEST_F(SaveStepTest, DiffPrintsWhatDiffUPrints) {
  // A last line without a line end is shown as diff shows it.
  drive_.Write("AUTOEXEC.BAT", testing::SampleFile("AUTOEXEC.BAT") + "REM last");
  TempFolder before;
  fs::copy(drive_.path(), before.path(), fs::copy_options::recursive);
  RunResult dry = Run(kSave, {"--dry-run", "--diff"});
  EXPECT_EQ(Tree(drive_.path()), Tree(before.path()));
  RunResult real = Run(kSave, {"--diff"});
  std::string expected;
  for (const auto& [name, label] :
       {std::pair<std::string, std::string>{"CONFIG.SYS", "C:\\CONFIG.SYS"},
        {"AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT"},
        {"MW.INI", Profile()}})
    expected += DiffU(before.path() / name, drive_.path() / name, label);
  EXPECT_EQ(real.output, expected);
  EXPECT_EQ(dry.output, expected);
}

/// Another program writes CONFIG.SYS between the System page's Load and its Save.
TEST(OutsideChangeTest, EachStatementIsAsTheOtherProgramLeftItUnlessTheUserSaysOtherwise) {
  const std::string kQuestion =
      "box\tSave\tC:\\CONFIG.SYS was changed by another program since it was loaded: BUFFERS now "
      "reads 77. Write your value over it?\t";
  const std::string kRemoved =
      "box\tSave\tC:\\CONFIG.SYS was changed by another program since it was loaded: BUFFERS was "
      "removed from it. Write your value?\t";
  const std::string kEmptied =
      "box\tSave\tC:\\CONFIG.SYS was changed by another program since it was loaded: BUFFERS is "
      "now empty. Write your value over it?\t";
  struct Case {
    const char* what;
    std::string atLoad, outside, script, boxes, after;
    std::size_t lines = 1;  ///< the BUFFERS= lines afterwards
  } cases[] = {
      {"a statement the user left", "BUFFERS=30\r\nFILES=20\r\n", "BUFFERS=77\r\nFILES=20\r\n", "",
       "", "BUFFERS=77\r\nFILES=20\r\n"},
      {"one the user edited too, written over", "BUFFERS=30\r\n", "BUFFERS=77\r\n",
       "answer yes\npage System\ntext 3 40\n", kQuestion + "yes\n", "BUFFERS=40\r\n"},
      {"one the user edited too, left", "BUFFERS=30\r\n", "BUFFERS=77\r\n",
       "answer no\npage System\ntext 3 40\n", kQuestion + "no\n", "BUFFERS=77\r\n"},
      {"one missing at Load that the other program added", "FILES=20\r\n",
       "FILES=20\r\nBUFFERS=77\r\n", "", "", "FILES=20\r\nBUFFERS=77\r\n"},
      {"a second line of one the user edited, written over", "BUFFERS=30\r\n",
       "BUFFERS=30\r\nBUFFERS=77\r\n", "answer yes\npage System\ntext 3 40\n", kQuestion + "yes\n",
       "BUFFERS=40\r\nBUFFERS=77\r\n", 2},
      {"a second line of one the user edited, left", "BUFFERS=30\r\n",
       "BUFFERS=30\r\nBUFFERS=77\r\n", "answer no\npage System\ntext 3 40\n", kQuestion + "no\n",
       "BUFFERS=30\r\nBUFFERS=77\r\n", 2},
      {"a second line of the same value", "BUFFERS=30\r\n", "BUFFERS=30\r\nbuffers=30\r\n",
       "page System\ntext 3 40\n", "", "BUFFERS=40\r\nbuffers=30\r\n", 2},
      {"one the user edited that the other program removed, written", "BUFFERS=30\r\nFILES=20\r\n",
       "FILES=20\r\n", "answer yes\npage System\ntext 3 40\n", kRemoved + "yes\n",
       "FILES=20\r\nBUFFERS=40\r\n"},
      {"one the user edited that the other program removed, left", "BUFFERS=30\r\nFILES=20\r\n",
       "FILES=20\r\n", "answer no\npage System\ntext 3 40\n", kRemoved + "no\n", "FILES=20\r\n", 0},
      {"one the user edited that the other program emptied", "BUFFERS=30\r\n", "BUFFERS=\r\n",
       "answer no\npage System\ntext 3 40\n", kEmptied + "no\n", "BUFFERS=\r\n"},
  };
  for (const Case& c : cases) {
    TempFolder drive;
    drive.Write("MW.INI", "[MW]\r\nEnable Comments=0\r\n");
    drive.Write("CONFIG.SYS", c.atLoad);
    testing::OutsideChange = [&] { drive.Write("CONFIG.SYS", c.outside); };
    ProgramWindows windows = testing::OnlyPage(ids::system_page::kDialog);
    windows.pages[testing::Row(ids::system_page::kDialog)].proc =
        testing::SaveAfterOutsideChange<wpSystemPage>;
    RunResult result = testing::RunScript(drive, c.script + "main 990\n", {}, windows);
    testing::OutsideChange = nullptr;
    EXPECT_EQ(result.output, c.boxes) << c.what;
    std::string after = drive.Read("CONFIG.SYS");
    EXPECT_EQ(after.substr(0, c.after.size()), c.after) << c.what;
    // The file holds the statement's lines, and what the page added after them is the rest.
    std::size_t lines = 0;
    const std::string upper = ToUpperAscii(after);
    for (std::size_t at = upper.find("BUFFERS="); at != std::string::npos;
         at = upper.find("BUFFERS=", at + 1))
      ++lines;
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

// A link put in place of CONFIG.SYS, or led to another file, between Load and Save is asked
// about as a change of its content is, even when the content is the same.
TEST(OutsideChangeTest, ALinkSwappedOntoTheFileIsAskedAbout) {
  const std::string kQuestion =
      "box\tSave\tC:\\CONFIG.SYS was changed by another program since it was loaded: it is now "
      "another file. Write your values to it?\t";
  struct Case {
    const char* what;
    bool linkedAtLoad;
    std::string answer;
    std::string outsideAfter;
  } cases[] = {
      {"a link put in place of the file, left", false, "no", "BUFFERS=30\r\n"},
      {"a link put in place of the file, written", false, "yes", "BUFFERS=40\r\n"},
      {"a link led to another file, left", true, "no", "BUFFERS=30\r\n"},
  };
  for (const Case& c : cases) {
    TempFolder drive, outside;
    drive.Write("MW.INI", "[MW]\r\nEnable Comments=0\r\n");
    fs::path config = drive.path() / "CONFIG.SYS";
    drive.Write("CONFIG.SYS", "BUFFERS=30\r\n");
    if (c.linkedAtLoad) {
      fs::rename(config, drive.path() / "REAL.SYS");
      fs::create_symlink(drive.path() / "REAL.SYS", config);
    }
    testing::OutsideChange = [&] {
      outside.Write("REAL.SYS", "BUFFERS=30\r\n");
      fs::remove(config);
      fs::create_symlink(outside.path() / "REAL.SYS", config);
    };
    ProgramWindows windows = testing::OnlyPage(ids::system_page::kDialog);
    windows.pages[testing::Row(ids::system_page::kDialog)].proc =
        testing::SaveAfterOutsideChange<wpSystemPage>;
    RunResult result = testing::RunScript(
        drive, "answer " + c.answer + "\npage System\ntext 3 40\nmain 990\n", {}, windows);
    testing::OutsideChange = nullptr;
    EXPECT_EQ(result.output, kQuestion + c.answer + "\n") << c.what;
    EXPECT_TRUE(outside.Read("REAL.SYS").starts_with(c.outsideAfter)) << c.what;
    EXPECT_TRUE(fs::is_symlink(config)) << c.what;
    if (c.linkedAtLoad) {
      EXPECT_EQ(drive.Read("REAL.SYS"), "BUFFERS=30\r\n") << c.what;
    }
  }
}

/// The script runner, but each question first runs `beforeQuestion`.
class AskingRunner : public ScriptRunner {
 public:
  using ScriptRunner::ScriptRunner;
  unsigned MessageBox(const MessageBoxRequest& request) override {
    if ((request.style & MB_YESNO) != 0 && beforeQuestion) beforeQuestion();
    return ScriptRunner::MessageBox(request);
  }
  std::function<void()> beforeQuestion;
};

/// What a run of the whole program on `drive` printed and returned, each question first checking
/// whether the lock of the drive's folder is free (into `lockFree`) and running `beforeQuestion`.
struct AskingRun {
  std::string events, errors;
  int status = 0;
  std::vector<bool> lockFree;
};
AskingRun RunAsking(const TempFolder& drive, const std::string& script,
                    const ProgramWindows& windows, const std::function<void()>& beforeQuestion) {
  AskingRun run;
  std::istringstream input(script);
  std::ostringstream events, failures;
  auto desktop = [&](const StartOptions& options, std::ostream&) {
    AskingRunner runner(input, events, failures, ids::main_window::kExitButton);
    runner.beforeQuestion = [&] {
      int folder = ::open(drive.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      run.lockFree.push_back(::flock(folder, LOCK_EX | LOCK_NB) == 0);
      ::close(folder);
      beforeQuestion();
    };
    const int status = RunMarrowind(options, runner, windows);
    return runner.Failed() ? std::max(status, 1) : status;
  };
  const std::vector<std::string> arguments = {
      "--drive", "C=" + drive.path().string(), "--profile",     (drive.path() / "MW.INI").string(),
      "--now",   "2026-12-22 09:05",           "C:\\CONFIG.SYS"};
  std::istringstream noInput;
  std::ostringstream output, errors;
  run.status = MarrowindMain(arguments, MW_BINARY_DIR, noInput, output, errors, desktop);
  run.events = events.str();
  run.errors = errors.str() + failures.str();
  return run;
}

// An open question keeps no other instance waiting, and what it asked about is checked again once
// it is answered: a file changed meanwhile is asked about again.
TEST(OutsideChangeTest, TheQuestionIsAskedWithNoLockHeldAndAgainWhenTheFileChangedMeanwhile) {
  TempFolder drive;
  drive.Write("MW.INI", "[MW]\r\nEnable Comments=0\r\n");
  drive.Write("CONFIG.SYS", "BUFFERS=30\r\n");
  bool changed = false;
  testing::OutsideChange = [&] {
    if (!std::exchange(changed, true)) drive.Write("CONFIG.SYS", "BUFFERS=77\r\n");
  };
  ProgramWindows windows = testing::OnlyPage(ids::system_page::kDialog);
  windows.pages[testing::Row(ids::system_page::kDialog)].proc =
      testing::SaveAfterOutsideChange<wpSystemPage>;
  bool asked = false;
  AskingRun run =
      RunAsking(drive, "answer yes\nanswer yes\npage System\ntext 3 40\nmain 990\n", windows, [&] {
        if (!std::exchange(asked, true)) drive.Write("CONFIG.SYS", "BUFFERS=88\r\n");
      });
  testing::OutsideChange = nullptr;
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::string question =
      "box\tSave\tC:\\CONFIG.SYS was changed by another program since it was loaded: BUFFERS now "
      "reads ";
  EXPECT_EQ(run.events, question + "77. Write your value over it?\tyes\n" + question +
                            "88. Write your value over it?\tyes\nwrite\tC:\\CONFIG.SYS\n");
  EXPECT_EQ(run.lockFree, (std::vector<bool>{true, true}));
  // Only the statement the user edited is written.
  EXPECT_EQ(drive.Read("CONFIG.SYS"), "BUFFERS=40\r\n");
}

// The pages' own questions are asked with no lock held too. A file that changed while one was
// open runs the Save again: the question is answered as it was, and a box that the first run
// showed is not shown again.
TEST(OutsideChangeTest, APageQuestionIsAskedWithNoLockHeldAndOnce) {
  const std::string kConfig =
      "SET RUNWORKPLACE=C:\\OS2\\PMSHELL.EXE\r\nSET AUTOSTART=PROGRAMS,FOLDERS\r\n";
  const std::string kOther = "REM another program\r\n";
  struct Case {
    const char* what;
    std::string script;
    std::string events;
    int status;
    std::string after;
  } cases[] = {
      {"a name that leads to no file", "page Shell\ntext 3 C:\\OS2\\NOSHELL.EXE\n",
       "box\tWARNING\tUnable to find C:\\OS2\\NOSHELL.EXE! Continue??\tyes\n"
       "write\tC:\\CONFIG.SYS\n",
       0, "SET RUNWORKPLACE=C:\\OS2\\NOSHELL.EXE\r\nSET AUTOSTART=PROGRAMS,FOLDERS\r\n" + kOther},
      {"the folders off, before a page that refuses its value",
       "page System\ntext 3 999\npage Startup\nclick 5\n",
       "box\tWarning\tAre you sure you want to disable the folders on startup?\tyes\n"
       "box\tError\tBUFFERS value must not be over 100.\tok\n"
       "write\tC:\\CONFIG.SYS\n",
       1, "SET RUNWORKPLACE=C:\\OS2\\PMSHELL.EXE\r\nSET AUTOSTART=PROGRAMS\r\n" + kOther},
  };
  ProgramWindows windows = ProgramParts;
  for (PageInfo& page : windows.pages)
    if (page.dialog->id != ids::shell::kDialog && page.dialog->id != ids::startup::kDialog &&
        page.dialog->id != ids::system_page::kDialog)
      page.proc = nullptr;
  for (const Case& c : cases) {
    TempFolder drive;
    drive.Write("MW.INI", "[MW]\r\nEnable Comments=0\r\n");
    drive.Write("CONFIG.SYS", kConfig);
    bool asked = false;
    AskingRun run = RunAsking(drive, "answer yes\n" + c.script + "main 990\n", windows, [&] {
      if (!std::exchange(asked, true)) drive.Write("CONFIG.SYS", kConfig + kOther);
    });
    EXPECT_EQ(run.status, c.status) << c.what << run.errors;
    EXPECT_EQ(run.events, c.events) << c.what;
    EXPECT_EQ(run.lockFree, (std::vector<bool>{true})) << c.what;
    EXPECT_EQ(drive.Read("CONFIG.SYS"), c.after) << c.what;
  }
}

}  // namespace
}  // namespace mw
