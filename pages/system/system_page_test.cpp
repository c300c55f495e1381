// The System page, driven through the script runner on a boot drive in a temporary folder: Load,
// Save of its six statements with every refusal and failure, the optimize action with the disk
// cache pages' Enabled check boxes, and Undo.
#include "pages/system/system_page.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/pageframework.h"
#include "framework/settings.h"
#include "os/drivemap.h"
#include "os/filesystem.h"
#include "pages/fat_cache/ids.h"
#include "pages/hpfs_cache/ids.h"
#include "pages/system/ids.h"
#include "resources/dialogs.h"
#include "tests/failing_files.h"
#include "tests/page_testing.h"

namespace mw {
namespace {

using testing::kReload;
using testing::kRestart;
using testing::OnlyPage;
using testing::RunResult;
using testing::RunScript;
using testing::StatusForBoxes;

// Stand-ins for the FAT cache and HPFS cache pages: nothing but their Enabled check box.
static_assert(ids::fat_cache::kEnabledBox == ids::hpfs_cache::kEnabledBox);
constexpr ControlTemplate kCachePageControls[] = {
    {WindowClass::Check, ids::fat_cache::kEnabledBox, "~Enabled", {10, 100, 60, 10}},
};
constexpr DialogTemplate kFatCacheStandIn = {
    ids::fat_cache::kDialog, "", {0, 0, 200, 140}, 0, "10.Helv", kCachePageControls};
constexpr DialogTemplate kHpfsCacheStandIn = {
    ids::hpfs_cache::kDialog, "", {0, 0, 200, 140}, 0, "10.Helv", kCachePageControls};

const DialogTemplate* DialogsWithCacheStandIns(int id) {
  if (id == kFatCacheStandIn.id) return &kFatCacheStandIn;
  if (id == kHpfsCacheStandIn.id) return &kHpfsCacheStandIn;
  return FindDialogTemplate(id);
}

MRESULT wpCacheStandIn(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return WinDefDlgProc(window, message, mp1, mp2);
}

/// The System page with stand-ins for both cache pages.
ProgramWindows SystemPageWithCacheStandIns() {
  ProgramWindows windows = OnlyPage(ids::system_page::kDialog);
  windows.dialogs = DialogsWithCacheStandIns;
  windows.pages[testing::Row(ids::fat_cache::kDialog)].proc = wpCacheStandIn;
  windows.pages[testing::Row(ids::hpfs_cache::kDialog)].proc = wpCacheStandIn;
  return windows;
}

/// What the page shows.
struct Shown {
  // The defaults are what the page shows when CONFIG.SYS has none of the six statements, so {} in
  // a case means an untouched page and {"40"} differs from it in the buffers alone. Cases fill the
  // members by position, so a new member belongs at the end.
  std::string buffers = "30";
  std::string prompt = "$i[$p]";
  bool protectOnly = false, priorityDiskIo = false, keys = false, undelete = false;
  bool undo = false;
};

std::string PageDump(const Shown& shown) {
  using namespace ids::system_page;
  using testing::CheckLine;
  // The lines stand in the order in which the script's dump lists the controls, since the tests
  // compare the output as one string.
  return testing::EntryLine(kBuffersField, shown.buffers) +
         testing::EntryLine(kPromptField, shown.prompt) +
         CheckLine(kProtectOnlyBox, shown.protectOnly, "Protected ~mode Only") +
         CheckLine(kPriorityDiskIoBox, shown.priorityDiskIo, "Priority ~Disk I/O") +
         CheckLine(kKeysBox, shown.keys, "~Keys On") +
         CheckLine(kUndeleteBox, shown.undelete, "U~ndelete") + testing::UndoLine(shown.undo);
}

std::string Box(const std::string& title, const std::string& text) {
  return "box\t" + title + "\t" + text + "\tok\n";
}

// Several tests cut this text by length, so a change here must be carried into them: BUFFERS=50
// with its line end takes 12 characters, the first two statements take 29, and the SET DELDIR=
// line at the end takes 27.
const std::string kAllSix =
    "BUFFERS=50\r\nSET PROMPT=$p$g\r\nSET KEYS=ON\r\nPROTECTONLY=YES\r\n"
    "PRIORITY_DISK_IO=YES\r\nSET DELDIR=C:\\DELETE,512;\r\n";

class SystemPageTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    // The test of the removed CONFIG.SYS compares AUTOEXEC.BAT with this text to show that the
    // refused Save left it alone too.
    drive_.Write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
  }

