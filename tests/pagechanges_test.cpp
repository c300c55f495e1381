// The work state that the front ends mark: which pages show values not yet saved, and the time of
// the last Save that wrote all it was asked to, told to the front end each time it changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "script/program.h"
#include "script/scriptrunner.h"
#include "tests/page_testing.h"

namespace mw {
namespace {

/// The script runner, which also writes down every work state it is told of as a line "marks
/// TABS SAVED": the tab texts of the unsaved pages joined by commas, and the time of the Save.
class MarkingRunner : public ScriptRunner {
 public:
  using ScriptRunner::ScriptRunner;
  void WorkStateChanged(const WorkState& state) override {
    std::string tabs;
    for (HWND page : state.unsavedPages) {
      const NotebookPage& tab =
          *std::find_if(page->parent->pages.begin(), page->parent->pages.end(),
                        [page](const NotebookPage& each) { return each.window == page; });
      tabs += (tabs.empty() ? "" : ",") + tab.tabText;
    }
    marks += "marks\t" + tabs + "\t" + state.savedAt + "\n";
  }
  std::string marks;
};

/// Runs `script` on a copy of the sample with comments off and returns the marks it was told of.
std::string Marks(const std::string& script) {
  testing::TempFolder drive;
  testing::CopySampleBootDrive(drive);
  drive.Write("MW.INI", "[MW]\nEnable Comments=0\n");
  std::vector<std::string> arguments = {"--drive",       "C=" + drive.path().string(),
                                        "--profile",     (drive.path() / "MW.INI").string(),
                                        "--now",         "2026-12-22 09:05",
                                        "--memory",      "16M",
                                        "C:\\CONFIG.SYS"};
  std::istringstream input, lines(script);
  std::ostringstream output, errors;
  std::string marks;
  auto marking = [&](const StartOptions& options, std::ostream&) {
    MarkingRunner runner(lines, output, errors, ids::main_window::kExitButton);
    int status = RunMarrowind(options, runner);
    marks = runner.marks;
    return status;
  };
  EXPECT_EQ(MarrowindMain(arguments, MW_BINARY_DIR, input, output, errors, marking), 0)
      << errors.str();
  return marks;
}

TEST(WorkStateTest, TheMarkersFollowChangesSavesAndRestart) {
  struct Case {
    const char* what;
    const char* script;
    const char* marks;
  };
  const Case cases[] = {
      {"a change marks its page; undoing it by hand takes the mark away",
       "page System\ntext 3 50\npage Shell\ntext 4 X\ntext 4 C:\\OS2\\CMD.EXE\n",
       "marks\tSystem\t\nmarks\tShell,System\t\nmarks\tSystem\t\n"},
      {"a Save that wrote all it was asked to clears the marks and says when; the next change "
       "takes the time away",
       "page System\ntext 3 50\nmain 990\ntext 3 60\n",
       "marks\tSystem\t\nmarks\t\t09:05\nmarks\tSystem\t\n"},
      {"a Save with nothing to write is a complete Save", "main 990\n", "marks\t\t09:05\n"},
      {"Restart answered Yes takes the marks away; No keeps them",
       "page System\ntext 3 50\nanswer no\nmain 994\nanswer yes\nmain 994\n",
       "marks\tSystem\t\nmarks\t\t\n"},
      {"Global marks the pages it changed, Undo all takes the marks away", "main 997\nmain 995\n",
       "marks\tStartup,Task Settings,FAT Cache,HPFS Cache,DOS Settings\t\nmarks\t\t\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Marks(c.script), c.marks) << c.what;
}

TEST(WorkStateTest, ASaveThatRefusedAValueShowsNoTime) {
  std::string marks = Marks("page System\ntext 3 5000\nmain 990\n");
  EXPECT_EQ(marks.substr(0, marks.find('\n') + 1), "marks\tSystem\t\n");
  EXPECT_EQ(marks.find("09:05"), std::string::npos) << marks;
}

}  // namespace
}  // namespace mw
