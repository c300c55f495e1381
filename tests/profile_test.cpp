#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>

#include "platform/drivemap.h"
#include "platform/filesystem.h"
#include "tests/failing_files.h"
#include "tests/testing.h"

namespace mw {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Drives().Clear();
    Drives().Map('C', folder_.path());
  }
  void TearDown() override { Drives().Clear(); }

  /// Opens MW.INI of the folder by its host path.
  HINI Open() const { return PrfOpenProfile((folder_.path() / "MW.INI").string()); }

  testing::TempFolder folder_;
};

TEST_F(ProfileTest, MissingFileOpensEmptyAndIsCreatedByAWrite) {
  HINI profile = Open();
  ASSERT_TRUE(profile);
  EXPECT_EQ(PrfQueryProfileString(profile, "MW", "CONFIG.SYS", "C:\\CONFIG.SYS"), "C:\\CONFIG.SYS");
  EXPECT_EQ(PrfQueryProfileInt(profile, "MW", "Enable Comments", 1), 1);
  EXPECT_FALSE(folder_.Exists("MW.INI"));
  EXPECT_TRUE(PrfWriteProfileString(profile, "MW", "CONFIG.SYS", " D:\\OS2 dir\\a=b.SYS "));
  EXPECT_TRUE(PrfWriteProfileString(profile, "MW", "Enable Comments", "0"));
  PrfCloseProfile(profile);
  EXPECT_EQ(folder_.Read("MW.INI"), "[MW]\nCONFIG.SYS= D:\\OS2 dir\\a=b.SYS \nEnable Comments=0\n");

  profile = PrfOpenProfile("C:\\mw.ini");  // a program path, found without regard to case
  ASSERT_TRUE(profile);
  EXPECT_EQ(PrfQueryProfileString(profile, "MW", "CONFIG.SYS", ""), " D:\\OS2 dir\\a=b.SYS ");
  EXPECT_EQ(PrfQueryProfileInt(profile, "MW", "Enable Comments", 1), 0);
  PrfCloseProfile(profile);
}

TEST_F(ProfileTest, WriteKeepsEveryOtherLine) {
  folder_.Write("MW.INI",
                "; settings\r\n[Other]\r\nCONFIG.SYS=X\r\n[MW]\r\nAUTOEXEC.BAT=C:\\A.BAT\r\n"
                "junk line\r\n\r\n[Last]\r\nk=v");
  HINI profile = Open();
  ASSERT_TRUE(profile);
  EXPECT_TRUE(PrfWriteProfileString(profile, "MW", "AUTOEXEC.BAT", "D:\\AUTOEXEC.BAT"));
  EXPECT_TRUE(PrfWriteProfileString(profile, "MW", "CONFIG.SYS", "D:\\CONFIG.SYS"));
  EXPECT_TRUE(PrfWriteProfileString(profile, "New", "key", ""));
  PrfCloseProfile(profile);
  EXPECT_EQ(folder_.Read("MW.INI"),
            "; settings\n[Other]\nCONFIG.SYS=X\n[MW]\nAUTOEXEC.BAT=D:\\AUTOEXEC.BAT\njunk line\n"
            "CONFIG.SYS=D:\\CONFIG.SYS\n\n[Last]\nk=v\n\n[New]\nkey=\n");
}

TEST_F(ProfileTest, ReadsNamesWithoutRegardToCase) {
  folder_.Write("MW.INI",
                "[mw]\n  config.sys = C:\\X.SYS\nCONFIG.SYS=second\n[ MW ]\nEnable Comments=0\n");
  HINI profile = Open();
  EXPECT_EQ(PrfQueryProfileString(profile, "MW", "CONFIG.SYS", ""), " C:\\X.SYS");
  EXPECT_EQ(PrfQueryProfileInt(profile, "MW", "Enable Comments", 1), 0);
  EXPECT_EQ(PrfQueryProfileString(profile, "Other", "CONFIG.SYS", "none"), "none");
  PrfCloseProfile(profile);
}

