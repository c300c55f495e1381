// Start-up and shutdown: the files to edit, the profile, the command line and the clean-up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "framework/settings.h"
#include "script/program.h"
#include "tests/page_testing.h"
#include "tests/testing.h"
#include "tests/user_fixture.h"

namespace mw {
namespace {

using testing::RunProgram;
using testing::RunResult;
using testing::StatusForBoxes;
using testing::TempFolder;

// Runs the whole program through RunProgram with a temporary folder as its C: drive, then checks
// what a user or the next start would see: exit status, output, error text, files on the drive and
// the profile. Start puts common options in front of those of a test, so a run reads its script
// from the test and keeps MW.INI inside the folder. Some results are read from globals such as
// ConfigSysPath, which hold the values of the latest run and so must be checked before the next
// one. Tests that need another drive map or none call RunProgram themselves.
class StartupTest : public ::testing::Test {
 protected:
  /// Runs an empty script with the profile of the drive folder and the given arguments.
  RunResult Start(std::vector<std::string> arguments, const std::string& script = "") {
    // The common options go in front, so the operands of a test, such as C:\CONFIG.SYS, stay last
    // and in their order. Drive C: is already mapped here; a test that maps C: itself or wants it
    // unmapped can't use Start.
    arguments.insert(arguments.begin(), {"--script", "-", "--drive", "C=" + drive_.path().string(),
                                         "--profile", (drive_.path() / "MW.INI").string()});
    return RunProgram(arguments, script);
  }

