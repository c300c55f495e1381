// The backups: Set as backups on the User Settings page, and the Backups dialog that shows them,
// their differences from the files in use, and restores them. The backup files go to the
// current folder, so every test runs in a folder of its own.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "os/filesystem.h"
#include "pages/user/ids.h"
#include "tests/failing_files.h"
#include "tests/page_testing.h"
#include "tests/testing.h"
#include "tests/user_fixture.h"

namespace mw {
namespace {

using testing::PageLog;
using testing::StatusForBoxes;
using Lines = std::vector<std::string>;

constexpr const char* kConfig = "FILES=20\r\nBUFFERS=30\r\nSET DELDIR=C:\\DELETE,512\r\n";
constexpr const char* kAutoexec = "@ECHO OFF\r\nPROMPT $P$G\r\n";
constexpr const char* kOldConfig = "FILES=40\r\nBUFFERS=30\r\nSET DELDIR=C:\\DELETE,512\r\n";
constexpr const char* kConfigChanges =
    "--- .\\CONFIG.SAV\n+++ C:\\CONFIG.SYS\n@@ -1,3 +1,3 @@\n-FILES=40\n+FILES=20\n BUFFERS=30\n"
    " SET DELDIR=C:\\DELETE,512\n";
constexpr const char* kSame = "The file is the same as its backup.";

/// One side of the Backups dialog as `dump` shows it.
struct Side {
  std::string state;
  std::string diff;
  bool restore;
};

std::string BackupsDump(const Side& config, const Side& autoexec) {
  using namespace ids::backups;
  using testing::DumpLine;
  return DumpLine(kConfigState, "static", true, "-", config.state) +
         DumpLine(kConfigRestore, "button", config.restore, "-", "Restore ~CONFIG.SYS") +
         testing::EntryLine(kConfigDiff, config.diff) +
         DumpLine(kAutoexecState, "static", true, "-", autoexec.state) +
         DumpLine(kAutoexecRestore, "button", autoexec.restore, "-", "Restore ~AUTOEXEC.BAT") +
         testing::EntryLine(kAutoexecDiff, autoexec.diff) +
         DumpLine(DID_OK, "button", true, "-", "C~lose") +
         DumpLine(ids::kHelpButton, "button", true, "-", "Help");
}

/// A diff as `dump` shows it, its line ends as \n.
std::string Dumped(std::string diff) {
  for (std::size_t at = 0; (at = diff.find('\n', at)) != std::string::npos; at += 2)
    diff.replace(at, 1, "\\n");
  return diff;
}

class BackupsTest : public ::testing::Test {
 protected:
  BackupsTest() : inFolder_(folder_.path()) {}

  void SetUp() override {
    drive_.Write("CONFIG.SYS", kConfig);
    drive_.Write("AUTOEXEC.BAT", kAutoexec);
    drive_.Write("OTHER.SYS", "FILES=99\r\n");
    drive_.Write("MW.INI", "[MW]\nEnable Comments=0\n");
  }

  testing::RunResult Run(const std::string& script) {
    PageLog.clear();
    testing::RunResult result =
        testing::RunScript(drive_, "page User Settings\n" + script, {}, testing::UserTestWindows());
    EXPECT_EQ(result.status, StatusForBoxes(result)) << result.errors;
    return result;
  }

  /// Writes a backup file in the current folder, last written at that local time.
  void WriteBackup(const std::string& name, const std::string& content, int year, int month,
                   int day, int hour, int minute) {
    std::filesystem::path file = folder_.Write(name, content);
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    std::filesystem::last_write_time(
        file, std::chrono::file_clock::from_sys(
                  std::chrono::system_clock::from_time_t(std::mktime(&local))));
  }

  /// What the stand-in pages logged after they were first loaded.
  static Lines LogAfterStart() { return Lines(PageLog.begin() + 9, PageLog.end()); }

