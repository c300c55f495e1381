/*
 * Checks what the program learns about a path before it uses it: whether a normal file is there,
 * why something there cannot be read, and whether the file or its folder is missing. The tests
 * build files, folders, links and a FIFO in a temporary folder that serves as drive C, then ask
 * with program paths. For errors that a real folder does not produce on demand, a failing file
 * system is put in place for one scope, and the test also checks that the failure was met.
 */
#include "os/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "os/drivemap.h"
#include "os/filesystem.h"
#include "tests/failing_files.h"
#include "tests/testing.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

using testing::DriveCTest;

using FileExistsTest = DriveCTest;

TEST_F(FileExistsTest, CountsNormalFilesOnly) {
  folder_.Write("CONFIG.SYS", "");
  folder_.Write("README", "");
  folder_.Write(".hidden", "");
  // This makes OS2 hold nothing but a folder, so C:\OS2\* finds no file while C:\OS2\BOOT\*.*
  // finds X.
  folder_.Write("OS2/BOOT/X", "");
  fs::permissions(folder_.Write("RO.TXT", ""), fs::perms::owner_read);
  fs::create_symlink(folder_.path() / "CONFIG.SYS", folder_.path() / "LINK.SYS");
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

// A file test that fails is not a missing file: only "no such file" is.
TEST_F(FileExistsTest, AnErrorOtherThanNoSuchFileIsNeverAbsence) {
  folder_.Write("CONFIG.SYS", "");
  struct Case {
    const char* path;
    int error;
    bool exists;
  } cases[] = {
      {"C:\\CONFIG.SYS", EIO, true},      {"C:\\MISSING", EIO, true},
      {"C:\\MISSING", EACCES, true},      {"C:\\CONFIG.SYS", ENOENT, false},
      {"C:\\CONFIG.SYS", ENOTDIR, false},
  };
  for (const Case& c : cases) {
    // The first stat fails with the given error, whatever is on the drive. EIO on a missing file
    // therefore counts as existing, and ENOENT on CONFIG.SYS as absent; ENOTDIR is absence as
    // well.
    testing::FailingFileSystem failing(1, c.error, {testing::FileOperation::kStat});
    ScopedFileSystem use(failing);
    EXPECT_EQ(FileExists(c.path), c.exists) << c.path << " " << c.error;
    // Without this check a case would also pass if FileExists never reached the failing call.
    EXPECT_TRUE(failing.failed()) << c.path << " " << c.error;
  }
}

// An empty reason covers both a readable file and nothing at all. A dangling link is different
// from a missing name: the link itself is there, so the ENOENT text is reported.
TEST_F(DriveCTest, UnreadableReasonTellsWhatIsThereAndCannotBeRead) {
  folder_.Write("CONFIG.SYS", "");
  fs::create_directory(folder_.path() / "FOLDER");
  fs::create_symlink("NOWHERE", folder_.path() / "DANGLING");
  fs::create_symlink("LOOP", folder_.path() / "LOOP");
  ASSERT_EQ(::mkfifo((folder_.path() / "FIFO").c_str(), 0600), 0);
  struct Case {
    const char* path;
    std::string reason;
  } cases[] = {
      {"C:\\CONFIG.SYS", ""},
      {"C:\\MISSING", ""},
      {"C:\\MISSING\\CONFIG.SYS", ""},
      {"C:\\CONFIG.SYS\\X", ""},
      {"C:\\FOLDER", "it is a folder"},
      {"C:\\FIFO", "it is not a regular file"},
      {"C:\\DANGLING", std::strerror(ENOENT)},
      {"C:\\LOOP", std::strerror(ELOOP)},
  };
  for (const Case& c : cases) EXPECT_EQ(UnreadableReason(c.path), c.reason) << c.path;
}

// README has no dot, yet *.* and READ*.* match it, as in DOS; *.TXT still requires the extension.
TEST_F(FileExistsTest, WildcardsWithoutAnExtension) {
  folder_.Write("README", "");
  EXPECT_TRUE(FileExists("C:\\*.*"));
  EXPECT_TRUE(FileExists("C:\\READ*.*"));
  EXPECT_FALSE(FileExists("C:\\*.TXT"));
}

// Only the last element may be missing for "file not found". A missing folder before it, or a file
// used as a folder, gives "path not found".
TEST_F(DriveCTest, DosQueryPathInfoTellsAMissingFolderApart) {
  folder_.Write("OS2/X.SYS", "");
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
  EXPECT_EQ(DosQueryPathInfo((folder_.path() / "OS2").string()), kNoError);
  // An error looking at the path, or at its folder once the path is not there, is no answer of
  // "not found".
  const std::pair<const char*, int> kFailures[] = {
      {"C:\\OS2\\X.SYS", 1}, {"C:\\OS2\\NEW", 1}, {"C:\\OS2\\NEW", 2}};
  for (const auto& [path, call] : kFailures) {
    // The number selects the stat that fails: 1 is the look at the path, 2 the look at its folder.
    // The second happens only when the path is missing, so the existing X.SYS has no case for it.
    testing::FailingFileSystem failing(call, EIO, {testing::FileOperation::kStat});
    ScopedFileSystem use(failing);
    EXPECT_EQ(DosQueryPathInfo(path), kErrorAccessFailed) << path << " " << call;
    EXPECT_TRUE(failing.failed()) << path << " " << call;
  }
}

}  // namespace
}  // namespace mw
