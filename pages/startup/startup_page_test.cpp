// The Startup page, driven through the script runner on a CONFIG.SYS in a temporary folder, with
// no other page in the notebook.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "pages/startup/ids.h"
#include "tests/page_testing.h"

namespace mw {
namespace {

using testing::RunResult;
using testing::RunScript;
using testing::StatusForBoxes;

/// The page as `dump` prints it. `autostart` holds 1 or 0 for Programs, Task list, Folders and
/// Connections; `choice` is the selected restart button (0: none).
std::string Dump(const std::string& autostart, int choice, bool rebootOnly, bool rebootOnlyEnabled,
                 bool undoEnabled = false) {
  using namespace ids::startup;
  // The order matches the characters of `autostart`, and the texts keep their tilde because the
  // dump prints them that way.
  const std::pair<int, const char*> boxes[] = {{kProgramsBox, "Progra~ms"},
                                               {kTaskListBox, "~Task list"},
                                               {kFoldersBox, "~Folders"},
                                               {kConnectionsBox, "~Connections"}};
  const std::pair<int, const char*> choices[] = {
      {kYesButton, "~Yes"}, {kNoButton, "~No"}, {kStartupFoldersButton, "Startup Folders Only"}};
  std::string dump;
  // Reads one character for each box, so `autostart` must hold four: "0011" gives Folders and
  // Connections set, the other two clear.
  for (std::size_t i = 0; i < std::size(boxes); ++i)
    dump += testing::CheckLine(boxes[i].first, autostart[i] == '1', boxes[i].second);
  // A `choice` of 0 equals none of the ids 7, 8 and 9, so all three buttons are expected clear.
  for (const auto& [id, text] : choices)
    dump += testing::CheckLine(id, choice == id, text, true, "radio");
  return dump + testing::CheckLine(kRebootOnlyBox, rebootOnly, "Reboot Only", rebootOnlyEnabled) +
         testing::UndoLine(undoEnabled);
}

// Ends at the tab before the answer; a case adds "yes" or "no" and the line end.
const std::string kFoldersQuestion =
    "box\tWarning\tAre you sure you want to disable the folders on startup?\t";

class StartupPageTest : public testing::PageTest {
 protected:
  // The page loads the CONFIG.SYS that is on the drive at the call, so a test writes or removes it
  // first.
  RunResult Run(const std::string& script) {
    return RunScript(drive_, "page Startup\n" + script, {},
                     testing::OnlyPage(ids::startup::kDialog));
  }
};

TEST_F(StartupPageTest, LoadShowsTheKeywordsOfBothStatements) {
  struct Case {
    const char* what;
    std::optional<std::string> config;  // none: no CONFIG.SYS
    std::string dump;
  };
  // Whether Reboot Only is set and whether it is open are separate results. YES,REBOOTONLY sets
  // the box but keeps it closed, because the value holds YES; REBOOTONLY alone selects no button,
  // yet leaves the box set and open. A missing or empty restart value counts as Yes.
  const Case cases[] = {
      {"a set-up file",
       "SET AUTOSTART=PROGRAMS,TASKLIST,FOLDERS\r\n"
       "SET RESTARTOBJECTS=STARTUPFOLDERSONLY,REBOOTONLY\r\n",
       Dump("1110", 9, true, true)},
      {"an empty file", "", Dump("0000", 7, false, false)},
      {"no file", std::nullopt, Dump("0000", 7, false, false)},
      {"lower case", "set autostart=connections,folders\r\nset restartobjects=no\r\n",
       Dump("0011", 8, false, false)},
      {"an empty restart value", "SET RESTARTOBJECTS=\r\n", Dump("0000", 7, false, false)},
      {"yes with reboot only", "SET RESTARTOBJECTS=YES,REBOOTONLY\r\n",
       Dump("0000", 7, true, false)},
      {"no choice word", "SET RESTARTOBJECTS=REBOOTONLY\r\n", Dump("0000", 0, true, true)},
      {"startup folders only", "SET RESTARTOBJECTS=STARTUPFOLDERSONLY\r\n",
       Dump("0000", 9, false, true)},
  };
  for (const Case& c : cases) {
    // Each case starts without a file, or the case with none would load what the one before it
    // wrote.
    std::filesystem::remove(drive_.path() / "CONFIG.SYS");
    if (c.config) WriteConfig(*c.config);
    ExpectRun(c.what, Run("dump\n"), (c.config ? "" : testing::kOpenConfigSysCancelled) + c.dump);
  }
}

TEST_F(StartupPageTest, SaveWritesTheStatementsTheUserChanged) {
  const std::string kBefore =
      "SET AUTOSTART=PROGRAMS,TASKLIST,FOLDERS\r\nSET RESTARTOBJECTS=STARTUPFOLDERSONLY\r\n";
  struct Case {
    const char* what;
    std::string config;
    std::string script;
    std::string output;
    std::string after;
  };
  // Save compares what the page would write now with what it would have written at Load, not with
  // the text of the file. So "folders,programs" in lower case counts as PROGRAMS,FOLDERS both
  // times and stays as it is. The folders question comes before both writes, so a No also drops
  // the restart choice made by `click 8`.
  const Case cases[] = {
      {"nothing changed", kBefore, "", "", kBefore},
      {"nothing changed, in lower case and another order",
       "set autostart=folders,programs\r\nset restartobjects=rebootonly,startupfoldersonly\r\n", "",
       "",
       "set autostart=folders,programs\r\nset restartobjects=rebootonly,startupfoldersonly\r\n"},
      {"no statements: nothing is asked or written", "", "", "", ""},
      {"no statements, a restart choice picked: only it is written, and nothing asked", "",
       "click 8\n", "", "SET RESTARTOBJECTS=NO\r\n"},
      {"task list and folders", kBefore, "click 3\n", "",
       "SET AUTOSTART=TASKLIST,FOLDERS\r\nSET RESTARTOBJECTS=STARTUPFOLDERSONLY\r\n"},
      {"programs alone", kBefore, "click 4\nclick 5\nanswer yes\n", kFoldersQuestion + "yes\n",
       "SET AUTOSTART=PROGRAMS\r\nSET RESTARTOBJECTS=STARTUPFOLDERSONLY\r\n"},
      {"programs alone, no writes nothing", kBefore, "click 4\nclick 5\nclick 8\nanswer no\n",
       kFoldersQuestion + "no\n", kBefore},
      {"all four", kBefore, "click 6\n", "",
       "SET AUTOSTART=PROGRAMS,TASKLIST,FOLDERS,CONNECTIONS\r\n"
       "SET RESTARTOBJECTS=STARTUPFOLDERSONLY\r\n"},
      {"no", kBefore, "click 8\n", "",
       "SET AUTOSTART=PROGRAMS,TASKLIST,FOLDERS\r\nSET RESTARTOBJECTS=NO\r\n"},
      {"yes", kBefore, "click 7\n", "",
       "SET AUTOSTART=PROGRAMS,TASKLIST,FOLDERS\r\nSET RESTARTOBJECTS=YES\r\n"},
      {"reboot only", kBefore, "click 10\n", "",
       "SET AUTOSTART=PROGRAMS,TASKLIST,FOLDERS\r\n"
       "SET RESTARTOBJECTS=STARTUPFOLDERSONLY,REBOOTONLY\r\n"},
      {"startup folders only from no", "SET AUTOSTART=FOLDERS\r\nSET RESTARTOBJECTS=NO\r\n",
       "click 9\nclick 10\n", "",
       "SET AUTOSTART=FOLDERS\r\nSET RESTARTOBJECTS=STARTUPFOLDERSONLY,REBOOTONLY\r\n"},
      {"a restart choice when there was none", "SET AUTOSTART=FOLDERS\r\n", "click 8\n", "",
       "SET AUTOSTART=FOLDERS\r\nSET RESTARTOBJECTS=NO\r\n"},
  };
  for (const Case& c : cases) {
    WriteConfig(c.config);
    // The script's clicks and queued answers come before `main 990`, the Save that uses them. The
    // last argument is the whole CONFIG.SYS expected afterwards.
    ExpectRun(c.what, Run(c.script + "main 990\n"), c.output, c.after);
  }
}

TEST_F(StartupPageTest, RebootOnlyIsOpenOnlyWithStartupFoldersOnly) {
  WriteConfig("SET RESTARTOBJECTS=YES\r\n");
  // Reboot Only is set twice, and each time another choice follows it: first Yes, then No. Both
  // must clear the box as well as close it, so the third dump, back on Startup Folders Only, shows
  // it open but clear.
  RunResult result =
      Run("click 9\ndump\nclick 10\nclick 7\ndump\nclick 9\ndump\nclick 10\nclick 8\ndump\n");
  EXPECT_EQ(result.output, Dump("0000", 9, false, true) + Dump("0000", 7, false, false) +
                               Dump("0000", 9, false, true) + Dump("0000", 8, false, false));
}

TEST_F(StartupPageTest, OptimizeAndUndo) {
  struct Case {
    const char* what;
    std::string config;
    std::string before;  // the page before the optimize action and after Undo
    std::string optimized;
  };
  // The optimize action sets the first three boxes and leaves Connections as it finds it: "0001"
  // becomes "1111", but "0100" becomes "1110". The second case checks that Undo can bring back a
  // page with no button selected and Reboot Only open.
  const Case cases[] = {
      {"from yes", "SET AUTOSTART=CONNECTIONS\r\nSET RESTARTOBJECTS=YES\r\n",
       Dump("0001", 7, false, false), Dump("1111", 9, true, true, true)},
      {"from no choice", "SET AUTOSTART=TASKLIST\r\nSET RESTARTOBJECTS=REBOOTONLY\r\n",
       Dump("0100", 0, true, true), Dump("1110", 9, true, true, true)},
  };
  for (const Case& c : cases) {
    WriteConfig(c.config);
    // After Undo the page is as Load showed it: Save asks nothing and writes nothing.
    ExpectRun(c.what, Run("main 996\ndump\nclick 980\ndump\nmain 990\n"), c.optimized + c.before,
              c.config);
  }
  // What the optimize action proposes is written by the next Save.
  WriteConfig("SET AUTOSTART=CONNECTIONS\r\nSET RESTARTOBJECTS=YES\r\n");
  // No question is expected, since the proposed AUTOSTART value holds FOLDERS.
  EXPECT_EQ(Run("main 996\nmain 990\n").output, "");
  // Connections was set before and stays; the keywords come out in the order of the boxes, not in
  // that of the old statement.
  EXPECT_EQ(Config(),
            "SET AUTOSTART=PROGRAMS,TASKLIST,FOLDERS,CONNECTIONS\r\n"
            "SET RESTARTOBJECTS=STARTUPFOLDERSONLY,REBOOTONLY\r\n");
}

}  // namespace
}  // namespace mw
