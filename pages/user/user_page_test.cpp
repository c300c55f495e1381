// The User Settings page: which files are in use, the profile that each routine writes, the
// editor and the file dialog, driven through the script runner on real files.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "os/filesystem.h"
#include "tests/failing_files.h"
#include "tests/testing.h"
#include "tests/user_fixture.h"

namespace mw {
namespace {

using testing::kProbeFilesInUse;
using testing::PageLog;
using testing::StatusForBoxes;
using Lines = std::vector<std::string>;

constexpr const char* kNoComments = "[MW]\nEnable Comments=0\n";
constexpr const char* kMissingConfig =
    "box\tError\tUnable to locate the specified CONFIG.SYS file.\tok\n";
constexpr const char* kMissingAutoexec =
    "box\tError\tUnable to locate the specified AUTOEXEC.BAT file.\tok\n";

/// The `dump` of the page with these fields and the Comments Enabled box.
std::string PageDump(const std::string& config, const std::string& autoexec, bool comments) {
  return "control\t7\tentry\tenabled\t-\t" + config +
         "\n"
         "control\t4\tbutton\tenabled\t-\tSelect\n"
         "control\t3\tbutton\tenabled\t-\t~Edit\n"
         "control\t8\tentry\tenabled\t-\t" +
         autoexec +
         "\n"
         "control\t6\tbutton\tenabled\t-\tSelect\n"
         "control\t5\tbutton\tenabled\t-\tE~dit\n"
         "control\t11\tcheck\tenabled\t" +
         (comments ? "checked" : "unchecked") +
         "\tCo~mments Enabled\n"
         "control\t13\tbutton\tenabled\t-\tSet as bac~kups\n"
         "control\t12\tbutton\tenabled\t-\t~Backups...\n"
         "control\t10\tbutton\tenabled\t-\tSa~ve settings\n"
         "control\t9\tbutton\tenabled\t-\tRe~fresh\n";
}

/// The loads of the nine configuration pages by a Refresh, in the order it reaches them.
Lines RefreshLoads(const std::string& config, const std::string& autoexec) {
  Lines loads;
  for (const char* id : {"5", "3", "6", "7", "8", "4", "2", "10", "9"})
    loads.push_back(std::string(id) + " " + config + " " + autoexec);
  return loads;
}

class UserPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_.Write("CONFIG.SYS", "FILES=20\r\n");
    drive_.Write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    drive_.Write("OTHER.SYS", "FILES=40\r\n");
    drive_.Write("OTHER.BAT", "PROMPT $P$G\r\n");
    drive_.Write("MW.INI", kNoComments);
  }

  /// Runs `script` on the User Settings page.
  testing::RunResult Run(const std::string& script) {
    PageLog.clear();
    testing::RunResult result =
        testing::RunScript(drive_, "page User Settings\n" + script, {}, testing::UserTestWindows());
    EXPECT_EQ(result.status, StatusForBoxes(result)) << result.errors;
    return result;
  }

  /// What the stand-in pages logged after they were first loaded.
  static Lines LogAfterStart() { return Lines(PageLog.begin() + 9, PageLog.end()); }

  testing::TempFolder drive_;
};