  /// Runs `script` on the page with `config` as CONFIG.SYS (none: no such file).
  RunResult Run(const std::optional<std::string>& config, const std::string& script,
                const ProgramWindows& windows = OnlyPage(ids::system_page::kDialog)) {
    // Cases of one test share the drive, so the file must be deleted when a case wants none;
    // otherwise the CONFIG.SYS of the case before would be loaded.
    if (config)
      WriteConfig(*config);
    else
      std::filesystem::remove(drive_.path() / "CONFIG.SYS");
    return RunScript(drive_, "page System\n" + script, {"--memory", "16M"}, windows);
  }
};

TEST_F(SystemPageTest, Load) {
  struct Case {
    const char* name;
    std::optional<std::string> config;
    Shown shown;
  };
  // 57 characters with blanks and escape codes. The case that uses it ends the file without a line
  // end, so the last statement must be read whole in that form as well.
  const std::string longPrompt = "$e[32;40m$p$e[0m " + std::string(40, '>');
  // The check boxes follow two rules. The three switches need the whole value to match apart from
  // case, so "ON " with a blank and "Y" stay unchecked; Undelete is checked by any value that is
  // not empty, such as the x in the case with mixed case.
  const Case cases[] = {
      {"none of the six statements", "FILES=20\r\n", {}},
      {"no CONFIG.SYS", std::nullopt, {}},
      {"all six", kAllSix, {"50", "$p$g", true, true, true, true}},
      {"switches ignore case",
       "set keys=on\r\nProtectOnly=yes\r\nPRIORITY_DISK_IO=Yes\r\nset deldir=x\r\n",
       {"30", "$i[$p]", true, true, true, true}},
      {"only the exact words check the switches",
       "SET KEYS=ON \r\nPROTECTONLY=Y\r\nPRIORITY_DISK_IO=NO\r\n",
       {}},
      {"keys without values show the defaults",
       "BUFFERS=\r\nSET PROMPT=\r\nSET KEYS=\r\nSET DELDIR=\r\n",
       {}},
      {"the first of two statements", "BUFFERS=40\r\nBUFFERS=60\r\n", {"40"}},
      {"values are shown whole",
       "BUFFERS=" + std::string(40, '9') + "\r\nSET PROMPT=" + longPrompt,
       {std::string(40, '9'), longPrompt}},
      {"the commented statement does not check Undelete", "REM SET DELDIR=C:\\DELETE,512;\r\n", {}},
  };
  // A run without CONFIG.SYS first reports that opening the file was cancelled, and then shows the
  // same defaults as a file without the statements.
  for (const Case& c : cases) {
    // Restart loads the page a second time: it shows the same.
    ExpectRun(c.name, Run(c.config, "dump\nanswer yes\nmain 994\ndump\n"),
              (c.config ? "" : testing::kOpenConfigSysCancelled) + PageDump(c.shown) + kRestart +
                  PageDump(c.shown));
  }
}