  testing::TempFolder drive_;
  testing::TempFolder folder_;
  testing::CurrentFolder inFolder_;
};

TEST_F(BackupsTest, SetAsBackupsCopiesTheFilesInUseOnceTheUserAgrees) {
  EXPECT_EQ(Run("click 13\n").output,
            "box\tSet backups\tSet the current files as the backup files?\tno\n");
  EXPECT_FALSE(folder_.Exists("CONFIG.SAV"));
  EXPECT_FALSE(folder_.Exists("AUTOEXEC.SAV"));

  // The field names another file, but it is not in use yet.
  EXPECT_EQ(Run("text 7 C:\\OTHER.SYS\nanswer yes\nclick 13\n").output,
            "box\tSet backups\tSet the current files as the backup files?\tyes\n");
  EXPECT_EQ(folder_.Read("CONFIG.SAV"), kConfig);
  EXPECT_EQ(folder_.Read("AUTOEXEC.SAV"), kAutoexec);
}

// A backup is the program's own file: a link in its place is replaced, its file left alone.
TEST_F(BackupsTest, SetAsBackupsReplacesALinkAtABackupsNameWithoutWritingThroughIt) {
  testing::TempFolder outside;
  for (const char* name : {"CONFIG.SAV", "AUTOEXEC.SAV"})
    std::filesystem::create_symlink(outside.Write(name, "outside"), folder_.path() / name);
  Run("answer yes\nclick 13\n");
  for (const char* name : {"CONFIG.SAV", "AUTOEXEC.SAV"}) {
    EXPECT_FALSE(std::filesystem::is_symlink(folder_.path() / name)) << name;
    EXPECT_EQ(outside.Read(name), "outside") << name;
  }
  EXPECT_EQ(folder_.Read("CONFIG.SAV"), kConfig);
  EXPECT_EQ(folder_.Read("AUTOEXEC.SAV"), kAutoexec);
}

TEST_F(BackupsTest, SetAsBackupsStopsAtTheFirstFileThatCannotBeCopied) {
  const std::string question =
      "box\tSet backups\tSet the current files as the backup files?\tyes\n";
  std::filesystem::remove(drive_.path() / "CONFIG.SYS");
  EXPECT_EQ(Run("answer yes\nclick 13\n").output,
            testing::kOpenConfigSysCancelled + question +
                "box\tError\tError copying CONFIG.SYS to backup file.\tok\n");
  EXPECT_FALSE(folder_.Exists("CONFIG.SAV"));
  EXPECT_FALSE(folder_.Exists("AUTOEXEC.SAV"));

  // A system may have no AUTOEXEC.BAT: it has no backup to set, and that is no failure.
  SetUp();
  std::filesystem::remove(drive_.path() / "AUTOEXEC.BAT");
  EXPECT_EQ(Run("answer yes\nclick 13\n").output, question);
  EXPECT_EQ(folder_.Read("CONFIG.SAV"), kConfig);
  EXPECT_FALSE(folder_.Exists("AUTOEXEC.SAV"));
}

TEST_F(BackupsTest, WithoutBackupsNothingCanBeRestored) {
  EXPECT_EQ(Run("click 12\ndump\nkey help\nkey esc\n").output,
            "dialog\t20\topen\n" + BackupsDump({"No backup", "", false}, {"No backup", "", false}) +
                "help\t20\ndialog\t20\tclosed\t2\n");
}

TEST_F(BackupsTest, ShowsWhenEachBackupWasMadeAndHowTheFileDiffersFromIt) {
  WriteBackup("CONFIG.SAV", kOldConfig, 2026, 12, 1, 8, 30);
  WriteBackup("AUTOEXEC.SAV", kAutoexec, 2026, 11, 30, 17, 5);
  EXPECT_EQ(Run("click 12\ndump\nkey enter\n").output,
            "dialog\t20\topen\n" +
                BackupsDump({"Backup made 12/1/2026, 8:30", Dumped(kConfigChanges), true},
                            {"Backup made 11/30/2026, 17:05", kSame, true}) +
                "dialog\t20\tclosed\t1\n");
}

TEST_F(BackupsTest, RestoreAsksThenPutsTheBackupInPlaceAndReloadsThePages) {
  WriteBackup("CONFIG.SAV", kOldConfig, 2026, 12, 1, 8, 30);
  WriteBackup("AUTOEXEC.SAV", "@ECHO ON\r\n", 2026, 12, 1, 8, 30);
  testing::RunResult result =
      Run("click 12\nclick 5\nanswer yes\nclick 5\nanswer yes\nclick 8\ndump\n");
  EXPECT_EQ(result.output,
            "dialog\t20\topen\n"
            "box\tRestore backup\tReplace C:\\CONFIG.SYS with its backup copy?\tno\n"
            "box\tRestore backup\tReplace C:\\CONFIG.SYS with its backup copy?\tyes\n"
            "box\tRestore backup\tReplace C:\\AUTOEXEC.BAT with its backup copy?\tyes\n" +
                BackupsDump({"Backup made 12/1/2026, 8:30", kSame, true},
                            {"Backup made 12/1/2026, 8:30", kSame, true}) +
                "dialog\t20\tclosed\t2\n");
  EXPECT_EQ(drive_.Read("CONFIG.SYS"), kOldConfig);
  EXPECT_EQ(drive_.Read("AUTOEXEC.BAT"), "@ECHO ON\r\n");
  // Each restore reloads the nine configuration pages.
  Lines loads;
  for (int restore = 0; restore < 2; ++restore)
    for (const char* id : {"5", "3", "6", "7", "8", "4", "2", "10", "9"})
      loads.push_back(std::string(id) + " C:\\CONFIG.SYS C:\\AUTOEXEC.BAT");
  EXPECT_EQ(LogAfterStart(), loads);
}

TEST_F(BackupsTest, AFailedRestoreLeavesTheFileAsItWas) {
  WriteBackup("CONFIG.SAV", kOldConfig, 2026, 12, 1, 8, 30);
  // Putting the restored version in place at the end of the step fails.
  testing::FailingFileSystem failing(1, EIO, {testing::FileOperation::kRename});
  ScopedFileSystem scoped(failing);
  testing::RunResult result = Run("click 12\nanswer yes\nclick 5\ndump\n");
  EXPECT_TRUE(failing.failed());
  EXPECT_EQ(result.output,
            "dialog\t20\topen\n"
            "box\tRestore backup\tReplace C:\\CONFIG.SYS with its backup copy?\tyes\n"
            "box\tError\tUnable to save C:\\CONFIG.SYS: Input/output error. Nothing of this "
            "change was written.\tok\n" +
                BackupsDump({"Backup made 12/1/2026, 8:30", Dumped(kConfigChanges), true},
                            {"No backup", "", false}) +
                "dialog\t20\tclosed\t2\n");
  EXPECT_EQ(drive_.Read("CONFIG.SYS"), kConfig);
  EXPECT_EQ(LogAfterStart(), Lines{});
}

}  // namespace
}  // namespace mw
