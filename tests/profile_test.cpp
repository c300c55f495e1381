/*
 * Checks the reading and writing of the program's settings file, MW.INI, through profile handles.
 * Each test writes the file as raw bytes, opens it, queries or sets keys, closes the handle and
 * compares the bytes on disk. A write must touch only the lines of its own keys, take effect as a
 * whole or not at all, and keep the open profile and the file in step. Failing file systems count
 * replacements and simulate a full disk.
 */
#include "os/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "os/drivemap.h"
#include "os/filesystem.h"
#include "tests/failing_files.h"
#include "tests/testing.h"

namespace mw {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  // The drive map is shared by the whole process, so it is cleared before and after each test; a
  // drive left mapped elsewhere could otherwise answer for D:, which must be unknown here.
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
  // Opening and querying a missing file must not create it; only the writes below do.
  EXPECT_FALSE(folder_.Exists("MW.INI"));
  EXPECT_TRUE(PrfWriteProfileString(profile, "MW", "CONFIG.SYS", " D:\\OS2 dir\\a=b.SYS "));
  EXPECT_TRUE(PrfWriteProfileString(profile, "MW", "Enable Comments", "0"));
  PrfCloseProfile(profile);
  // The blanks around the value survive, and the line splits at its first equals sign, so "a=b"
  // inside the value comes back whole.
  EXPECT_EQ(folder_.Read("MW.INI"), "[MW]\nCONFIG.SYS= D:\\OS2 dir\\a=b.SYS \nEnable Comments=0\n");

  profile = PrfOpenProfile("C:\\mw.ini");  // a program path, found without regard to case
  ASSERT_TRUE(profile);
  EXPECT_EQ(PrfQueryProfileString(profile, "MW", "CONFIG.SYS", ""), " D:\\OS2 dir\\a=b.SYS ");
  EXPECT_EQ(PrfQueryProfileInt(profile, "MW", "Enable Comments", 1), 0);
  PrfCloseProfile(profile);
}

