/*
 * Checks how paths as a DOS or OS/2 program writes them become paths of the host, against real
 * files in a temporary folder that is mapped as drive C:. A drive letter picks the folder, and the
 * names after it are matched with the files there without regard to case. Some lookups run while a
 * FileView is open and some without one, because a view must neither hide changes made before it
 * nor miss a file that the program itself writes while it is open.
 */
#include "os/drivemap.h"

#include <gtest/gtest.h>

#include <optional>

#include "os/change.h"
#include "tests/testing.h"

namespace mw {
namespace {

class DriveMapTest : public ::testing::Test {
 protected:
  // The drive is mapped as 'c' while the tests mostly ask for "C:", so they also hold the letter's
  // case to be of no matter.
  void SetUp() override {
    folder_.Write("Config.Sys", "");
    folder_.Write("OS2/System/X.SYS", "");
    drives_.Map('c', folder_.path());
  }
  testing::TempFolder folder_;
  DriveMap drives_;
};

TEST_F(DriveMapTest, ResolvesDrivePathsThroughTheMap) {
  struct Case {
    const char* programPath;
    const char* host;  // relative to drive C:'s folder
  } cases[] = {
      {"C:\\OS2\\SYSTEM\\x.sys", "OS2/System/X.SYS"},  // every name found without regard to case
      {"c:/os2/system/X.SYS", "OS2/System/X.SYS"},     // '/' separates as '\' does
      {"C:\\OS2\\NEW\\FILE.TXT",
       "OS2/NEW/FILE.TXT"},                      // names that do not exist keep their spelling
      {"C:\\..\\..\\config.sys", "Config.Sys"},  // ".." at the root stays at the root
      {"C:\\OS2\\.\\System\\..\\..\\CONFIG.SYS", "Config.Sys"},
      {"C:\\OS2\\\\System\\", "OS2/System"},
      {"C:CONFIG.SYS", "Config.Sys"},  // no current folder per drive: relative to the root
      {"C:", ""},
      {"C:\\", ""},
  };
  for (const Case& c : cases) {
    auto host = drives_.Resolve(c.programPath);
    ASSERT_TRUE(host) << c.programPath;
    // An empty `host` means the root itself. It is compared with the folder alone, as appending an
    // empty name would add a trailing separator and make the paths unequal.
    EXPECT_EQ(*host, c.host[0] ? folder_.path() / c.host : folder_.path()) << c.programPath;
  }
}

// Needs a host file system that tells names apart by case; elsewhere the second Write would
// replace the first file.
TEST_F(DriveMapTest, PrefersTheExactName) {
  folder_.Write("readme", "");
  folder_.Write("README", "");
  // The same answers must come with and without an open view.
  for (bool inView : {false, true}) {
    std::optional<FileView> view;
    if (inView) view.emplace();
    EXPECT_EQ(*drives_.Resolve("C:\\readme"), folder_.path() / "readme");
    EXPECT_EQ(*drives_.Resolve("C:\\README"), folder_.path() / "README");
    EXPECT_EQ(*drives_.Resolve("C:\\ReadMe"), folder_.path() / "README");  // the first in order
  }
}

// Another program may create, rename or remove files between two views of the files.
TEST_F(DriveMapTest, EachViewSeesTheFilesAsTheyAreNow) {
  // Takes the result without a check, so it suits mapped drives only, where even a missing file
  // gets a path.
  auto named = [&](const char* programPath) { return drives_.Resolve(programPath)->filename(); };
  {
    FileView view;
    EXPECT_EQ(named("C:\\AUTOEXEC.BAT"), "AUTOEXEC.BAT");
    EXPECT_EQ(named("C:\\CONFIG.SYS"), "Config.Sys");
  }
  // One name was missing in the first view and the other spelled differently, so an answer kept
  // from that view would show below.
  folder_.Write("autoexec.bat", "");
  std::filesystem::rename(folder_.path() / "Config.Sys", folder_.path() / "config.sys");
  {
    FileView view;
    EXPECT_EQ(named("C:\\AUTOEXEC.BAT"), "autoexec.bat");
    EXPECT_EQ(named("C:\\CONFIG.SYS"), "config.sys");
  }
  std::filesystem::remove(folder_.path() / "autoexec.bat");
  // No view is open from here on, and each lookup must still notice the removal and the new file.
  EXPECT_EQ(named("C:\\AUTOEXEC.BAT"), "AUTOEXEC.BAT");
  folder_.Write("Autoexec.Bat", "");
  EXPECT_EQ(named("C:\\AUTOEXEC.BAT"), "Autoexec.Bat");
}

TEST_F(DriveMapTest, AViewSeesAFileThatTheProgramWrote) {
  FileView view;
  // Asked first while the file is missing, so that the view has had the chance to remember that;
  // the replacement must then make it look again.
  EXPECT_EQ(drives_.Resolve("C:\\autoexec.bat")->filename(), "autoexec.bat");
  ASSERT_EQ(Changes().ReplaceFile(folder_.path() / "AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT",
                                  [](OutputFile& out) { return out.Write("@ECHO OFF\r\n"); }),
            ReplaceResult::kReplaced);
  EXPECT_EQ(drives_.Resolve("C:\\autoexec.bat")->filename(), "AUTOEXEC.BAT");
}

TEST_F(DriveMapTest, UnmappedDriveDoesNotExist) {
  EXPECT_FALSE(drives_.Resolve("D:\\CONFIG.SYS"));
  EXPECT_FALSE(drives_.Resolve("d:"));
}

// Without a letter and a colon in front, only the separators change. A digit is no drive letter,
// so "1:" stays an ordinary name.
TEST_F(DriveMapTest, OtherPathsAreHostPaths) {
  EXPECT_EQ(*drives_.Resolve(".\\CONFIG.SAV"), std::filesystem::path("./CONFIG.SAV"));
  EXPECT_EQ(*drives_.Resolve("rel/x"), std::filesystem::path("rel/x"));
  EXPECT_EQ(*drives_.Resolve("/tmp\\MW.INI"), std::filesystem::path("/tmp/MW.INI"));
  EXPECT_EQ(*drives_.Resolve("1:\\X"), std::filesystem::path("1:/X"));
}

TEST_F(DriveMapTest, ReportsMappedDrives) {
  drives_.Map('E', folder_.path());
  // '?' is no letter and must add no bit: the mask is bit 2 for C and bit 4 for E, 20 in all.
  drives_.Map('?', folder_.path());
  EXPECT_TRUE(drives_.IsMapped('C'));
  EXPECT_TRUE(drives_.IsMapped('e'));
  EXPECT_FALSE(drives_.IsMapped('D'));
  EXPECT_EQ(drives_.LogicalDrives(), (1u << 2) | (1u << 4));
  drives_.Clear();
  EXPECT_EQ(drives_.LogicalDrives(), 0u);
  EXPECT_FALSE(drives_.Resolve("C:\\CONFIG.SYS"));
}

}  // namespace
}  // namespace mw