TEST_F(ProfileTest, QueryIntReadsLeadingDigits) {
  struct Case {
    const char* value;
    int result;
  } cases[] = {
      {"1", 1},
      {"0", 0},
      {" 42abc", 42},
      {"-7", -7},
      {"+3", 3},
      {"abc", 0},
      {"", 0},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
  };
  HINI profile = Open();
  for (const Case& c : cases) {
    ASSERT_TRUE(PrfWriteProfileString(profile, "MW", "n", c.value));
    EXPECT_EQ(PrfQueryProfileInt(profile, "MW", "n", 5), c.result) << c.value;
  }
  EXPECT_EQ(PrfQueryProfileInt(profile, "MW", "absent", 5), 5);
  PrfCloseProfile(profile);
}

TEST_F(ProfileTest, ProfileThatCannotBeOpened) {
  std::filesystem::create_directory(folder_.path() / "MW.INI");
  EXPECT_FALSE(Open());
  EXPECT_FALSE(PrfOpenProfile("D:\\MW.INI"));
  EXPECT_EQ(PrfQueryProfileString(nullptr, "MW", "CONFIG.SYS", "default"), "default");
  EXPECT_EQ(PrfQueryProfileInt(nullptr, "MW", "Enable Comments", 1), 1);
  EXPECT_FALSE(PrfWriteProfileString(nullptr, "MW", "CONFIG.SYS", "x"));
  PrfCloseProfile(nullptr);
}

TEST_F(ProfileTest, RefusesWhatALineCannotHold) {
  folder_.Write("MW.INI", "[MW]\nCONFIG.SYS=C:\\CONFIG.SYS\n");
  HINI profile = Open();
  EXPECT_FALSE(PrfWriteProfileString(profile, "MW", "CONFIG.SYS", "A\nB=1"));
  EXPECT_FALSE(PrfWriteProfileString(profile, "MW", "a=b", "x"));
  EXPECT_FALSE(PrfWriteProfileString(profile, "M]W", "a", "x"));
  EXPECT_FALSE(PrfWriteProfileString(profile, "MW", "", "x"));
  PrfCloseProfile(profile);
  EXPECT_EQ(folder_.Read("MW.INI"), "[MW]\nCONFIG.SYS=C:\\CONFIG.SYS\n");
}

TEST_F(ProfileTest, FailedSaveLeavesFileAndProfileUnchanged) {
  folder_.Write("MW.INI", "[MW]\nCONFIG.SYS=C:\\CONFIG.SYS\n");
  HINI profile = Open();
  {
    testing::FailingFileSystem failing(1, ENOSPC, {testing::FileOperation::kWrite});
    ScopedFileSystem use(failing);
    EXPECT_FALSE(PrfWriteProfileString(profile, "MW", "CONFIG.SYS", "D:\\CONFIG.SYS"));
  }
  EXPECT_EQ(folder_.Read("MW.INI"), "[MW]\nCONFIG.SYS=C:\\CONFIG.SYS\n");
  EXPECT_EQ(PrfQueryProfileString(profile, "MW", "CONFIG.SYS", ""), "C:\\CONFIG.SYS");
  PrfCloseProfile(profile);
}

TEST_F(ProfileTest, AValueThatIsAlreadyStoredIsNotWrittenAgain) {
  folder_.Write("MW.INI", "[MW]\nCONFIG.SYS=C:\\CONFIG.SYS\n");
  HINI profile = Open();
  testing::FailingFileSystem failing(1, EIO);
  {
    ScopedFileSystem use(failing);
    EXPECT_TRUE(PrfWriteProfileString(profile, "MW", "CONFIG.SYS", "C:\\CONFIG.SYS"));
  }
  EXPECT_FALSE(failing.failed());
  PrfCloseProfile(profile);
}

}  // namespace
}  // namespace mw