  // GoogleTest builds a new fixture for each test, so files don't carry over between tests. They
  // do carry over between several Start calls in one test.
  TempFolder drive_;
};

// Checks which source wins for each path: the command line, then the profile, then the boot drive.
// With --boot-drive E, the operand X:\CONFIG.SYS and a profile without an AUTOEXEC.BAT key, the
// result is X:\CONFIG.SYS and E:\AUTOEXEC.BAT. A boot drive of H falls back to C:.
TEST_F(StartupTest, FilesToEdit) {
  struct Case {
    const char* name;
    std::string profile;  // empty: no profile file
    std::vector<std::string> arguments;
    std::string configSys, autoexec;
    // Compared with CommentsEnabled: 1 unless the profile holds Enable Comments=0.
    int comments;
  };
  // A CONFIG.SYS named on the command line is there: drive X: holds one.
  TempFolder x;
  x.Write("CONFIG.SYS", "");
  const std::string driveX = "X=" + x.path().string();
  const Case cases[] = {
      {"boot drive D:", "", {"--boot-drive", "D"}, "D:\\CONFIG.SYS", "D:\\AUTOEXEC.BAT", 1},
      {"boot drive past G:", "", {"--boot-drive", "H"}, "C:\\CONFIG.SYS", "C:\\AUTOEXEC.BAT", 1},
      {"profile names both files",
       "[MW]\r\nCONFIG.SYS=E:\\Boot\\CONFIG.SYS\r\nAUTOEXEC.BAT=E:\\AUTOEXEC.BAT\r\n",
       {},
       "E:\\Boot\\CONFIG.SYS",
       "E:\\AUTOEXEC.BAT",
       1},
      {"one argument still takes AUTOEXEC.BAT from the profile",
       "[MW]\r\nCONFIG.SYS=E:\\CONFIG.SYS\r\nAUTOEXEC.BAT=E:\\AUTOEXEC.BAT\r\n",
       {"--drive", driveX, "X:\\CONFIG.SYS"},
       "X:\\CONFIG.SYS",
       "E:\\AUTOEXEC.BAT",
       1},
      {"one argument without a profile key",
       "[MW]\r\n",
       {"--boot-drive", "E", "--drive", driveX, "X:\\CONFIG.SYS"},
       "X:\\CONFIG.SYS",
       "E:\\AUTOEXEC.BAT",
       1},
      {"two arguments win over the profile",
       "[MW]\r\nCONFIG.SYS=E:\\CONFIG.SYS\r\nAUTOEXEC.BAT=E:\\AUTOEXEC.BAT\r\n",
       {"--drive", driveX, "X:\\CONFIG.SYS", "Y:\\AUTOEXEC.BAT"},
       "X:\\CONFIG.SYS",
       "Y:\\AUTOEXEC.BAT",
       1},
      {"comments switched off",
       "[MW]\r\nEnable Comments=0\r\n",
       {},
       "C:\\CONFIG.SYS",
       "C:\\AUTOEXEC.BAT",
       0},
      {"a path in the profile is kept whole",
       "[MW]\r\nCONFIG.SYS=C:\\" + std::string(150, 'L') + "\\CONFIG.SYS\r\n",
       {},
       "C:\\" + std::string(150, 'L') + "\\CONFIG.SYS",
       "C:\\AUTOEXEC.BAT",
       1},
  };
  for (const Case& c : cases) {
    // A run can write the profile when it ends, so the file of the previous case must go or its
    // paths would decide this one. Removing a file that isn't there is no error, which covers the
    // first pass.
    std::filesystem::remove(drive_.path() / "MW.INI");
    if (!c.profile.empty()) drive_.Write("MW.INI", c.profile);
    RunResult result = Start(c.arguments);
    // The expected status is worked out from the result itself instead of being fixed at 0; the
    // paths are what this test pins down.
    EXPECT_EQ(result.status, StatusForBoxes(result)) << c.name << result.errors;
    EXPECT_EQ(ConfigSysPath, c.configSys) << c.name;
    EXPECT_EQ(AutoexecPath, c.autoexec) << c.name;
    EXPECT_EQ(CommentsEnabled, c.comments) << c.name;
  }
  // Checked after the loop, so these values come from the last case, which names no boot drive.
  EXPECT_EQ(ConfigTempPath, "C:\\~CONFIG.TMP");
  EXPECT_EQ(AutoexecTempPath, "C:\\~AUTOEXE.TMP");
}

TEST_F(StartupTest, ShutdownDeletesBothTemporaryFiles) {
  drive_.Write("~CONFIG.TMP", "left behind\r\n");
  drive_.Write("~AUTOEXE.TMP", "left behind\r\n");
  // A third file with the same extension shows that the clean-up goes by full name and not by
  // *.TMP.
  drive_.Write("KEEP.TMP", "not ours\r\n");
  // An empty script is enough: the deletion belongs to the shutdown, not to a Save. The folder has
  // no CONFIG.SYS, and the status is still 0.
  EXPECT_EQ(Start({}).status, 0);
  EXPECT_FALSE(drive_.Exists("~CONFIG.TMP"));
  EXPECT_FALSE(drive_.Exists("~AUTOEXE.TMP"));
  EXPECT_TRUE(drive_.Exists("KEEP.TMP"));
}

// A command line that is refused must give status 2, the exact message and no output, and must
// leave no profile behind.
TEST_F(StartupTest, CommandLineErrors) {
  struct Case {
    std::vector<std::string> arguments;
    // The text between the program name and the hint about --help, which the check in the loop
    // adds.
    std::string error;
  };
  const std::string folder = drive_.path().string();
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-hx"}, "unknown option '-x'"},
      {{"--d"}, "option '--d' is ambiguous; possibilities: '--drive' '--dry-run' '--diff'"},
      {{"--boot-drive", "12"}, "--boot-drive needs a drive letter, not \"12\""},
      {{"--drive", "C"}, "--drive needs LETTER=FOLDER, not \"C\""},
      {{"--drive", "C=" + folder, "--drive", "c:=" + folder}, "--drive maps C: twice"},
      {{"--memory", "5G"}, "--memory needs a size below 4G such as 16M, not \"5G\""},
      {{"--now", "2026-13-01 10:00"}, "--now needs \"YYYY-MM-DD HH:MM\", not \"2026-13-01 10:00\""},
      {{"--profile"}, "option '--profile' needs a value"},
      {{"--version=1"}, "option '--version' takes no value"},
      {{"--vers=1"}, "option '--version' takes no value"},
      {{"C:\\CONFIG.SYS", "C:\\AUTOEXEC.BAT", "C:\\THIRD"}, "extra operand 'C:\\THIRD'"},
      {{"--", "-a", "-b", "-c"}, "extra operand '-c'"},
      {{"C:\\" + std::string(141, 'X')},
       "path longer than 143 characters: C:\\" + std::string(141, 'X')},
      {{"--script", folder}, "the script " + folder + " is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Start isn't used because it would map C: itself, and the row that maps C: twice has to
    // supply both mappings. In the last row a second --script follows this one, and the later one
    // counts. The script asks for a Save, so a run that got past the command line would do more
    // than print an error.
    std::vector<std::string> arguments = {"--script", "-", "--profile", folder + "/MW.INI"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RunResult result = RunProgram(arguments, "main 990\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.errors, "marrowind: " + c.error + "\nTry 'marrowind --help'.\n");
    EXPECT_EQ(result.output, "");
    EXPECT_FALSE(drive_.Exists("MW.INI"));
  }
  // 143 characters are accepted.
  EXPECT_EQ(Start({"C:\\" + std::string(140, 'X')}, "choose cancel\n").status, 2);
  EXPECT_EQ(Start({"C:\\" + std::string(140, 'X')}, "choose C:\\CONFIG.SYS\n").status, 0);
}

TEST_F(StartupTest, AMissingCONFIGSYSNamedForAScriptEndsTheRunUnlessOneIsChosen) {
  drive_.Write("CONFIG.SYS", "BUFFERS=30\r\n");
  // The script has no choose line, so the dialog counts as cancelled. The edit and the Save after
  // it must not reach the real CONFIG.SYS that lies beside the mistyped name.
  RunResult mistyped = Start({"C:\\CONFG.SYS"}, "page System\ntext 3 50\nmain 990\n");
  EXPECT_EQ(mistyped.status, 2);
  EXPECT_EQ(mistyped.output, testing::kOpenConfigSysCancelled);
  EXPECT_EQ(mistyped.errors, "marrowind: CONFIG.SYS not found: C:\\CONFG.SYS\n");
  EXPECT_EQ(mistyped.writes, "");
  EXPECT_FALSE(drive_.Exists("MW.INI"));
  EXPECT_FALSE(drive_.Exists("CONFG.SYS"));

  // The file chosen in the dialog is edited instead.
  RunResult chosen = Start({"C:\\CONFG.SYS"}, "choose C:\\CONFIG.SYS\npage System\ndump\n");
  EXPECT_EQ(chosen.status, 0) << chosen.errors;
  // Control 3 is the Buffers field. Its 30 comes from BUFFERS=30, so the chosen file was really
  // read and not just taken over as a name.
  EXPECT_NE(chosen.output.find("control\t3\tentry\tenabled\t-\t30\n"), std::string::npos)
      << chosen.output;
  EXPECT_EQ(ConfigSysPath, "C:\\CONFIG.SYS");
}

TEST_F(StartupTest, FilesNamedByHostPathsAreRememberedWhole) {
  // The relative names d4/CONFIG.SYS and MW.INI below are resolved against this folder, so the
  // object has to live through all runs of the test.
  testing::CurrentFolder inFolder(drive_.path());
  drive_.Write("d4/CONFIG.SYS", "BUFFERS=30\r\n");
  drive_.Write("d4/AUTOEXEC.BAT", "PROMPT $p$g\r\n");
  TempFolder elsewhere;
  elsewhere.Write("AUTOEXEC.BAT", "PROMPT $p$g\r\n");
  struct Case {
    std::vector<std::string> files;
    std::string configSys, autoexec;
  };
  // In the second row AUTOEXEC.BAT lies outside the folder that became C:, so it has no DOS path
  // there and keeps its full host path.
  const Case cases[] = {
      // Without a drive map, drive C: is the folder of the CONFIG.SYS.
      {{"d4/CONFIG.SYS", "d4/AUTOEXEC.BAT"}, "C:\\CONFIG.SYS", "C:\\AUTOEXEC.BAT"},
      {{"d4/CONFIG.SYS", (elsewhere.path() / "AUTOEXEC.BAT").string()},
       "C:\\CONFIG.SYS",
       (elsewhere.path() / "AUTOEXEC.BAT").string()},
  };
  for (const Case& c : cases) {
    // No --drive is given, since Start's mapping of C: would take the place of the one derived
    // from the CONFIG.SYS.
    std::vector<std::string> arguments = {"--script", "-", "--profile", "MW.INI"};
    arguments.insert(arguments.end(), c.files.begin(), c.files.end());
    RunResult result = RunProgram(arguments, "page User Settings\nmain 990\n");
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(ConfigSysPath, c.configSys);
    EXPECT_EQ(AutoexecPath, c.autoexec);
    // A relative path stored in the profile would mean another file once the program starts in a
    // different folder.
    EXPECT_EQ(drive_.Read("MW.INI").find("=d4"), std::string::npos) << drive_.Read("MW.INI");
  }
}

/// A Save of one statement of each file on the DOS Settings page, comments off.
constexpr const char* kSaveBothFiles = "page DOS Settings\ntext 9 40\ntext 4 $n$g\nmain 990\n";

/// The sample boot drive with comments off, after a Save of kSaveBothFiles.
struct SavedSample {
  std::string config = testing::SampleFile("CONFIG.SYS");
  std::string autoexec = testing::SampleFile("AUTOEXEC.BAT");
  SavedSample() {
    // The counts 8 and 11 are the lengths of the texts searched for. If the sample no longer holds
    // one of them, find returns npos and replace throws, so a changed sample can't pass unnoticed.
    // The new values must match those typed by kSaveBothFiles.
    config.replace(config.find("FILES=20"), 8, "FILES=40");
    autoexec.replace(autoexec.find("PROMPT $p$g"), 11, "PROMPT $n$g");
  }
};

/// The sample boot drive in `drive`, comments off, with `name` made into something that cannot
/// be read by `spoil`.
void SpoilSample(const TempFolder& drive, const char* name,
                 const std::function<void(const std::filesystem::path&)>& spoil) {
  testing::CopySampleBootDrive(drive);
  // With comments on, a Save that writes opens the comments dialog, which kSaveBothFiles doesn't
  // answer.
  drive.Write("MW.INI", "[MW]\nEnable Comments=0\n");
  // The name must be free before spoil runs: a folder, link or FIFO can't be created over an
  // existing file.
  std::filesystem::remove(drive.path() / name);
  spoil(drive.path() / name);
}

// One file of the pair is made unreadable, then both are edited and saved. The bad one must stay
// as it was, and the other must still be written.
TEST_F(StartupTest, AFileThatCannotBeReadIsReportedAndASaveLeavesIt) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    const char* reason;
  };
  // The first link points to a file that doesn't exist, the second to itself. The FIFO has no
  // writer, so a plain blocking open for reading would hang; its type has to be checked first.
  const Case cases[] = {
      {"CONFIG.SYS", [](const fs::path& file) { fs::create_directory(file); }, "it is a folder"},
      {"CONFIG.SYS", [](const fs::path& file) { fs::create_symlink("NOWHERE.SYS", file); },
       "No such file or directory"},
      {"CONFIG.SYS", [](const fs::path& file) { fs::create_symlink(file.filename(), file); },
       "Too many levels of symbolic links"},
      {"CONFIG.SYS", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "it is not a regular file"},
      {"AUTOEXEC.BAT", [](const fs::path& file) { fs::create_directory(file); }, "it is a folder"},
  };
  const SavedSample saved;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.reason);
    // A new folder for each case, because the Save changes the other file of the pair.
    TempFolder drive;
    SpoilSample(drive, c.name, c.spoil);
    // symlink_status looks at the link itself. Following the link would fail for the two link
    // cases and couldn't show that the link is still there.
    const fs::file_status before = fs::symlink_status(drive.path() / c.name);
    RunResult result = testing::RunScript(drive, kSaveBothFiles);
    EXPECT_EQ(result.status, StatusForBoxes(result)) << result.errors;
    // Reported once at start; the Save asks and warns about nothing it did not read, and the
    // shutdown stores no such file in the profile without a word.
    EXPECT_EQ(result.output, "box\tError\tUnable to read C:\\" + std::string(c.name) + ": " +
                                 c.reason + ".\tok\n");
    EXPECT_EQ(fs::symlink_status(drive.path() / c.name).type(), before.type());
    // Writing through the dangling link would create its target.
    EXPECT_FALSE(drive.Exists("NOWHERE.SYS"));
    if (std::string(c.name) == "CONFIG.SYS")
      EXPECT_EQ(drive.Read("AUTOEXEC.BAT"), saved.autoexec);
    else
      EXPECT_EQ(drive.Read("CONFIG.SYS"), saved.config);
  }
}

