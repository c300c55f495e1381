// What a Save keeps of the files it replaces: their permission bits, the symbolic links that name
// them, and the other names of a file with several hard links; and a write-protected file, kept.
#include <gtest/gtest.h>

#include <set>

#include "tests/testing.h"

namespace mw {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

/// A Save that changes CONFIG.SYS (a page), the profile (User Settings) and both files (comments).
constexpr const char* kSave =
    "page Task Settings\n"
    "text 3 5\n"
    "main 990\n"
    "text 3 keeps its links\n"
    "text 4 keeps its links\n"
    "key enter\n";
constexpr const char* kExpectedEvents = "dialog\t15\topen\ndialog\t15\tclosed\t1\n";
/// The profile names another CONFIG.SYS than the one the command line names, so that it changes.
constexpr const char* kProfile = "[MW]\r\nCONFIG.SYS=C:\\OLD.SYS\r\nEnable Comments=1\r\n";

/// A copy of the sample boot drive with comments enabled.
void CopySampleDrive(const TempFolder& drive) {
  fs::copy(MW_SOURCE_DIR "/examples", drive.path(), fs::copy_options::recursive);
  drive.Write("MW.INI", kProfile);
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(SaveMetadataTest, KeepsModesLinksAndOtherNames) {
  TempFolder plain;
  CopySampleDrive(plain);
  ASSERT_EQ(testing::RunScript(plain, kSave).output, kExpectedEvents);
  for (const char* name : {"CONFIG.SYS", "AUTOEXEC.BAT"})
    ASSERT_NE(plain.Read(name), testing::ReadFile(fs::path(MW_SOURCE_DIR "/examples") / name));
  ASSERT_NE(plain.Read("MW.INI"), kProfile);

  // CONFIG.SYS and the profile are symbolic links to files elsewhere; AUTOEXEC.BAT has a second
  // name; each has permission bits of its own.
  TempFolder drive, elsewhere;
  CopySampleDrive(drive);
  const std::string oldAutoexec = drive.Read("AUTOEXEC.BAT");
  fs::rename(drive.path() / "CONFIG.SYS", elsewhere.path() / "CONFIG.SYS");
  fs::rename(drive.path() / "MW.INI", elsewhere.path() / "MW.INI");
  fs::create_symlink(elsewhere.path() / "CONFIG.SYS", drive.path() / "CONFIG.SYS");
  fs::create_symlink("../" / elsewhere.path().filename() / "MW.INI", drive.path() / "MW.INI");
  fs::create_hard_link(drive.path() / "AUTOEXEC.BAT", drive.path() / "AUTOEXEC.OLD");
  const auto configMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  const auto autoexecMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
  fs::permissions(elsewhere.path() / "CONFIG.SYS", configMode);
  fs::permissions(drive.path() / "AUTOEXEC.BAT", autoexecMode);
  const std::set<std::string> names = Names(drive.path());

  EXPECT_EQ(testing::RunScript(drive, kSave).output, kExpectedEvents);

  EXPECT_TRUE(fs::is_symlink(drive.path() / "CONFIG.SYS"));
  EXPECT_EQ(fs::read_symlink(drive.path() / "CONFIG.SYS"), elsewhere.path() / "CONFIG.SYS");
  EXPECT_EQ(elsewhere.Read("CONFIG.SYS"), plain.Read("CONFIG.SYS"));
  EXPECT_EQ(fs::status(elsewhere.path() / "CONFIG.SYS").permissions(), configMode);

  EXPECT_TRUE(fs::is_symlink(drive.path() / "MW.INI"));
  EXPECT_EQ(elsewhere.Read("MW.INI"), plain.Read("MW.INI"));

  // The new AUTOEXEC.BAT is a file of its own: the other name keeps the old version.
  EXPECT_EQ(drive.Read("AUTOEXEC.BAT"), plain.Read("AUTOEXEC.BAT"));
  EXPECT_EQ(fs::status(drive.path() / "AUTOEXEC.BAT").permissions(), autoexecMode);
  EXPECT_EQ(drive.Read("AUTOEXEC.OLD"), oldAutoexec);
  EXPECT_EQ(fs::hard_link_count(drive.path() / "AUTOEXEC.BAT"), 1u);

  EXPECT_EQ(Names(drive.path()), names);
  EXPECT_EQ(Names(elsewhere.path()), (std::set<std::string>{"CONFIG.SYS", "MW.INI"}));
}

TEST(SaveMetadataTest, AWriteProtectedFileIsNotReplacedWhoeverRuns) {
  TempFolder drive;
  CopySampleDrive(drive);
  const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(drive.path() / "CONFIG.SYS", readOnly);
  const std::string before = drive.Read("CONFIG.SYS");
  const std::set<std::string> names = Names(drive.path());

  EXPECT_EQ(testing::RunScript(drive, kSave).output,
            "box\tError\tError writing entry to file.\tok\n"
            "dialog\t15\topen\n"
            "box\tError\tUnable to insert comments in CONFIG.SYS file.\tok\n"
            "dialog\t15\tclosed\t0\n");
  EXPECT_EQ(drive.Read("CONFIG.SYS"), before);
  EXPECT_EQ(fs::status(drive.path() / "CONFIG.SYS").permissions(), readOnly);
  EXPECT_EQ(Names(drive.path()), names);
}

}  // namespace
}  // namespace mw
