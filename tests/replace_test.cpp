/*
 * Checks that ReplaceFile swaps a file's contents as a whole, so that a failure leaves either the
 * old or the complete new text. WriteText supplies the callback that fills the OutputFile, and the
 * result tells a file that could not be created from one that could not be written. Names() lists
 * the folder afterwards, which would show a temporary file left behind. The last two tests install
 * a FailingFileSystem to break chosen steps.
 */
#include "platform/replace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include "platform/filesystem.h"
#include "tests/failing_files.h"
#include "tests/testing.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

/// A fresh folder for the files to replace.
class ReplaceFileTest : public ::testing::Test {
 protected:
  /// The names in the folder.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  testing::TempFolder folder_;
};

ReplaceResult WriteText(const fs::path& target, const std::string& text) {
  // The callback passes on the result of Write, which is how a failed write reaches ReplaceFile.
  return ReplaceFile(target, [&](OutputFile& out) { return out.Write(text); });
}

// The new contents arrive in a new file, so the mode of the old one has to be carried over to it.
TEST_F(ReplaceFileTest, ReplacesTheFileKeepingItsPermissions) {
  fs::path file = folder_.Write("CONFIG.SYS", "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(WriteText(file, "new"), ReplaceResult::kReplaced);
  EXPECT_EQ(testing::ReadFile(file), "new");
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.SYS"});
}

TEST_F(ReplaceFileTest, CreatesAMissingFile) {
  EXPECT_EQ(WriteText(folder_.path() / "NEW.SYS", "new"), ReplaceResult::kReplaced);
  EXPECT_EQ(folder_.Read("NEW.SYS"), "new");
}

// CONFIG.SYS leads to link1 and that to real/CONFIG.SYS. Renaming over the first link would turn
// it into a plain file and leave the real one with its old text.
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
  // Read and search rights still let the file be reached, but no temporary file can be made beside
  // it.
  fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(WriteText(file, "new"), ReplaceResult::kNotCreated);
  EXPECT_EQ(testing::ReadFile(file), "old");
}

// A rename needs write permission on the folder only, so the file's own protection has to be
// checked separately. The second mode lets group and others write but not the owner, and is
// refused too: the owner's bit decides, also through a link.
TEST_F(ReplaceFileTest, AWriteProtectedFileIsLeftAloneWhoeverRuns) {
  const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::path file = folder_.Write("CONFIG.SYS", "old");
  fs::create_symlink("CONFIG.SYS", folder_.path() / "LINK.SYS");
  for (fs::perms mode : {readOnly, fs::perms::group_write | fs::perms::others_write}) {
    fs::permissions(file, mode);
    for (const char* name : {"CONFIG.SYS", "LINK.SYS"})
      EXPECT_EQ(WriteText(folder_.path() / name, "new"), ReplaceResult::kNotWritten) << name;
    EXPECT_EQ(fs::status(file).permissions(), mode);
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.SYS", "LINK.SYS"}));
  }
  // The last mode gave the owner no read permission, which ReadFile needs.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(testing::ReadFile(file), "old");
  EXPECT_EQ(WriteText(file, "new"), ReplaceResult::kReplaced);
}

// Failures up to the creation of the temporary file give kNotCreated, later ones kNotWritten. In
// each case the temporary file must be gone as well.
TEST_F(ReplaceFileTest, AFailedStepLeavesTheFileUnchanged) {
  struct Case {
    testing::FileOperation operation;
    int error;
    ReplaceResult result;
  } cases[] = {
      {testing::FileOperation::kStat, EACCES, ReplaceResult::kNotCreated},
      {testing::FileOperation::kCreateNew, EROFS, ReplaceResult::kNotCreated},
      {testing::FileOperation::kSetMode, EPERM, ReplaceResult::kNotWritten},
      {testing::FileOperation::kWrite, ENOSPC, ReplaceResult::kNotWritten},
      {testing::FileOperation::kSync, EIO, ReplaceResult::kNotWritten},
      {testing::FileOperation::kClose, EIO, ReplaceResult::kNotWritten},
      {testing::FileOperation::kRename, EBUSY, ReplaceResult::kNotWritten},
  };
  fs::path file = folder_.Write("CONFIG.SYS", "old");
  for (const Case& c : cases) {
    testing::FailingFileSystem failing(1, c.error, {c.operation});
    ScopedFileSystem use(failing);
    EXPECT_EQ(WriteText(file, "new"), c.result) << static_cast<int>(c.operation);
    // Proves that the step was really reached and failed.
    EXPECT_TRUE(failing.failed()) << static_cast<int>(c.operation);
    EXPECT_EQ(testing::ReadFile(file), "old") << static_cast<int>(c.operation);
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.SYS"}) << static_cast<int>(c.operation);
  }
}

TEST_F(ReplaceFileTest, EveryFailurePointLeavesTheOldOrTheNewFile) {
  fs::path file = folder_.Write("CONFIG.SYS", "old");
  std::string text(3 * kFileBlockSize + 10, 'n');  // several buffers' worth of writes
  // Fails the first operation, then the second and so on, until a run gets through without meeting
  // its failure point. That run must report kReplaced, and it ends the loop.
  for (int failAt = 1;; ++failAt) {
    testing::FailingFileSystem failing(failAt, EIO);
    ReplaceResult result;
    {
      ScopedFileSystem use(failing);
      result = WriteText(file, text);
    }
    std::string content = testing::ReadFile(file);
    EXPECT_TRUE(content == "old" || content == text) << failAt;
    EXPECT_EQ(result == ReplaceResult::kReplaced, !failing.failed()) << failAt;
    if (result == ReplaceResult::kReplaced) {
      EXPECT_EQ(content, text) << failAt;
    }
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.SYS"}) << failAt;
    if (!failing.failed()) break;
    // Keeps the loop finite should the failures never stop.
    ASSERT_LT(failAt, 100);
  }
}

}  // namespace
}  // namespace mw