TEST_F(StartupTest, AFileWithoutReadPermissionIsReportedAndASaveLeavesIt) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  TempFolder drive;
  // The file is written again first, as SpoilSample has just removed it, and loses its permissions
  // afterwards; the other order couldn't work.
  SpoilSample(drive, "CONFIG.SYS", [&drive](const std::filesystem::path& file) {
    drive.Write("CONFIG.SYS", "FILES=30\r\n");
    std::filesystem::permissions(file, std::filesystem::perms::none);
  });
  RunResult result = testing::RunScript(drive, kSaveBothFiles);
  EXPECT_EQ(result.status, StatusForBoxes(result)) << result.errors;
  // The help library may be out of reach of the user that runs this test.
  std::string boxes = result.output;
  const std::string noHelp = "box\tError\tUnable to initialize Help!\tok\n";
  // At most one such box is taken out, so the comparison below still catches any other box.
  if (std::size_t at = boxes.find(noHelp); at != std::string::npos) boxes.erase(at, noHelp.size());
  EXPECT_EQ(boxes, "box\tError\tUnable to read C:\\CONFIG.SYS: Permission denied.\tok\n");
  // Read permission comes back only after the run, so that the test itself can look inside.
  // FILES=30 instead of 40 proves that the Save left the file alone.
  std::filesystem::permissions(drive.path() / "CONFIG.SYS", std::filesystem::perms::owner_read);
  EXPECT_EQ(drive.Read("CONFIG.SYS"), "FILES=30\r\n");
  EXPECT_EQ(drive.Read("AUTOEXEC.BAT"), SavedSample().autoexec);
}