TEST_F(UserPageTest, LoadShowsTheFilesInUseAndTheCommentsSwitchOfTheProfile) {
  struct Case {
    const char* profile;  ///< null: no profile file; "/": a folder that cannot be read
    bool checked;
  };
  const Case cases[] = {
      {nullptr, true},
      {"[MW]\nEnable Comments=0\n", false},
      {"[MW]\nEnable Comments=1\n", true},
      {"/", true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(drive_.path() / "MW.INI");
    if (c.profile != nullptr && std::string(c.profile) == "/")
      std::filesystem::create_directory(drive_.path() / "MW.INI");
    else if (c.profile != nullptr)
      drive_.Write("MW.INI", c.profile);
    EXPECT_EQ(Run("dump\n").output, PageDump("C:\\CONFIG.SYS", "C:\\AUTOEXEC.BAT", c.checked))
        << (c.profile ? c.profile : "no profile");
  }
}

TEST_F(UserPageTest, RefreshPutsTheFieldsInUseAndReloadsTheNinePages) {
  testing::RunResult result =
      Run("text 7 C:\\OTHER.SYS\ntext 8 C:\\NONE.BAT\nclick 9\n" + std::string(kProbeFilesInUse));
  EXPECT_EQ(result.output, "");  // the shutdown says nothing of the missing file
  Lines expected = RefreshLoads("C:\\OTHER.SYS", "C:\\NONE.BAT");
  expected.push_back("in use C:\\OTHER.SYS C:\\NONE.BAT");
  EXPECT_EQ(LogAfterStart(), expected);
  // Refresh writes no profile; the shutdown stored what it could before the missing file.
  EXPECT_EQ(drive_.Read("MW.INI"), "[MW]\nEnable Comments=0\nCONFIG.SYS=C:\\OTHER.SYS\n");
}

TEST_F(UserPageTest, SaveSettingsStoresTheFilesAndSwitchOnlyOnceBothFilesAreFound) {
  struct Case {
    const char* config;
    const char* autoexec;
    const char* boxes;  ///< at the click; the shutdown stores no missing file, without a word
    const char* profile;
  };
  const Case cases[] = {
      {"C:\\OTHER.SYS", "C:\\OTHER.BAT", "",
       "[MW]\nEnable Comments=1\nCONFIG.SYS=C:\\OTHER.SYS\nAUTOEXEC.BAT=C:\\OTHER.BAT\n"},
      {"C:\\MISSING.SYS", "C:\\OTHER.BAT", kMissingConfig, kNoComments},
      {"C:\\OTHER.SYS", "C:\\MISSING.BAT", kMissingAutoexec,
       "[MW]\nEnable Comments=0\nCONFIG.SYS=C:\\OTHER.SYS\n"},
  };
  for (const Case& c : cases) {
    drive_.Write("MW.INI", kNoComments);
    testing::RunResult result = Run("text 7 " + std::string(c.config) + "\ntext 8 " + c.autoexec +
                                    "\nclick 11\nclick 10\n" + kProbeFilesInUse);
    EXPECT_EQ(result.output, c.boxes) << c.config << " " << c.autoexec;
    EXPECT_EQ(drive_.Read("MW.INI"), c.profile) << c.config << " " << c.autoexec;
    // The CONFIG.SYS field is in use even when it names no file; the AUTOEXEC.BAT field only
    // when the CONFIG.SYS one was found.
    std::string autoexec =
        std::string(c.config) == "C:\\MISSING.SYS" ? "C:\\AUTOEXEC.BAT" : c.autoexec;
    EXPECT_EQ(LogAfterStart(), Lines{"in use " + std::string(c.config) + " " + autoexec});
  }
}

TEST_F(UserPageTest, AnAutoexecThatTheSystemLacksIsNormalUnlessTheUserNamedIt) {
  // A system may have no AUTOEXEC.BAT: Save settings says nothing of the one in use being absent,
  // and leaves it absent; a name the user typed must still be found.
  std::filesystem::remove(drive_.path() / "AUTOEXEC.BAT");
  drive_.Write("MW.INI", kNoComments);
  EXPECT_EQ(Run("click 11\nclick 10\n").output, "");
  EXPECT_EQ(drive_.Read("MW.INI"), "[MW]\nEnable Comments=1\n");
  EXPECT_FALSE(drive_.Exists("AUTOEXEC.BAT"));
  EXPECT_EQ(Run("text 8 C:\\MISSING.BAT\nclick 10\n").output, kMissingAutoexec);
}

TEST_F(UserPageTest, MainSaveStoresTheFieldsWithoutLookingForTheFiles) {
  // Checking Comments Enabled and saving brings the comments dialog after that very Save.
  testing::RunResult result =
      Run("text 7 C:\\MISSING.SYS\ntext 8 C:\\OTHER.BAT\nclick 11\nmain 990\nkey esc\n");
  EXPECT_EQ(result.output, "dialog\t15\topen\ndialog\t15\tclosed\t0\n");
  EXPECT_EQ(drive_.Read("MW.INI"),
            "[MW]\nEnable Comments=1\nCONFIG.SYS=C:\\MISSING.SYS\nAUTOEXEC.BAT=C:\\OTHER.BAT\n");
  EXPECT_EQ(LogAfterStart(), RefreshLoads("C:\\MISSING.SYS", "C:\\OTHER.BAT"));
}

TEST_F(UserPageTest, UncheckingCommentsLeavesOutTheCommentsDialogOfThatSave) {
  drive_.Write("MW.INI", "[MW]\nEnable Comments=1\n");
  EXPECT_EQ(Run("click 11\nmain 990\n").output, "");
  // The files in use are those that the profile stands for without their keys.
  EXPECT_EQ(drive_.Read("MW.INI"), "[MW]\nEnable Comments=0\n");
}

TEST_F(UserPageTest, AProfileThatCannotBeOpenedChangesNothingButRefreshStillRuns) {
  std::filesystem::remove(drive_.path() / "MW.INI");
  std::filesystem::create_directory(drive_.path() / "MW.INI");
  // Save settings stops before it looks for the file or takes the path; the main Save keeps the
  // comments switch as it was, so the dialog follows although the box is unchecked, and its
  // Refresh puts the fields in use all the same.
  testing::RunResult result = Run("text 7 C:\\MISSING.SYS\nclick 11\nclick 10\n" +
                                  std::string(kProbeFilesInUse) + "main 990\nkey esc\n");
  EXPECT_EQ(result.output, "dialog\t15\topen\ndialog\t15\tclosed\t0\n");
  Lines expected = {"in use C:\\CONFIG.SYS C:\\AUTOEXEC.BAT"};
  for (const std::string& load : RefreshLoads("C:\\MISSING.SYS", "C:\\AUTOEXEC.BAT"))
    expected.push_back(load);
  EXPECT_EQ(LogAfterStart(), expected);
  EXPECT_TRUE(std::filesystem::is_directory(drive_.path() / "MW.INI"));
}

TEST_F(UserPageTest, ShutdownStoresTheFieldsWithoutASave) {
  EXPECT_EQ(Run("text 7 C:\\OTHER.SYS\nclick 11\nexit\n").output, "");
  EXPECT_EQ(drive_.Read("MW.INI"), "[MW]\nEnable Comments=1\nCONFIG.SYS=C:\\OTHER.SYS\n");
}

TEST_F(UserPageTest, EachRoutineReplacesTheProfileOnceAndOnlyWhenAValueChanged) {
  struct Case {
    const char* description;
    const char* profile;
    std::string script;
    int replacements;
    const char* after;
  };
  const Case cases[] = {
      {"nothing changed", "[MW]\r\nEnable Comments=0\r\n[Other]\r\nimportant=keep me\r\n",
       "click 10\nmain 990\n", 0, "[MW]\r\nEnable Comments=0\r\n[Other]\r\nimportant=keep me\r\n"},
      {"the files named as start-up would take them", "[MW]\nEnable Comments=0\n",
       "text 7 C:\\CONFIG.SYS\ntext 8 C:\\AUTOEXEC.BAT\nclick 10\n", 0,
       "[MW]\nEnable Comments=0\n"},
      {"Save settings stores three keys at once; the shutdown finds nothing new",
       "[MW]\r\nEnable Comments=0\r\n[Other]\r\nimportant=keep me\r\n",
       "text 7 C:\\OTHER.SYS\ntext 8 C:\\OTHER.BAT\nclick 11\nclick 10\n", 1,
       "[MW]\r\nEnable Comments=1\r\nCONFIG.SYS=C:\\OTHER.SYS\r\nAUTOEXEC.BAT=C:\\OTHER.BAT\r\n"
       "[Other]\r\nimportant=keep me\r\n"},
      {"Save, then the shutdown with what changed after it", "[MW]\nEnable Comments=0\n",
       "text 7 C:\\OTHER.SYS\nmain 990\ntext 8 C:\\OTHER.BAT\n", 2,
       "[MW]\nEnable Comments=0\nCONFIG.SYS=C:\\OTHER.SYS\nAUTOEXEC.BAT=C:\\OTHER.BAT\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    drive_.Write("MW.INI", c.profile);
    testing::FailingFileSystem renames(INT_MAX, 0, {testing::FileOperation::kRename});
    {
      ScopedFileSystem use(renames);
      EXPECT_EQ(Run(c.script).output, "");
    }
    EXPECT_EQ(renames.count(), c.replacements);
    EXPECT_EQ(drive_.Read("MW.INI"), c.after);
  }
}

TEST(UserPageWithoutProfileOption, AScriptRunThatChangedNoSettingWritesNoProfile) {
  // Without --profile the profile is MW.INI beside the program, in the build folder.
  const std::filesystem::path beside = std::filesystem::path(MW_BINARY_DIR) / "MW.INI";
  const std::string before = testing::ReadFile(beside);
  testing::TempFolder drive;
  drive.Write("CONFIG.SYS", "FILES=20\r\n");
  drive.Write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
  testing::RunResult result = testing::RunProgram(
      {"--script", "-", "--drive", "C=" + drive.path().string(), "C:\\CONFIG.SYS",
       "C:\\AUTOEXEC.BAT"},
      "page User Settings\nclick 11\nclick 11\nmain 990\nkey esc\n", testing::UserTestWindows());
  EXPECT_EQ(result.status, StatusForBoxes(result)) << result.errors;
  EXPECT_EQ(testing::ReadFile(beside), before);
}

TEST_F(UserPageTest, EditOpensTheFileThatTheFieldNames) {
  testing::RunResult result =
      Run("text 7 C:\\UNSAVED.SYS\nclick 3\nclick 5\ntext 8 \nclick 5\n"
          "text 7 C:\\CONFIG.SYS\ntext 8 C:\\AUTOEXEC.BAT\n");
  EXPECT_EQ(result.output,
            "editor\tE.EXE\tC:\\UNSAVED.SYS\n"
            "editor\tE.EXE\tC:\\AUTOEXEC.BAT\n"
            "box\tError\tNo File specified.\tok\n");
}

TEST_F(UserPageTest, SelectFillsTheFieldWithTheChosenPathWhole) {
  // A path longer than the field's typing limit is shown whole and put in use whole.
  std::string longPath = "C:\\" + std::string(150, 'A') + "\\CONFIG.SYS";
  testing::RunResult result =
      Run("choose " + longPath + "\nclick 4\nclick 6\ndump\n" + kProbeFilesInUse + "click 9\n" +
          kProbeFilesInUse + "text 7 C:\\CONFIG.SYS\n");
  EXPECT_EQ(result.output, "filedialog\tSelect a CONFIG.SYS file\t" + longPath +
                               "\n"
                               "filedialog\tSelect an AUTOEXEC.BAT file\tcancel\n" +
                               PageDump(longPath, "C:\\AUTOEXEC.BAT", false));
  Lines expected = {"in use C:\\CONFIG.SYS C:\\AUTOEXEC.BAT"};
  for (const std::string& load : RefreshLoads(longPath, "C:\\AUTOEXEC.BAT"))
    expected.push_back(load);
  expected.push_back("in use " + longPath + " C:\\AUTOEXEC.BAT");
  EXPECT_EQ(LogAfterStart(), expected);
}

TEST_F(UserPageTest, TypingStopsAtTheFieldLimit) {
  std::string typed(150, 'T');
  EXPECT_EQ(Run("text 7 " + typed + "\ndump\ntext 7 C:\\CONFIG.SYS\n").output,
            PageDump(std::string(144, 'T'), "C:\\AUTOEXEC.BAT", false));
}

}  // namespace
}  // namespace mw
