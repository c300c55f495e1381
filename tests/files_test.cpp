/*
 * Checks the file layer on real files in temporary folders: finding files by drive-letter paths,
 * splitting a file into lines, and replacing a file as a whole. Tests that use such paths map
 * drive C: to a fresh folder through the global drive map, which is emptied around each of them.
 * Failures are provoked by putting a FailingFileSystem in place for the length of a scope; it
 * makes a chosen call fail with a chosen error. The replacement tests then look at the result, the
 * content of the target and the names left in the folder, so that a forgotten temporary file shows
 * as well.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "platform/drivemap.h"
#include "tests/testing.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

/// A fresh folder that stands for drive C:.
class DriveCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The drive map is shared by the whole process, so entries left by another test are dropped
    // first; the cases that expect D: to be missing rely on this.
    Drives().Clear();
    Drives().Map('C', folder_.path());
  }
  void TearDown() override { Drives().Clear(); }

  /// The names in the folder.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  testing::TempFolder folder_;
};

using FileExistsTest = DriveCTest;

TEST_F(FileExistsTest, CountsNormalFilesOnly) {
  folder_.Write("CONFIG.SYS", "");
  folder_.Write("README", "");
  folder_.Write(".hidden", "");
  folder_.Write("OS2/BOOT/X", "");
  fs::permissions(folder_.Write("RO.TXT", ""), fs::perms::owner_read);
  fs::create_symlink(folder_.path() / "CONFIG.SYS", folder_.path() / "LINK.SYS");
  // Lookup ignores case, follows links and accepts read-only files, but passes over folders and
  // names that begin with a dot, even when the pattern spells out the dot. "C:\OS2\*" is false
  // because that folder holds nothing but the folder BOOT.
  struct Case {
    const char* path;
    bool exists;
  } cases[] = {
      {"C:\\CONFIG.SYS", true}, {"c:\\config.sys", true},  {"C:\\RO.TXT", true},
      {"C:\\LINK.SYS", true},   {"C:\\OS2", false},        {"C:\\.hidden", false},
      {"C:\\MISSING", false},   {"D:\\CONFIG.SYS", false}, {"C:\\*.SYS", true},
      {"C:\\config.*", true},   {"C:\\?ONFIG.SYS", true},  {"C:\\*.BAK", false},
      {"C:\\*.*", true},        {"C:\\OS2\\*", false},     {"C:\\OS2\\BOOT\\*.*", true},
      {"C:\\.h*", false},       {"C:\\NO\\*", false},      {"C:*.SYS", true},
      {"D:\\*", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
}

TEST_F(FileExistsTest, WildcardsWithoutAnExtension) {
  folder_.Write("README", "");
  // By the DOS rule "*.*" also matches a name without a dot, which a plain match of the pattern
  // would refuse.
  EXPECT_TRUE(FileExists("C:\\*.*"));
  EXPECT_TRUE(FileExists("C:\\READ*.*"));
  EXPECT_FALSE(FileExists("C:\\*.TXT"));
}

TEST_F(DriveCTest, DosQueryPathInfoTellsAMissingFolderApart) {
  folder_.Write("OS2/X.SYS", "");
  // When only the last part of the path is missing the answer is "file not found"; when the folder
  // before it is missing, is really a file, or lies on an unmapped drive, it is "path not found".
  struct Case {
    const char* path;
    int result;
  } cases[] = {
      {"C:\\OS2\\X.SYS", kNoError},
      {"C:\\os2", kNoError},
      {"C:\\", kNoError},
      {"C:\\OS2\\NEW", kErrorFileNotFound},
      {"C:\\OS2\\NEW\\", kErrorFileNotFound},
      {"C:\\NEW\\SWAP", kErrorPathNotFound},
      {"C:\\OS2\\X.SYS\\SWAP", kErrorPathNotFound},
      {"D:\\", kErrorPathNotFound},
      {"", kErrorPathNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(DosQueryPathInfo(c.path), c.result) << c.path;
  // A host path without a drive letter is accepted as well.
  EXPECT_EQ(DosQueryPathInfo((folder_.path() / "OS2").string()), kNoError);
}

/// Reads every line of `content` with its line-end indication.
std::vector<std::pair<std::string, bool>> ReadLines(const testing::TempFolder& folder,
                                                    const std::string& content) {
  LineReader reader;
  EXPECT_EQ(reader.Open(folder.Write("lines", content)), 0);
  std::vector<std::pair<std::string, bool>> lines;
  // ended() speaks of the line Next has just delivered, so it is read before the next call.
  for (std::string line; reader.Next(line);) lines.emplace_back(line, reader.ended());
  // Next returns false both at the end and on a failed read; only error() tells them apart.
  EXPECT_EQ(reader.error(), 0);
  return lines;
}

TEST(LineReaderTest, SplitsLines) {
  using Lines = std::vector<std::pair<std::string, bool>>;
  struct Case {
    const char* what;
    std::string content;
    // The flag is false for a last line without a line end, and also for a line cut off by Ctrl-Z:
    // "B\x1a\r\nC" gives "B" as unended and drops the rest. A Ctrl-Z at the start of a line adds
    // no empty line.
    Lines lines;
  } cases[] = {
      {"CR LF and LF", "A\r\nB\nC", {{"A", true}, {"B", true}, {"C", false}}},
      {"empty file", "", {}},
      {"empty lines", "\r\n\n", {{"", true}, {"", true}}},
      {"a lone CR stays", "A\rB\r\nC\r", {{"A\rB", true}, {"C\r", false}}},
      {"one CR of two", "A\r\r\n", {{"A\r", true}}},
      {"Ctrl-Z ends the file", "A\r\nB\x1a\r\nC\r\n", {{"A", true}, {"B", false}}},
      {"Ctrl-Z at a line start", "A\n\x1a", {{"A", true}}},
      {"Ctrl-Z past the first block read",
       std::string(kFileBlockSize + 10, 'x') + "\r\nB\x1a\nC\n",
       {{std::string(kFileBlockSize + 10, 'x'), true}, {"B", false}}},
      {"NUL and high bytes",
       std::string("N\0\xff\xe9\n", 5),
       {{std::string("N\0\xff\xe9", 4), true}}},
  };
  testing::TempFolder folder;
  for (const Case& c : cases) EXPECT_EQ(ReadLines(folder, c.content), c.lines) << c.what;
}

TEST(LineReaderTest, ReadsLinesLongerThanItsBuffer) {
  testing::TempFolder folder;
  std::string longLine(3 * kFileBlockSize, 'x');
  longLine[kFileBlockSize - 1] = '\r';  // a CR at the end of a buffer, its LF in the next one
  // One byte short of a block, so the CR that follows is the last byte of the first block and its
  // LF the first of the second. The reader has to hold the CR back until it sees the next byte.
  std::string cr = longLine.substr(0, kFileBlockSize - 1);
  auto lines = ReadLines(folder, cr + "\r\n" + longLine + "\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, cr);
  EXPECT_EQ(lines[1].first, longLine);
}

TEST(LineReaderTest, ReadErrorEndsTheFileAndIsReported) {
  testing::TempFolder folder;
  fs::path file = folder.Write("lines", "A\nB\n");
  // Only the first read fails, so Open still succeeds and the error has to come out through Next
  // and error().
  FailingFileSystem failing(1, EIO, {FileOperation::kRead});
  ScopedFileSystem use(failing);
  LineReader reader;
  ASSERT_EQ(reader.Open(file), 0);
  std::string line;
  EXPECT_FALSE(reader.Next(line));
  EXPECT_EQ(reader.error(), EIO);
}

TEST(LineReaderTest, RefusesAFolder) {
  testing::TempFolder folder;
  LineReader reader;
  EXPECT_EQ(reader.Open(folder.path()), EISDIR);
  // The same reader is opened again after a refusal, which must not affect the next Open.
  EXPECT_EQ(reader.Open(folder.path() / "missing"), ENOENT);
}

using ReplaceFileTest = DriveCTest;

// The callback's result tells ReplaceFile whether the new content was written completely.
ReplaceResult WriteText(const fs::path& target, const std::string& text) {
  return ReplaceFile(target, [&](OutputFile& out) { return out.Write(text); });
}

TEST_F(ReplaceFileTest, ReplacesTheFileKeepingItsPermissions) {
  fs::path file = folder_.Write("CONFIG.SYS", "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(WriteText(file, "new"), ReplaceResult::kReplaced);
  EXPECT_EQ(testing::ReadFile(file), "new");
  // The target is replaced by a newly created file, so its mode has to be carried over explicitly.
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.SYS"});
}

TEST_F(ReplaceFileTest, CreatesAMissingFile) {
  EXPECT_EQ(WriteText(folder_.path() / "NEW.SYS", "new"), ReplaceResult::kReplaced);
  EXPECT_EQ(folder_.Read("NEW.SYS"), "new");
}

// Follows a chain of an absolute and a relative link. Renaming onto the path as given would turn
// the link into a plain file and leave the real one old.
TEST_F(ReplaceFileTest, FollowsSymbolicLinks) {
  fs::path target = folder_.Write("real/CONFIG.SYS", "old");
  fs::create_symlink("real/CONFIG.SYS", folder_.path() / "link1");
  fs::create_symlink(folder_.path() / "link1", folder_.path() / "CONFIG.SYS");
  EXPECT_EQ(WriteText(folder_.path() / "CONFIG.SYS", "new"), ReplaceResult::kReplaced);
  EXPECT_TRUE(fs::is_symlink(folder_.path() / "CONFIG.SYS"));
  EXPECT_TRUE(fs::is_symlink(folder_.path() / "link1"));
  EXPECT_EQ(testing::ReadFile(target), "new");
  EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.SYS", "link1", "real"}));
}

TEST_F(ReplaceFileTest, RefusesAFolder) {
  fs::create_directory(folder_.path() / "DIR");
  EXPECT_EQ(WriteText(folder_.path() / "DIR", "new"), ReplaceResult::kNotCreated);
}

TEST_F(ReplaceFileTest, FolderWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  fs::path file = folder_.Write("ro/CONFIG.SYS", "old");
  // Read and execute without write lets the file be found but no new one be created beside it.
  // That is enough to refuse, although the file itself could be written.
  fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(WriteText(file, "new"), ReplaceResult::kNotCreated);
  EXPECT_EQ(testing::ReadFile(file), "old");
}

TEST_F(ReplaceFileTest, AFailedStepLeavesTheFileUnchanged) {
  // Failures up to creating the new file give kNotCreated, later ones kNotWritten.
  struct Case {
    FileOperation operation;
    int error;
    ReplaceResult result;
  } cases[] = {
      {FileOperation::kStat, EACCES, ReplaceResult::kNotCreated},
      {FileOperation::kCreateNew, EROFS, ReplaceResult::kNotCreated},
      {FileOperation::kSetMode, EPERM, ReplaceResult::kNotWritten},
      {FileOperation::kWrite, ENOSPC, ReplaceResult::kNotWritten},
      {FileOperation::kSync, EIO, ReplaceResult::kNotWritten},
      {FileOperation::kClose, EIO, ReplaceResult::kNotWritten},
      {FileOperation::kRename, EBUSY, ReplaceResult::kNotWritten},
  };
  fs::path file = folder_.Write("CONFIG.SYS", "old");
  for (const Case& c : cases) {
    FailingFileSystem failing(1, c.error, {c.operation});
    ScopedFileSystem use(failing);
    EXPECT_EQ(WriteText(file, "new"), c.result) << static_cast<int>(c.operation);
    // Without this check a case would pass unnoticed if the operation were never called.
    EXPECT_TRUE(failing.failed()) << static_cast<int>(c.operation);
    EXPECT_EQ(testing::ReadFile(file), "old") << static_cast<int>(c.operation);
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.SYS"}) << static_cast<int>(c.operation);
  }
}

TEST_F(ReplaceFileTest, EveryFailurePointLeavesTheOldOrTheNewFile) {
  fs::path file = folder_.Write("CONFIG.SYS", "old");
  std::string text(3 * kFileBlockSize + 10, 'n');  // several buffers' worth of writes
  // Fails the first call, then the second and so on, until a run has fewer calls than failAt and
  // goes through cleanly.
  for (int failAt = 1;; ++failAt) {
    FailingFileSystem failing(failAt, EIO);
    ReplaceResult result;
    {
      ScopedFileSystem use(failing);
      result = WriteText(file, text);
    }
    std::string content = testing::ReadFile(file);
    // Either version is allowed after a failure, but never a mixture or a part of one.
    EXPECT_TRUE(content == "old" || content == text) << failAt;
    EXPECT_EQ(result == ReplaceResult::kReplaced, !failing.failed()) << failAt;
    if (result == ReplaceResult::kReplaced) {
      EXPECT_EQ(content, text) << failAt;
    }
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.SYS"}) << failAt;
    if (!failing.failed()) break;
    // Stops the test should the runs never come through without a failure.
    ASSERT_LT(failAt, 100);
  }
}

}  // namespace
}  // namespace mw