TEST_F(StartupTest, ADriveMapWithoutDriveCIsRefused) {
  // The temporary files of every rewrite are on drive C:, whatever the boot drive.
  drive_.Write("CONFIG.SYS", "BUFFERS=30\r\n");
  RunResult result =
      RunProgram({"--script", "-", "--boot-drive", "D", "--drive", "D=" + drive_.path().string(),
                  "--profile", (drive_.path() / "MW.INI").string()},
                 "page System\ntext 3 50\nmain 990\n");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.errors,
            "marrowind: drive C: must be mapped: it holds the temporary files\n"
            "Try 'marrowind --help'.\n");
  EXPECT_EQ(result.output, "");
  // The script would have set 50, so the old 30 shows that the run stopped before it.
  EXPECT_EQ(drive_.Read("CONFIG.SYS"), "BUFFERS=30\r\n");
  EXPECT_FALSE(drive_.Exists("MW.INI"));
}

TEST_F(StartupTest, HelpVersionAndNoDesktop) {
  // In -hV both options ask for a text, and the first one wins.
  for (const char* help : {"--help", "-h", "-hV"}) {
    RunResult result = RunProgram({help});
    EXPECT_EQ(result.status, 0) << help;
    EXPECT_TRUE(
        result.output.starts_with("Usage: marrowind [OPTION]... [CONFIG.SYS [AUTOEXEC.BAT]]\n"))
        << help;
    EXPECT_NE(result.output.find("\n  -h, --help "), std::string::npos) << result.output;
  }
  EXPECT_EQ(RunProgram({"--version"}).output, "marrowind 1.3\n");
  EXPECT_EQ(RunProgram({"--vers"}).output, "marrowind 1.3\n");
  EXPECT_EQ(RunProgram({"-V"}).output, "marrowind 1.3\n");
  // Without --script the program needs a desktop, and the run ends with 1, not with the 2 of a
  // wrong command line.
  EXPECT_EQ(RunProgram({"--profile", (drive_.path() / "MW.INI").string()}).status, 1);

  // Standard output that cannot be written, as on a full disk.
  for (const char* option : {"--help", "--version"}) {
    std::istringstream input;
    // A stream without a buffer is in a failed state from the start, so each write to it fails.
    // MarrowindMain is called directly to hand it this stream.
    std::ostream full(nullptr);
    std::ostringstream errors;
    std::vector<std::string> arguments = {option};
    EXPECT_EQ(MarrowindMain(arguments, MW_BINARY_DIR, input, full, errors, nullptr), 1);
    EXPECT_EQ(errors.str(), "marrowind: write error on standard output\n");
  }
}

