// After the main window's Save every page shows what a fresh start on the files it wrote shows:
// the same controls, no page marked as changed, and a second Save that writes and asks nothing. The
// pages are updated from what the Save wrote, so that the Refresh after it reads neither file
// again, unless another program changed one since the pages loaded it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/programparts.h"
#include "pages/shell/ids.h"
#include "pages/shell/shell_page.h"
#include "pages/user/ids.h"
#include "tests/failing_files.h"
#include "tests/page_testing.h"

namespace mw {
namespace {

using testing::FileOperation;
using testing::RunResult;
using testing::RunScript;

/// The file system of the run in progress, whose calls the Refresh after a Save counts.
testing::RecordingFileSystem* Recording = nullptr;
/// The reads of CONFIG.SYS and AUTOEXEC.BAT that the Refreshes after a Save made.
int RefreshReads = 0;

bool ReadsAFileInUse(const testing::Call& call) {
  const std::string name = call.path.filename().string();
  return (call.kind == FileOperation::kOpenRead || call.kind == FileOperation::kRead) &&
         (name == "CONFIG.SYS" || name == "AUTOEXEC.BAT");
}

/// The User Settings page, whose Refresh after a Save counts the reads of the files in use.
MRESULT CountingUserPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  const bool refresh = message == WM_COMMAND && SHORT1FROMMP(mp1) == kRefreshCommand;
  const std::size_t before = Recording->calls().size();
  MRESULT result =
      ProgramParts.pages[testing::Row(ids::user_page::kDialog)].proc(window, message, mp1, mp2);
  if (refresh)
    RefreshReads += static_cast<int>(std::count_if(Recording->calls().begin() + before,
                                                   Recording->calls().end(), ReadsAFileInUse));
  return result;
}

/// Turns to every page and dumps it, saves again (nothing is to be written or asked), and exits
/// (no page is to show a change).
std::string DumpEveryPage() {
  std::string script;
  for (const PageInfo& page : ProgramParts.pages)
    if (page.proc != nullptr) script += "page " + std::string(page.tabText) + "\ndump\n";
  return script + "main 990\nexit\n";
}

/// Edits of every statement of every page of the sample that keep each value valid.
const std::string kEveryPage =
    "page Shell\ntext 3 c:\\os2\\pmshell.exe\ntext 4 c:\\os2\\cmd.exe\n"
    "page Startup\nclick 6\nclick 7\n"
    "page Task Settings\ntext 3 4\ntext 7 32,250\ntext 5 300\nclick 6\n"
    "page Paths\nselect 3 6\nclick 982\nselect 4 4\nclick 984\nselect 5 7\nclick 986\n"
    "page System\ntext 3 40\ntext 10 $p$g\nclick 5\nclick 7\nclick 8\nclick 9\n"
    "page SwapFile\ntext 5 C:\\OS2\\SYSTEM 2048 8192\n"
    "page FAT Cache\ntext 5 512\ntext 6 64\nclick 3\n"
    "page HPFS Cache\ntext 5 1024\ntext 8 8\ntext 10 4000\ntext 11 2000\ntext 12 1000\nclick 3\n"
    "page DOS Settings\ntext 9 30\ntext 8 600\nselect 3 3\nclick 982\ntext 4 $n$g\nclick 10\n"
    "click 11\nclick 12\nclick 5\nclick 6\n";

struct RefreshCase {
  const char* what;
  std::string edits;
  /// Another program's change of the files, made as the Save begins; none when empty.
  std::function<void(const testing::TempFolder&)> outside;
  bool endFails = false;  ///< the end of the first Save cannot be written; a second one saves
  /// The pages load the files again after the Save: another program changed them, or lines that
  /// no statement names changed, which every page may show.
  bool reloads = false;
  /// The boxes that the edits and the Saves show, in order.
  std::string boxes;
};

void PrintTo(const RefreshCase& each, std::ostream* out) {
  *out << each.what;
}

class RefreshTest : public ::testing::TestWithParam<RefreshCase> {};

/// What a run printed from its first `page` line on that follows `from` (nothing: from the start).
std::string After(const std::string& output, const std::string& from) {
  std::size_t at = from.empty() ? 0 : output.find(from);
  return at == std::string::npos ? "<" + from + " not found>" : output.substr(at);
}

std::function<void()> OutsideChangeOf(const RefreshCase& each, const testing::TempFolder& drive) {
  if (!each.outside) return nullptr;
  return [&each, &drive, done = false]() mutable {
    if (!std::exchange(done, true)) each.outside(drive);
  };
}

TEST_P(RefreshTest, EveryPageShowsWhatAFreshStartShows) {
  const RefreshCase& each = GetParam();
  testing::TempFolder drive;
  testing::CopySampleBootDrive(drive);
  drive.Write("MW.INI", "[MW]\r\nEnable Comments=0\r\n");

  ProgramWindows windows = ProgramParts;
  windows.pages[testing::Row(ids::user_page::kDialog)].proc = CountingUserPage;
  windows.pages[testing::Row(ids::shell::kDialog)].proc =
      testing::SaveAfterOutsideChange<wpShellPage>;
  testing::OutsideChange = OutsideChangeOf(each, drive);
  testing::FailingFileSystem failing(each.endFails ? 1 : 0, EIO, {FileOperation::kRename});
  testing::RecordingFileSystem recording(failing);
  Recording = &recording;
  RefreshReads = 0;
  RunResult saved;
  {
    ScopedFileSystem files(recording);
    saved = RunScript(
        drive, each.edits + "main 990\n" + (each.endFails ? "main 990\n" : "") + DumpEveryPage(),
        {"--memory", "16M"}, windows);
  }
  testing::OutsideChange = nullptr;
  const RunResult fresh = RunScript(drive, DumpEveryPage(), {"--memory", "16M"});

  const std::string dumps = After(fresh.output, "control");
  EXPECT_EQ(saved.output, each.boxes + dumps);
  EXPECT_EQ(fresh.writes, "");
  if (!each.reloads) {
    EXPECT_EQ(RefreshReads, 0);
  }
}

const RefreshCase kRefreshCases[] = {
    {"every page edited", kEveryPage, nullptr, false, false, ""},
    {"values that the Save writes otherwise than typed",
     "page System\ntext 10 \npage Shell\ntext 4 c:\\os2\\cmd.exe\n"
     "page Paths\ntext 3 C:\\OS2;;C:\\OS2\\SYSTEM\npage DOS Settings\ntext 4 \ntext 9 20\n",
     nullptr, false, false, ""},
    {"a line switched on the Statements page", "page Statements\nmark 3 45 off\n", nullptr, false,
     true, ""},
    {"another program changed statements that the Save does not write",
     "page Shell\ntext 4 C:\\OS2\\CMD.EXE\n",
     [](const testing::TempFolder& drive) {
       std::string config = testing::SampleFile("CONFIG.SYS");
       config.replace(config.find("BUFFERS=30"), 10, "BUFFERS=60");
       drive.Write("CONFIG.SYS", config + "BASEDEV=IBM1FLPY.ADD\r\n");
     },
     false, true, ""},
    {"the end of the first Save failed", kEveryPage, nullptr, true, false,
     "box\tError\tUnable to save C:\\CONFIG.SYS: Input/output error. Nothing of this change was "
     "written.\tok\n"},
};

INSTANTIATE_TEST_SUITE_P(Saves, RefreshTest, ::testing::ValuesIn(kRefreshCases),
                         [](const auto& instance) {
                           std::string name = instance.param.what;
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                               '_');
                           return name;
                         });

}  // namespace
}  // namespace mw