TEST_F(SystemPageTest, Save) {
  // This refusal comes before anything is written, so its cases expect the whole file back. The
  // warning below stops only the Undelete step, so edits made to the other statements are still
  // saved.
  const std::string buffersOver = Box("Error", "BUFFERS value must not be over 100.");
  const std::string noTemplate =
      Box("Warning", "REM SET DELDIR statement not found in CONFIG.SYS; Please see online Help.");
  struct Case {
    const char* name;
    std::string config;
    std::string script;  // what the user does before Save
    std::string output;
    std::string saved;  // the CONFIG.SYS after Save
  };
  // Cuts and typed texts matter here. "text 3  101x" has two blanks, so the field gets " 101x",
  // which is read as 101 and refused. Taking 27 characters off the end of kAllSix drops its SET
  // DELDIR= line, and substr(12) drops BUFFERS=50 so that another value can stand in its place.
  const Case cases[] = {
      {"absent statements stay absent", "FILES=20\r\n", "", "", "FILES=20\r\n"},
      {"typed values and clicked switches", kAllSix,
       "text 3 100\ntext 10 [$p]\nclick 5\nclick 7\nclick 8\n", "",
       "BUFFERS=100\r\nSET PROMPT=[$p]\r\nSET KEYS=OFF\r\nPROTECTONLY=NO\r\n"
       "PRIORITY_DISK_IO=NO\r\nSET DELDIR=C:\\DELETE,512;\r\n"},
      {"switches checked", "PROTECTONLY=NO\r\nPRIORITY_DISK_IO=NO\r\nSET KEYS=OFF\r\n",
       "click 5\nclick 7\nclick 8\n", "",
       "PROTECTONLY=YES\r\nPRIORITY_DISK_IO=YES\r\nSET KEYS=ON\r\n"},
      {"buffers over 100: nothing written", kAllSix, "text 3 101\nclick 8\n", buffersOver, kAllSix},
      {"buffers read as a number", kAllSix, "text 3  101x\n", buffersOver, kAllSix},
      {"buffers over 100 that the user left alone are not checked", "BUFFERS=150\r\n", "click 8\n",
       "", "BUFFERS=150\r\nSET KEYS=ON\r\n"},
      {"a switch clicked twice is left as the file holds it",
       "SET KEYS=on\r\nPROTECTONLY=Y\r\nPRIORITY_DISK_IO=YES \r\n",
       "click 8\nclick 8\nclick 5\nclick 5\nclick 7\nclick 7\n", "",
       "SET KEYS=on\r\nPROTECTONLY=Y\r\nPRIORITY_DISK_IO=YES \r\n"},
      {"switches the user changes are written in upper case", "SET KEYS=on\r\nPROTECTONLY=Y\r\n",
       "click 8\nclick 5\n", "", "SET KEYS=OFF\r\nPROTECTONLY=YES\r\n"},
      {"Undelete takes the commented statement's value", "REM SET DELDIR=C:\\DELETE,512;\r\n",
       "click 9\n", "", "REM SET DELDIR=C:\\DELETE,512;\r\nSET DELDIR=C:\\DELETE,512;\r\n"},
      {"Undelete unchecked removes only the active statement",
       "REM SET DELDIR=C:\\DELETE,512;\r\n" + kAllSix, "click 9\n", "",
       "REM SET DELDIR=C:\\DELETE,512;\r\n" + kAllSix.substr(0, kAllSix.size() - 27)},
      {"Undelete without the commented statement: the buffers typed before are written",
       "FILES=20\r\n", "text 3 40\nclick 9\n", noTemplate, "FILES=20\r\nBUFFERS=40\r\n"},
      {"Undelete left checked needs no commented statement", "REM SET DELDIR=\r\n" + kAllSix,
       "click 9\nclick 9\ntext 3 40\n", "",
       "REM SET DELDIR=\r\nBUFFERS=40\r\n" + kAllSix.substr(12)},
      {"Undelete checked with an empty commented statement", "REM SET DELDIR=\r\n", "click 9\n",
       noTemplate, "REM SET DELDIR=\r\n"},
      {"Undelete left checked keeps the active statement",
       "REM SET DELDIR=C:\\DELETE,512;\r\n" + kAllSix.substr(0, kAllSix.size() - 27) +
           "SET DELDIR=D:\\TRASH,100;\r\n",
       "", "",
       "REM SET DELDIR=C:\\DELETE,512;\r\n" + kAllSix.substr(0, kAllSix.size() - 27) +
           "SET DELDIR=D:\\TRASH,100;\r\n"},
      {"an empty SET DELDIR= left unchecked stays", "SET DELDIR=\r\n", "", "", "SET DELDIR=\r\n"},
  };
  // Save is added here, after the edits of the case. The last argument is the full file expected
  // afterwards, so a statement that was added, moved or respelled fails the case.
  for (const Case& c : cases) {
    ExpectRun(c.name, Run(c.config, c.script + "main 990\n"), c.output, c.saved);
  }
}