TEST_F(ProfileTest, AWriteChangesTheLinesOfItsKeysAndKeepsEveryOtherByte) {
  struct Case {
    const char* description;
    std::string before;
    std::vector<ProfileEntry> entries;
    std::string after;
  };
  // The text with a NUL needs its length given, 10 bytes before and 14 after "A=1\n" is added. The
  // literals are split after \x1a because the hex escape would otherwise take in the digit 2.
  const Case cases[] = {
      {"line ends, comments, other sections and a last line without a line end",
       "; settings\r\n[Other]\r\nCONFIG.SYS=X\r\n[MW]\r\nAUTOEXEC.BAT=C:\\A.BAT\r\n"
       "junk line\r\n\r\n[Last]\r\nk=v",
       {{"AUTOEXEC.BAT", "D:\\AUTOEXEC.BAT"}, {"CONFIG.SYS", "D:\\CONFIG.SYS"}},
       "; settings\r\n[Other]\r\nCONFIG.SYS=X\r\n[MW]\r\nAUTOEXEC.BAT=D:\\AUTOEXEC.BAT\r\n"
       "junk line\r\nCONFIG.SYS=D:\\CONFIG.SYS\r\n\r\n[Last]\r\nk=v"},
      {"a new section after a last line without a line end",
       "[Last]\r\nk=v",
       {{"Enable Comments", "0"}},
       "[Last]\r\nk=v\r\n\r\n[MW]\r\nEnable Comments=0\r\n"},
      {"a section after MW survives",
       "[MW]\nEnable Comments=0\n[Other]\nimportant=keep me\n",
       {{"CONFIG.SYS", "D:\\CONFIG.SYS"}},
       "[MW]\nEnable Comments=0\nCONFIG.SYS=D:\\CONFIG.SYS\n[Other]\nimportant=keep me\n"},
      {"each line keeps its own line end",
       "[MW]\nA=1\r\nB=2\n\tC = 3 \r\n",
       {{"B", "two"}, {"C", "three"}, {"D", "4"}},
       "[MW]\nA=1\r\nB=two\nC=three\r\nD=4\r\n"},
      {"a Ctrl-Z is a byte like any other",
       "[MW]\r\nA=1\x1a"
       "2\r\n\x1a\r\n[Other]\r\nk=v\r\n",
       {{"B", "2"}},
       "[MW]\r\nA=1\x1a"
       "2\r\n\x1a\r\nB=2\r\n[Other]\r\nk=v\r\n"},
      {"NUL bytes and bytes above 127 stay",
       std::string("[MW]\n\0\xff=\xe9\n", 10),
       {{"A", "1"}},
       std::string("[MW]\n\0\xff=\xe9\nA=1\n", 14)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    folder_.Write("MW.INI", c.before);
    HINI profile = Open();
    ASSERT_TRUE(profile);
    // With INT_MAX as the failing call no rename fails; the object only counts them. One rename
    // per batch means that no reader can find a file with just some of the keys changed.
    testing::FailingFileSystem renames(INT_MAX, 0, {testing::FileOperation::kRename});
    {
      ScopedFileSystem use(renames);
      EXPECT_TRUE(PrfWriteProfileStrings(profile, "MW", c.entries));
    }
    PrfCloseProfile(profile);
    EXPECT_EQ(renames.count(), 1) << "one replacement for every key";
    EXPECT_EQ(folder_.Read("MW.INI"), c.after);
  }
}

// A Ctrl-Z does not end the file for the reader, although DOS text tools treat it so; the section
// behind it must still be found.
TEST_F(ProfileTest, AValueAfterACtrlZIsRead) {
  folder_.Write("MW.INI", "[Other]\r\n\x1a\r\n[MW]\r\nEnable Comments=0\r\n");
  HINI profile = Open();
  EXPECT_EQ(PrfQueryProfileInt(profile, "MW", "Enable Comments", 1), 0);
  PrfCloseProfile(profile);
}

// The first of two equal keys wins, here the lowercase one. Blanks around the key and inside the
// brackets are ignored, but the blank after the equals sign belongs to the value. The query also
// finds a key in the second MW section.
TEST_F(ProfileTest, ReadsNamesWithoutRegardToCase) {
  folder_.Write("MW.INI",
                "[mw]\n  config.sys = C:\\X.SYS\nCONFIG.SYS=second\n[ MW ]\nEnable Comments=0\n");
  HINI profile = Open();
  EXPECT_EQ(PrfQueryProfileString(profile, "MW", "CONFIG.SYS", ""), " C:\\X.SYS");
  EXPECT_EQ(PrfQueryProfileInt(profile, "MW", "Enable Comments", 1), 0);
  EXPECT_EQ(PrfQueryProfileString(profile, "Other", "CONFIG.SYS", "none"), "none");
  PrfCloseProfile(profile);
}

// The default of 5 is only for a key that is absent: "abc" and an empty value are present and give
// 0. Numbers beyond the range of int stop at INT_MAX or INT_MIN.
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

// Callers may go on with the null handle of a failed open: queries return their default, writes
// return false and closing does nothing harmful.
TEST_F(ProfileTest, ProfileThatCannotBeOpened) {
  std::filesystem::create_directory(folder_.path() / "MW.INI");
  EXPECT_FALSE(Open());
  EXPECT_FALSE(PrfOpenProfile("D:\\MW.INI"));
  EXPECT_EQ(PrfQueryProfileString(nullptr, "MW", "CONFIG.SYS", "default"), "default");
  EXPECT_EQ(PrfQueryProfileInt(nullptr, "MW", "Enable Comments", 1), 1);
  EXPECT_FALSE(PrfWriteProfileString(nullptr, "MW", "CONFIG.SYS", "x"));
  PrfCloseProfile(nullptr);
}

// Each refused text would read back as something else: a line break in a value would start a new
// line "B=1", and an equals sign in a key would move the split.
TEST_F(ProfileTest, RefusesWhatALineCannotHold) {
  folder_.Write("MW.INI", "[MW]\nCONFIG.SYS=C:\\CONFIG.SYS\n");
  HINI profile = Open();
  EXPECT_FALSE(PrfWriteProfileString(profile, "MW", "CONFIG.SYS", "A\nB=1"));
  EXPECT_FALSE(PrfWriteProfileString(profile, "MW", "a=b", "x"));
  EXPECT_FALSE(PrfWriteProfileString(profile, "M]W", "a", "x"));
  EXPECT_FALSE(PrfWriteProfileString(profile, "MW", "", "x"));
  // A batch with one key that cannot be stored sets none of them.
  const ProfileEntry batch[] = {{"CONFIG.SYS", "D:\\CONFIG.SYS"}, {"AUTOEXEC.BAT", "A\r"}};
  // The first entry is valid on its own, so the query below would return D:\CONFIG.SYS if entries
  // were applied before the whole batch was checked.
  EXPECT_FALSE(PrfWriteProfileStrings(profile, "MW", batch));
  EXPECT_EQ(PrfQueryProfileString(profile, "MW", "CONFIG.SYS", ""), "C:\\CONFIG.SYS");
  PrfCloseProfile(profile);
  EXPECT_EQ(folder_.Read("MW.INI"), "[MW]\nCONFIG.SYS=C:\\CONFIG.SYS\n");
}

TEST_F(ProfileTest, FailedSaveLeavesFileAndProfileUnchanged) {
  folder_.Write("MW.INI", "[MW]\nCONFIG.SYS=C:\\CONFIG.SYS\n");
  HINI profile = Open();
  {
    // The first write fails as on a full disk. The open profile must then keep the old value too,
    // or it would report a setting that the file does not hold.
    testing::FailingFileSystem failing(1, ENOSPC, {testing::FileOperation::kWrite});
    ScopedFileSystem use(failing);
    EXPECT_FALSE(PrfWriteProfileString(profile, "MW", "CONFIG.SYS", "D:\\CONFIG.SYS"));
  }
  EXPECT_EQ(folder_.Read("MW.INI"), "[MW]\nCONFIG.SYS=C:\\CONFIG.SYS\n");
  EXPECT_EQ(PrfQueryProfileString(profile, "MW", "CONFIG.SYS", ""), "C:\\CONFIG.SYS");
  PrfCloseProfile(profile);
}

TEST_F(ProfileTest, ValuesThatAreAlreadyStoredAreNotWrittenAgain) {
  folder_.Write("MW.INI", "[MW]\nCONFIG.SYS=C:\\CONFIG.SYS\nEnable Comments=1\n");
  HINI profile = Open();
  // Storing equal values has to succeed without reaching an operation that fails here, which
  // failed() confirms. The order of the entries does not matter, and an empty batch counts as
  // success.
  testing::FailingFileSystem failing(1, EIO);
  {
    ScopedFileSystem use(failing);
    EXPECT_TRUE(PrfWriteProfileString(profile, "MW", "CONFIG.SYS", "C:\\CONFIG.SYS"));
    const ProfileEntry entries[] = {{"Enable Comments", "1"}, {"CONFIG.SYS", "C:\\CONFIG.SYS"}};
    EXPECT_TRUE(PrfWriteProfileStrings(profile, "MW", entries));
    EXPECT_TRUE(PrfWriteProfileStrings(profile, "MW", {}));
  }
  EXPECT_FALSE(failing.failed());
  PrfCloseProfile(profile);
}

TEST_F(ProfileTest, AProfileAnotherProgramChangedIsReadAgain) {
  namespace fs = std::filesystem;
  const fs::path file = folder_.Write("MW.INI", "[MW]\nCONFIG.SYS=C:\\A.SYS\n");
  // Every call opens and closes the profile anew, so contents kept from an earlier open would show
  // up as an old value.
  auto value = [&] {
    HINI profile = Open();
    std::string read = PrfQueryProfileString(profile, "MW", "CONFIG.SYS", "");
    PrfCloseProfile(profile);
    return read;
  };
  EXPECT_EQ(value(), "C:\\A.SYS");
  // Written in place, longer.
  folder_.Write("MW.INI", "[MW]\nCONFIG.SYS=C:\\BB.SYS\n");
  EXPECT_EQ(value(), "C:\\BB.SYS");
  // Replaced by a file of the same size and time.
  const fs::file_time_type time = fs::last_write_time(file);
  folder_.Write("new", "[MW]\nCONFIG.SYS=C:\\CC.SYS\n");
  // BB.SYS and CC.SYS give files of equal length, and the rename keeps the time set here. Size and
  // time alone therefore cannot reveal the change; the file's identity has to be compared as well.
  fs::last_write_time(folder_.path() / "new", time);
  fs::rename(folder_.path() / "new", file);
  EXPECT_EQ(value(), "C:\\CC.SYS");
}

TEST_F(ProfileTest, OnlyARegularFileIsRead) {
  // Reading /dev/zero would never reach an end, and opening a FIFO that has no writer would block,
  // so both must be refused by their type, even behind a link.
  std::filesystem::create_symlink("/dev/zero", folder_.path() / "MW.INI");
  EXPECT_FALSE(Open());
  std::filesystem::remove(folder_.path() / "MW.INI");
  ASSERT_EQ(mkfifo((folder_.path() / "MW.INI").c_str(), 0600), 0);
  EXPECT_FALSE(Open());
}

}  // namespace
}  // namespace mw