// The same command is given twice: first with the System page on top, then with the dialog that
// control 983 opens. The script ends while that dialog is open, and the last expected line shows
// it closed with 0.
TEST_F(StartupTest, DescribeNamesTheWindowOnTopAndItsControls) {
  drive_.Write("CONFIG.SYS", "BUFFERS=30\r\n");
  RunResult result = Start({}, "page System\ndescribe\npage Paths\nclick 983\ndescribe\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.output,
            "window\t7\tSystem\n"
            "control\t3\tentry\tBuffers:\n"
            "control\t10\tentry\tPrompt:\n"
            "control\t5\tcheck\tProtected mode Only\n"
            "control\t7\tcheck\tPriority Disk I/O\n"
            "control\t8\tcheck\tKeys On\n"
            "control\t9\tcheck\tUndelete\n"
            "control\t980\tbutton\tUndo\n"
            "dialog\t19\topen\n"
            "window\t19\tAdd/Modify Path\n"
            "control\t3\tentry\tNew path:\n"
            "control\t1\tbutton\tOK\n"
            "control\t2\tbutton\tCancel\n"
            "control\t998\tbutton\tHelp\n"
            "dialog\t19\tclosed\t0\n");
  // A field under a heading has no label of its own.
  EXPECT_NE(Start({}, "page SwapFile\ndescribe\n").output.find("control\t5\tentry\t\n"),
            std::string::npos);
}