TEST_F(SystemPageTest, BuffersTakeOnlyTheirGrammarAndRange) {
  // What the field takes as typed, and what the Save does with it: written, or refused with the
  // page writing nothing, not even the prompt typed with it.
  struct Case {
    std::string typed;
    std::string refusal;  // empty: written
    std::string written;  // what BUFFERS= holds then
  };
  // These messages cover a missing or too small first number and a bad second one; a first number
  // over 100 has a message of its own, tested in Save.
  const std::string range = "BUFFERS value must be between 1 and 100.";
  const std::string second = "BUFFERS second value must be between 0 and 8.";
  // The second number is optional, but a comma calls for it: "40" would do, "40,8" is the upper
  // limit, and "40," fails like "40,9". The minus sign of "-5" is dropped and 5 is written.
  // Full-width digits do not count as digits.
  const Case cases[] = {
      {"1", "", "1"},
      {"100", "", "100"},
      {"0", range, ""},
      {"", range, ""},
      {"abc", range, ""},
      {"-5", "", "5"},
      {"\xEF\xBC\x95\xEF\xBC\x90", range, ""},  // full-width 5 and 0
      {"40,8", "", "40,8"},
      {"40,9", second, ""},
      {"40,", second, ""},
  };
  // Each case also types a new prompt, which shows whether Save wrote anything. When the buffers
  // are accepted both lines change and substr(29) supplies the rest of the file; when they are
  // refused the old prompt must still be there.
  for (const Case& c : cases) {
    ExpectRun(c.typed, Run(kAllSix, "text 3 " + c.typed + "\ntext 10 $p\nmain 990\n"),
              c.refusal.empty() ? "" : Box("Error", c.refusal),
              c.refusal.empty()
                  ? "BUFFERS=" + c.written + "\r\nSET PROMPT=$p\r\n" + kAllSix.substr(29)
                  : kAllSix);
  }
}

TEST_F(SystemPageTest, SaveWithoutChangesKeepsTheStatements) {
  // Values that a careless Save would rewrite: lower-case keys and words, a blank after the
  // prompt, empty values for which the page shows defaults, and a second BUFFERS= line whose value
  // the page does not show.
  const std::string configs[] = {
      kAllSix,
      "buffers=90\r\nset prompt=$p$g \r\nset keys=On\r\nprotectonly=no\r\n"
      "priority_disk_io=yes\r\nset deldir=C:\\DELETE,512;\r\n",
      "BUFFERS=\r\nSET PROMPT=\r\nSET KEYS=\r\nPROTECTONLY=\r\nPRIORITY_DISK_IO=\r\n"
      "SET DELDIR=\r\n",
      "BUFFERS=40\r\nSET PROMPT=$p\r\nPROTECTONLY=NO\r\nPRIORITY_DISK_IO=NO\r\nSET KEYS=OFF\r\n"
      "BUFFERS=60\r\n",
  };
  for (const std::string& config : configs) {
    RunResult result = Run(config, "main 990\n");
    EXPECT_EQ(result.output, "") << config;
    EXPECT_EQ(drive_.Read("CONFIG.SYS"), config) << config;
  }
}

