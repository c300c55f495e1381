// Opening a boot drive without naming it on the command line: the file dialog at start, Select on
// the User Settings page, the drive map that the profile remembers, and the --drive folders.
#include <gtest/gtest.h>

#include "framework/settings.h"
#include "pages/user/ids.h"
#include "tests/testing.h"

namespace mw {
namespace {

using testing::RunProgram;
using testing::RunResult;
using testing::StatusForBoxes;
using testing::TempFolder;

/// Runs the program from `folder` as the current folder, as a start from the desktop's menu runs
/// it from the home folder.
class BootDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.Write("MW.INI", "[MW]\nEnable Comments=0\n");
    vm_.Write("CONFIG.SYS", "BUFFERS=40\r\n");
    vm_.Write("AUTOEXEC.BAT", "PROMPT $p$g\r\n");
  }

  RunResult Start(const std::string& script, std::vector<std::string> arguments = {}) {
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(home_.path());
    arguments.insert(arguments.begin(), {"--script", "-", "--profile", Profile()});
    RunResult result = RunProgram(arguments, script);
    std::filesystem::current_path(before);
    return result;
  }

  std::string Profile() const { return (home_.path() / "MW.INI").string(); }
  std::string VmConfig() const { return (vm_.path() / "CONFIG.SYS").string(); }

  TempFolder home_, vm_;
};

/// The Buffers field of the System page, as `dump` shows it.
std::string Buffers(const std::string& value) {
  return "control\t3\tentry\tenabled\t-\t" + value + "\n";
}

/// The last line of `output` that begins with `prefix`, or empty.
std::string LastLineOf(const std::string& output, const std::string& prefix) {
  std::size_t at = output.rfind("\n" + prefix);
  if (at != std::string::npos) ++at;
  if (at == std::string::npos && output.starts_with(prefix)) at = 0;
  return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) + 1 - at);
}

TEST_F(BootDriveTest, TheFileDialogAtStartOpensAFolderAsTheBootDrive) {
  RunResult opened = Start("choose " + VmConfig() + "\npage System\ndump\n");
  EXPECT_EQ(opened.status, 0) << opened.errors;
  EXPECT_TRUE(opened.output.starts_with("filedialog\tOpen CONFIG.SYS\t" + VmConfig() + "\n"));
  EXPECT_EQ(LastLineOf(opened.output, "control\t3\t"), Buffers("40"));
  EXPECT_EQ(ConfigSysPath, "C:\\CONFIG.SYS");
  std::string profile = home_.Read("MW.INI");
  // The file is remembered by its drive path; C:\CONFIG.SYS is what the start takes anyway.
  EXPECT_EQ(profile.find("CONFIG.SYS=/"), std::string::npos) << profile;
  EXPECT_NE(profile.find("Drive C=" + vm_.path().string() + "\n"), std::string::npos) << profile;

  // The next start without a drive or a file on the command line finds the boot drive again.
  RunResult again = Start("page System\ndump\n");
  EXPECT_EQ(again.output.find("filedialog"), std::string::npos) << again.output;
  EXPECT_EQ(LastLineOf(again.output, "control\t3\t"), Buffers("40"));

  // The command line's own drives and files win over the remembered map, and are not stored.
  TempFolder other;
  RunResult given = Start("page System\ndump\n", {"--drive", "C=" + other.path().string()});
  EXPECT_TRUE(given.output.starts_with(testing::kOpenConfigSysCancelled)) << given.output;
  EXPECT_EQ(LastLineOf(given.output, "control\t3\t"), Buffers("30"));
  EXPECT_EQ(home_.Read("MW.INI").find(other.path().string()), std::string::npos);
}

TEST_F(BootDriveTest, CancelAtStartGoesOnWithTheCurrentFolder) {
  // A file chosen later in the script is no answer for the start.
  RunResult result = Start("page System\nchoose " + VmConfig() + "\ndump\n");
  EXPECT_TRUE(result.output.starts_with(testing::kOpenConfigSysCancelled)) << result.output;
  EXPECT_EQ(LastLineOf(result.output, "control\t3\t"), Buffers("30"));
  EXPECT_EQ(home_.Read("MW.INI").find("Drive"), std::string::npos);
}

TEST_F(BootDriveTest, SelectOnTheUserPageMovesTheBootDriveWhenItIsPutInUse) {
  home_.Write("CONFIG.SYS", "BUFFERS=20\r\n");
  const std::string field = std::to_string(ids::user_page::kConfigField);
  RunResult result = Start("page User Settings\nchoose " + VmConfig() + "\nclick " +
                           std::to_string(ids::user_page::kConfigSelect) + "\nmain 990\ndump\n" +
                           "page System\ndump\n");
  EXPECT_EQ(result.status, StatusForBoxes(result)) << result.errors;
  EXPECT_NE(result.output.find("control\t" + field + "\tentry\tenabled\t-\tC:\\CONFIG.SYS\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(LastLineOf(result.output, "control\t3\t"), Buffers("40"));
  // The Save went to the file that was in use when it began; the new one was only loaded.
  EXPECT_TRUE(home_.Read("CONFIG.SYS").starts_with("BUFFERS=20\r\n"));
  EXPECT_EQ(vm_.Read("CONFIG.SYS"), "BUFFERS=40\r\n");
  EXPECT_NE(home_.Read("MW.INI").find("Drive C=" + vm_.path().string() + "\n"), std::string::npos);
}

TEST_F(BootDriveTest, DriveFolders) {
  // A relative folder stands for the folder it names now: a file chosen in it is on the drive.
  std::filesystem::create_directory(home_.path() / "disk");
  home_.Write("disk/CONFIG.SYS", "BUFFERS=50\r\n");
  const std::string field = std::to_string(ids::user_page::kConfigField);
  RunResult relative =
      Start("page User Settings\nchoose " + (home_.path() / "disk" / "CONFIG.SYS").string() +
                "\nclick " + std::to_string(ids::user_page::kConfigSelect) + "\nclick " +
                std::to_string(ids::user_page::kRefreshButton) + "\ndump\n",
            {"--drive", "C=disk"});
  EXPECT_EQ(relative.status, 0) << relative.errors;
  EXPECT_NE(relative.output.find("control\t" + field + "\tentry\tenabled\t-\tC:\\CONFIG.SYS\n"),
            std::string::npos)
      << relative.output;

  RunResult missing = Start("", {"--drive", "C=no-such-folder"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.errors,
            "marrowind: the folder of drive C: does not exist: no-such-folder\n"
            "Try 'marrowind --help'.\n");
  EXPECT_EQ(missing.output, "");
}

}  // namespace
}  // namespace mw
