// The order of the flushes of every file the program writes durably: a new version is flushed
// before it is renamed into place and its folder is flushed after the rename, so that a power cut
// leaves the old or the new file, never a name that points at nothing on the disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "os/filesystem.h"
#include "tests/failing_files.h"
#include "tests/testing.h"
#include "tests/user_fixture.h"

namespace mw {
namespace {

namespace fs = std::filesystem;
using testing::FileOperation;

/// `path` as the trace names it: relative to the drive, a name the program made for this run
/// ("NAME.KIND-PID-N") without its numbers.
std::string Label(const fs::path& path, const fs::path& drive) {
  std::string name = path.lexically_relative(drive).generic_string();
  if (name == ".") return "C:";
  std::size_t dash = name.find('-', name.rfind('.'));
  return dash == std::string::npos ? name : name.substr(0, dash);
}

/// The flushes and renames of `calls` in their order, one line each.
std::vector<std::string> DurabilityCalls(const std::vector<testing::Call>& calls,
                                         const fs::path& drive) {
  std::vector<std::string> trace;
  for (const testing::Call& call : calls) {
    switch (call.kind) {
      case FileOperation::kSync:
        trace.push_back("flush " + Label(call.path, drive));
        break;
      case FileOperation::kRename:
        trace.push_back("rename " + Label(call.path, drive) + " to " + Label(call.to, drive));
        break;
      case FileOperation::kSyncFolder:
        trace.push_back("flush folder " + Label(call.path, drive));
        break;
      default:
        break;
    }
  }
  return trace;
}

TEST(DurabilityTest, EveryNewVersionIsFlushedBeforeItsRenameAndItsFolderAfter) {
  testing::TempFolder drive;
  fs::copy(MW_SOURCE_DIR "/examples", drive.path(), fs::copy_options::recursive);
  drive.Write("MW.INI", "[MW]\r\nEnable Comments=1\r\n");
  testing::CurrentFolder backups(drive.path());
  testing::RecordingFileSystem recording(Files());
  {
    ScopedFileSystem use(recording);
    // A Save that changes CONFIG.SYS, then with its comments both files; the settings saved;
    // the backups of both files set.
    testing::RunResult result = testing::RunScript(drive,
                                                   "page Task Settings\n"
                                                   "text 3 5\n"
                                                   "main 990\n"
                                                   "text 3 CONFIG.SYS changed\n"
                                                   "text 4 AUTOEXEC.BAT changed\n"
                                                   "key enter\n"
                                                   "page User Settings\n"
                                                   "click 11\n"
                                                   "click 10\n"
                                                   "answer yes\n"
                                                   "click 13\n");
    ASSERT_EQ(result.errors, "");
  }
  // Each step flushes its new versions, and when it replaces two files the record that lets the
  // next start finish the change, with its folder, before the first rename.
  const std::vector<std::string> expected = {
      "flush .CONFIG.SYS.new",
      "rename .CONFIG.SYS.new to CONFIG.SYS",
      "flush folder C:",

      "flush .CONFIG.SYS.new",
      "flush .AUTOEXEC.BAT.new",
      "flush .CONFIG.SYS.change",
      "flush folder C:",
      "rename .CONFIG.SYS.new to CONFIG.SYS",
      "rename .AUTOEXEC.BAT.new to AUTOEXEC.BAT",
      "flush folder C:",

      "flush .MW.INI.new",
      "rename .MW.INI.new to MW.INI",
      "flush folder C:",

      "flush .CONFIG.SAV.new",
      "flush .AUTOEXEC.SAV.new",
      "flush .CONFIG.SAV.change",
      "flush folder C:",
      "rename .CONFIG.SAV.new to CONFIG.SAV",
      "rename .AUTOEXEC.SAV.new to AUTOEXEC.SAV",
      "flush folder C:",
  };
  EXPECT_EQ(DurabilityCalls(recording.calls(), drive.path()), expected);

  // Nothing is written to a file once it was flushed.
  const std::vector<testing::Call>& calls = recording.calls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].kind != FileOperation::kSync) continue;
    for (std::size_t j = i + 1; j < calls.size(); ++j)
      EXPECT_FALSE(calls[j].kind == FileOperation::kWrite && calls[j].path == calls[i].path)
          << "call " << j << " writes " << calls[j].path << " after its flush";
  }
}

// A change cut off after its first rename is finished at the next start, durably as well.
TEST(DurabilityTest, TheStartFlushesTheFolderAfterTheRenamesThatFinishAChange) {
  testing::TempFolder drive;
  fs::copy(MW_SOURCE_DIR "/examples", drive.path(), fs::copy_options::recursive);
  drive.Write("MW.INI", "[MW]\r\nEnable Comments=1\r\n");
  {
    // Every rename from the second on fails, the put-back of the first as well.
    testing::FailingFileSystem failing(2, EIO, {FileOperation::kRename});
    failing.FailFromThenOn();
    ScopedFileSystem use(failing);
    testing::RunScript(drive,
                       "main 990\n"
                       "text 3 CONFIG.SYS changed\n"
                       "text 4 AUTOEXEC.BAT changed\n"
                       "key enter\n");
  }
  testing::RecordingFileSystem recording(Files());
  {
    ScopedFileSystem use(recording);
    ASSERT_EQ(testing::RunScript(drive, "").errors, "");
  }
  const std::vector<std::string> expected = {
      "rename .AUTOEXEC.BAT.new to AUTOEXEC.BAT",
      "flush folder C:",
  };
  EXPECT_EQ(DurabilityCalls(recording.calls(), drive.path()), expected);
  EXPECT_NE(drive.Read("AUTOEXEC.BAT").find("AUTOEXEC.BAT changed"), std::string::npos);
}

}  // namespace
}  // namespace mw