TEST_F(SystemPageTest, SaveThatCannotWrite) {
  // The staged lines make the file large enough for the engine to use a temporary file. The rest
  // holds none of the five edited statements, so each write appends a line, and the commented
  // statement gives Undelete its value.
  const std::string config =
      testing::LinesStagedOnDisk() + "REM SET DELDIR=C:\\DELETE,512;\r\nFILES=20\r\n";
  struct Case {
    int failingWrite;  // the engine call that cannot write its temporary file
    std::string script;
    std::string message;
  };
  // The row number is the place of the statement in the order of writing. The shared script edits
  // the first five; SET DELDIR= is written last and only when the box is changed, so the sixth
  // case adds its own click.
  const Case cases[] = {
      {1, "", "Error writing BUFFERS setting to CONFIG.SYS file."},
      {2, "", "Error writing PROMPT setting to CONFIG.SYS file."},
      {3, "", "Error writing PROTECTONLY setting to CONFIG.SYS file."},
      {4, "", "Error writing PRIORITY_DISK_IO setting to CONFIG.SYS file."},
      {5, "", "Error writing SET KEYS setting to CONFIG.SYS file."},
      {6, "click 9\n", "Error writing SET DELDIR setting to CONFIG.SYS file."},
  };
  // Engine call n makes file creations 2n-1 and 2n, and the odd one is its temporary file. For the
  // third call, PROTECTONLY=, the fifth creation fails.
  for (const Case& c : cases) {
    // Each engine call on a file this large creates its temporary file, then its new version.
    testing::FailingFileSystem files(2 * c.failingWrite - 1, EACCES,
                                     {testing::FileOperation::kCreateNew});
    // Set up anew for each case, so that the count of creations starts again at one. It is
    // declared after the failing file system and is therefore destroyed before it.
    ScopedFileSystem scope(files);
    // The statements before the failing one are written, none after it.
    std::string expected = config;
    // Must follow the order in which Save writes the statements, because the expected file is
    // built from the front of this list.
    const char* added[] = {"BUFFERS=40", "SET PROMPT=[$p]", "PROTECTONLY=YES",
                           "PRIORITY_DISK_IO=YES", "SET KEYS=ON"};
    // With the third write failing, i takes 0 and 1, so the buffers and prompt lines are expected
    // at the end of the file and PROTECTONLY= is not.
    for (int i = 0; i < c.failingWrite - 1; ++i) expected += std::string(added[i]) + "\r\n";
    ExpectRun(c.message,
              Run(config,
                  "text 3 40\ntext 10 [$p]\nclick 5\nclick 7\nclick 8\n" + c.script + "main 990\n"),
              Box("Error", c.message), expected);
  }
  // Unchecking Undelete deletes the statement instead of writing it, and that failure has its own
  // message. The first creation fails here, and the file must keep its only line.
  const std::string withDelDir = "SET DELDIR=C:\\DELETE,512;\r\n";
  testing::FailingFileSystem files(1, EACCES, {testing::FileOperation::kCreateNew});
  ScopedFileSystem scope(files);
  EXPECT_EQ(Run(withDelDir, "click 9\nmain 990\n").output,
            Box("Error", "Error deleting SET DELDIR setting from CONFIG.SYS file."));
  EXPECT_EQ(drive_.Read("CONFIG.SYS"), withDelDir);
}