TEST_F(StartupTest, ScriptLinesThatCannotBeCarriedOut) {
  struct Case {
    std::string script;
    std::string error;
  };
  const Case cases[] = {
      {"# a comment\n\nfrobnicate\n", "marrowind: script line 3: unknown command \"frobnicate\"\n"},
      {"page Nowhere\n", "marrowind: script line 1: no page \"Nowhere\"\n"},
      {"main 12345\n", "marrowind: script line 1: no control 12345\n"},
      {"key space\n", "marrowind: script line 1: unknown command \"key space\"\n"},
      {"answer maybe\n", "marrowind: script line 1: unknown command \"answer maybe\"\n"},
      {"describe System\n", "marrowind: script line 1: unknown command \"describe System\"\n"},
      // The main window takes no input behind a modal dialog: no second Save behind the comments
      // dialog, no other page or Exit behind the Add/Modify Path dialog.
      {"main 990\nmain 990\n",
       "marrowind: script line 2: the main window is disabled while dialog 15 is open\n"},
      {"page Paths\nclick 981\npage Shell\n",
       "marrowind: script line 3: the main window is disabled while dialog 19 is open\n"},
      {"page Paths\nclick 981\nmain 993\n",
       "marrowind: script line 3: the main window is disabled while dialog 19 is open\n"},
      {"page Paths\nclick 981\nexit\n",
       "marrowind: script line 3: the main window is disabled while dialog 19 is open\n"},
  };
  // A Save that writes is followed by the comments dialog.
  drive_.Write("CONFIG.SYS", "BUFFERS=30\r\n");
  for (const Case& c : cases) {
    // Planted again for each case, because the run before deleted it. Its absence afterwards shows
    // that the clean-up also happens when a script fails.
    drive_.Write("~CONFIG.TMP", "left behind\r\n");
    RunResult result = Start({}, c.script);
    EXPECT_EQ(result.status, 2) << c.script;
    // The boxes that the lines before it showed come first.
    EXPECT_TRUE(result.errors.ends_with(c.error)) << result.errors;
    EXPECT_FALSE(drive_.Exists("~CONFIG.TMP")) << c.script;
  }
  // A script that can't be opened is treated as a command line error, with the hint about --help.
  // The one below opens and fails on reading, so it is reported as a script line without the hint.
  RunResult missing = RunProgram({"--script", (drive_.path() / "none.txt").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.errors, "marrowind: cannot read the script " +
                                (drive_.path() / "none.txt").string() +
                                "\nTry 'marrowind --help'.\n");
  // A script that opens but cannot be read: reading this file fails with an I/O error.
  RunResult unreadable = RunProgram({"--script", "/proc/self/mem"});
  EXPECT_EQ(unreadable.status, 2);
  EXPECT_EQ(unreadable.errors, "marrowind: script line 1: cannot read the script\n");
}

}  // namespace
}  // namespace mw