TEST_F(SystemPageTest, ARefusedValueKeepsEveryEditOfThePage) {
  // The whole program on the sample, with comments: the refusing page writes nothing, keeps what
  // the user entered and is not reloaded; the other pages save; the comments dialog follows only
  // a step that wrote; Exit still sees the values that are not saved.
  struct Case {
    const char* name;
    std::string otherEdits;
    std::string comments;  // the comments dialog's lines
    std::string output;
    std::string config;
  };
  const std::string refused = Box("Error", "BUFFERS value must not be over 100.");
  // The dump comes after the refused Save: 999 and the new prompt are still in their fields, and
  // the Keys box is still off from the click. The script answers nothing, so the question at Exit
  // ends in "no".
  const std::string kept = PageDump({"999", "$p$g", false, true, false, true}) +
                           "box\tExit\tDiscard the changes that are not saved and exit?\tno\n";
  std::string maxWait = testing::SampleFile("CONFIG.SYS");
  // Field 3 of Task Settings is the maximum wait, so the other page's Save changes just this
  // value; 9 is the length of "MAXWAIT=3".
  maxWait.replace(maxWait.find("MAXWAIT=3"), 9, "MAXWAIT=5");
  const Case cases[] = {
      {"only the refused page", "", "", refused + kept, testing::SampleFile("CONFIG.SYS")},
      {"another page writes", "page Task Settings\ntext 3 5\n", "key esc\n",
       refused + "dialog\t15\topen\ndialog\t15\tclosed\t0\n" + kept, maxWait},
  };
  for (const Case& c : cases) {
    // Copied again for each case, because the second one changes CONFIG.SYS through the other
    // page.
    testing::CopySampleBootDrive(drive_);
    drive_.Write("MW.INI", "[MW]\r\nEnable Comments=1\r\n");
    // Calls the runner without a choice of windows, so that all the program's pages take part,
    // which Run would not do.
    RunResult result =
        RunScript(drive_,
                  c.otherEdits + "page System\ntext 10 $p$g\ntext 3 999\nclick 8\nmain 990\n" +
                      c.comments + "page System\ndump\nexit\n",
                  {"--memory", "16M"});
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.errors, "marrowind: script line " +
                                 std::to_string(5 + (c.otherEdits.empty() ? 0 : 2)) +
                                 ": BUFFERS value must not be over 100.\n")
        << c.name;
    EXPECT_EQ(result.output, c.output) << c.name;
    EXPECT_EQ(drive_.Read("CONFIG.SYS"), c.config) << c.name;
    EXPECT_EQ(drive_.Read("AUTOEXEC.BAT"), testing::SampleFile("AUTOEXEC.BAT")) << c.name;
  }
}

/// The System page, with CONFIG.SYS removed by another program when the help key reaches it.
MRESULT SystemPageRemovingConfigOnHelp(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  // The help key gives the script a moment between Load and Save at which the file can vanish. The
  // message is still passed on, so the page shows its help as usual.
  if (message == WM_HELP) std::filesystem::remove(*Drives().Resolve(ConfigSysPath));
  return wpSystemPage(window, message, mp1, mp2);
}

TEST_F(SystemPageTest, AFileRemovedSinceLoadIsNotWrittenAndThePageKeepsItsValues) {
  ProgramWindows windows = OnlyPage(ids::system_page::kDialog);
  windows.pages[testing::Row(ids::system_page::kDialog)].proc = SystemPageRemovingConfigOnHelp;
  // After the failed Save the first dump must still show the typed 60. The reload then finds no
  // file, so the second dump shows the defaults.
  RunResult result = Run(kAllSix, "text 3 60\nkey help\nmain 990\ndump\n" + kReload, windows);
  const std::string removed =
      "C:\\CONFIG.SYS no longer exists: another program removed or renamed it since it was "
      "loaded. Nothing of this change was written.";
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "marrowind: script line 4: " + removed + "\n");
  EXPECT_EQ(result.output, "help\t7\n" + Box("Error", removed) +
                               PageDump({"60", "$p$g", true, true, true, true}) + kRestart +
                               PageDump({}));
  // Neither the missing file may be created again nor another one be touched, so the list of
  // writes is checked along with both files.
  EXPECT_EQ(result.writes, "");
  EXPECT_FALSE(drive_.Exists("CONFIG.SYS"));
  EXPECT_EQ(drive_.Read("AUTOEXEC.BAT"), "@ECHO OFF\r\n");
}

TEST_F(SystemPageTest, OptimizeWithTheCachePages) {
  struct Case {
    const char* name;
    std::string cacheClicks;
    std::string buffers;
  };
  // The buffers depend on both boxes together: 3 for HPFS alone, 50 for FAT alone and 30 for both.
  // With neither, the 90 from the file stays.
  const Case cases[] = {
      {"HPFS cache only", "page HPFS Cache\nclick 4\n", "3"},
      {"FAT cache only", "page FAT Cache\nclick 4\n", "50"},
      {"both caches", "page FAT Cache\nclick 4\npage HPFS Cache\nclick 4\n", "30"},
      {"neither cache", "", "90"},
  };
  // PRIORITY_DISK_IO=NO lets the test see the optimize action check that box, which it does in all
  // four cases.
  const std::string config =
      "BUFFERS=90\r\nSET PROMPT=$p$g\r\nSET KEYS=ON\r\nPROTECTONLY=YES\r\nPRIORITY_DISK_IO=NO\r\n";
  const Shown loaded{"90", "$p$g", true, false, true, false};
  for (const Case& c : cases) {
    Shown optimized = loaded;
    optimized.buffers = c.buffers;
    optimized.priorityDiskIo = true;
    optimized.undo = true;
    // The first dump shows the proposal, the second the page after Undo, with the Undo button
    // disabled again. No Save is run, so the file must be unchanged.
    ExpectRun(c.name,
              Run(config, c.cacheClicks + "page System\nmain 996\ndump\nclick 980\ndump\n",
                  SystemPageWithCacheStandIns()),
              PageDump(optimized) + PageDump(loaded), config);
  }
}

TEST_F(SystemPageTest, OptimizeWithoutTheCachePages) {
  // The cache pages are not among the windows here and count as switched off: the buffers stay at
  // 90, yet the disk priority is checked and Undo becomes available.
  RunResult result = Run("BUFFERS=90\r\n", "main 996\ndump\n");
  Shown shown{"90"};
  shown.priorityDiskIo = true;
  shown.undo = true;
  EXPECT_EQ(result.output, PageDump(shown));
}

TEST_F(SystemPageTest, OptimizeWithTheProgramsCachePages) {
  // The program's own cache pages, both switched on in a file without any disk cache.
  ProgramWindows windows = OnlyPage(ids::system_page::kDialog);
  for (int dialog : {ids::fat_cache::kDialog, ids::hpfs_cache::kDialog})
    windows.pages[testing::Row(dialog)].proc = ProgramParts.pages[testing::Row(dialog)].proc;
  RunResult result = Run("BUFFERS=90\r\n",
                         "page FAT Cache\nclick 4\npage HPFS Cache\nclick 4\npage System\n"
                         "main 996\ndump\n",
                         windows);
  Shown shown{"30"};
  shown.priorityDiskIo = true;
  shown.undo = true;
  EXPECT_EQ(result.output, PageDump(shown));
}

TEST_F(SystemPageTest, UndoPutsBackWhatTheOptimizeActionFound) {
  // Undo leaves Undelete alone and gives back texts whole, also those longer than typing allows.
  const std::string longPrompt = "$p " + std::string(120, '>');
  // The edits before main 996 (45678 and Protected Mode Only) belong to the state Undo restores.
  // The Keys click after it is undone, while the Undelete click after it stays.
  RunResult result =
      Run("BUFFERS=1000\r\nSET PROMPT=" + longPrompt + "\r\nPRIORITY_DISK_IO=NO\r\n",
          "page FAT Cache\nclick 4\npage System\ntext 3 45678\nclick 5\nmain 996\nclick 8\n"
          "click 9\nclick 980\ndump\n",
          SystemPageWithCacheStandIns());
  Shown shown{"45678", longPrompt, true, false, false, true};
  EXPECT_EQ(result.output, PageDump(shown));
}

TEST_F(SystemPageTest, SaveKeepsTheProposalAndRestartDropsItsUndo) {
  // The click takes the disk priority off and the optimize action puts it back, so the saved file
  // agrees with kAllSix. Save leaves the Undo button enabled; only the restart, which loads the
  // page again, disables it.
  RunResult result =
      Run(kAllSix, "click 7\nmain 996\nmain 990\ndump\nanswer yes\nmain 994\ndump\n");
  EXPECT_EQ(result.status, StatusForBoxes(result)) << result.errors;
  Shown afterSave{"50", "$p$g", true, true, true, true, true};
  Shown restarted = afterSave;
  restarted.undo = false;
  EXPECT_EQ(result.output, PageDump(afterSave) + kRestart + PageDump(restarted));
}

}  // namespace
}  // namespace mw
