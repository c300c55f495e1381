// The main window and the page framework, driven through the script runner with pages of the
// test's own that record every message they receive.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "app/programparts.h"
#include "framework/centerwindow.h"
#include "framework/pageframework.h"
#include "pages/shell/ids.h"
#include "pages/system/ids.h"
#include "pages/user/ids.h"
#include "resources/dialogs.h"
#include "script/scriptrunner.h"
#include "tests/testing.h"
#include "windows/frontend.h"

namespace mw {
namespace {

using testing::RunResult;
using testing::RunScript;
using testing::StatusForBoxes;

// Shared by all the window procedures below and the tests: a handler appends one line through
// Record, and a test compares the whole sequence, so both the order and the absence of a message
// count. The procedures are plain functions with no object of their own, which is why this is
// global, and it has to be emptied before each run.
std::vector<std::string> Log;

// Undo starts disabled and only Optimize enables it, so a page that was never optimized has
// nothing for the Undo commands to find. WS_GROUP on One starts the group that Two belongs to:
// clicking 6 and then 5 leaves only 5 checked.
constexpr ControlTemplate kPageControls[] = {
    {WindowClass::Static, kNoId, "Field:", {4, 120, 40, 8}},
    {WindowClass::Entry, 3, "", {50, 120, 60, 8}},
    {WindowClass::Check, 4, "~Enabled", {4, 100, 60, 10}},
    {WindowClass::Radio, 5, "One", {4, 80, 40, 10}, WS_GROUP},
    {WindowClass::Radio, 6, "Two", {50, 80, 40, 10}},
    {WindowClass::Combo, 7, "", {4, 40, 100, 30}, CBS_DROPDOWN},
    {WindowClass::Button, kUndoButton, "Undo", {170, 2, 27, 9}, WS_DISABLED, "8.Helv"},
};

// BS_DEFAULT lets the Enter key press OK. The entry shares id 3 with the one on the pages, so a
// script's "text 3" means this one while the dialog is open.
constexpr ControlTemplate kDialogControls[] = {
    {WindowClass::Entry, 3, "", {10, 40, 100, 8}},
    {WindowClass::Button, DID_OK, "OK", {10, 4, 40, 12}, BS_DEFAULT},
    {WindowClass::Button, DID_CANCEL, "Cancel", {60, 4, 40, 12}},
};

/// Dialog 1 is the program's own main window; 2 to 13 are test pages and 15 a test dialog.
const DialogTemplate* TestDialogs(int id) {
  // Built on the first call and kept until the program ends, so the pointers handed out stay
  // valid.
  static const auto kTemplates = [] {
    std::array<DialogTemplate, 16> templates{};
    // The dialog id is the index. Slots 0, 1 and 14 are filled too, but the range check at the end
    // never hands them out.
    for (int i = 0; i < 16; ++i)
      templates[static_cast<std::size_t>(i)] =
          DialogTemplate{i, "", {0, 0, 200, 140}, 0, "10.Helv", kPageControls};
    templates[15] = DialogTemplate{15,           "Test dialog", {0, 0, 150, 60},
                                   FCF_TITLEBAR, "10.Helv",     kDialogControls};
    return templates;
  }();
  if (id == ids::main_window::kDialog) return FindDialogTemplate(id);
  // The range is checked before the cast, as a negative id would turn into a huge index.
  return id >= 2 && id <= 15 && id != 14 ? &kTemplates[static_cast<std::size_t>(id)] : nullptr;
}

// Page 5 getting command 990 becomes "5 990", the form all expected logs use.
void Record(HWND window, const std::string& what) {
  Log.push_back(std::to_string(window->id) + " " + what);
}

// Restart sends this message again, so an "init" after the start of a run is the sign of a
// reloaded page.
MRESULT RecordInit(HWND window, unsigned, MPARAM, MPARAM) {
  Record(window, "init");
  return 0;
}
// The command id is the low half of mp1; for a Save this logs 990.
MRESULT RecordCommand(HWND window, unsigned, MPARAM mp1, MPARAM) {
  Record(window, std::to_string(SHORT1FROMMP(mp1)));
  return 0;
}
// The enabled Undo button is the only trace an optimize leaves on a test page, and it is what the
// Undo cases below depend on.
MRESULT Optimize(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  WinEnableControl(window, kUndoButton, true);
  return RecordCommand(window, message, mp1, mp2);
}
// Disabling the button marks the page as undone. After optimizing pages 7 and 3, the first two
// "main 992" reach 3 and then 7, and a third logs nothing.
MRESULT Undo(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  WinEnableControl(window, kUndoButton, false);
  return RecordCommand(window, message, mp1, mp2);
}
MRESULT RecordControl(HWND window, unsigned, MPARAM mp1, MPARAM) {
  Record(window, "control " + std::to_string(SHORT1FROMMP(mp1)));
  return 0;
}
MRESULT RecordHelp(HWND window, unsigned, MPARAM, MPARAM) {
  Record(window, "help");
  ShowHelpPanel(HelpInstance, window->id);
  return 0;
}
// Returns KeepPage's answer, which is 1, in place of RecordCommand's 0; this tells a handled Enter
// or Esc from a command that no table lists.
MRESULT RecordKey(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  RecordCommand(window, message, mp1, mp2);
  return KeepPage(window, message, mp1, mp2);
}

// Every page lists all of these, even those the program never optimizes, so a missing log line
// shows that the framework did not send the command. A global optimize (997) also arrives here as
// 996.
constexpr CommandEntry kPageCommands[] = {
    {DID_OK, RecordKey},          {DID_CANCEL, RecordKey}, {kSaveCommand, RecordCommand},
    {kOptimizeCommand, Optimize}, {kUndoButton, Undo},     {kRefreshCommand, RecordCommand},
};

constexpr MessageEntry kPageMessages[] = {
    {WM_INITDLG, RecordInit},    {WM_HELP, RecordHelp},
    {WM_CONTROL, RecordControl}, {WM_COMMAND, DispatchCommands<kPageCommands>},
    {WM_DESTROY, DoNothing},
};

MRESULT wpTestPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kPageMessages, window, message, mp1, mp2);
}

// The command id becomes the dialog's result: OK gives "closed 1" and Esc gives "closed 2" in the
// script's output.
MRESULT DismissWith(HWND window, unsigned, MPARAM mp1, MPARAM) {
  Record(window, "dismiss " + std::to_string(SHORT1FROMMP(mp1)));
  WinDismissDlg(window, SHORT1FROMMP(mp1));
  return 0;
}

constexpr CommandEntry kDialogCommands[] = {{DID_OK, DismissWith}, {DID_CANCEL, DismissWith}};

constexpr MessageEntry kDialogMessages[] = {{WM_INITDLG, RecordInit},
                                            {WM_COMMAND, DispatchCommands<kDialogCommands>}};

MRESULT TestDlgProc(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kDialogMessages, window, message, mp1, mp2);
}

// Only the templates and the procedures are replaced; the rest stays the program's own, so the
// orders the tests expect are the real ones.
ProgramWindows TestWindows() {
  ProgramWindows windows = ProgramParts;
  windows.dialogs = TestDialogs;
  for (PageInfo& page : windows.pages) page.proc = wpTestPage;
  windows.commentsDialog = TestDlgProc;
  return windows;
}

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log.clear();
    // With comments off, Save ends without opening dialog 15. Tests that want the dialog write
    // this file again before they run.
    drive_.Write("MW.INI", "[MW]\r\nEnable Comments=0\r\n");
    drive_.Write("CONFIG.SYS", "");
    // Panels 4, 6, 7, 9, 11 and 13 are left out on purpose of the failing help request on the
    // Paths page.
    drive_.Write("TEST.HLP",
                 ".panel 1 Main\nMain.\n.panel 2 Two\n.panel 3 Three\n.panel 5 Five\n"
                 ".panel 8 Eight\n.panel 10 Ten\n.panel 12 Twelve\n");
  }

  // Clears the log itself so that a test can run many scripts in a loop without one case seeing
  // the lines of the one before.
  RunResult RunPages(const std::string& script, const ProgramWindows& windows = TestWindows()) {
    Log.clear();
    return RunScript(drive_, script, {"--help-library", (drive_.path() / "TEST.HLP").string()},
                     windows);
  }

  /// The messages logged after the pages were created.
  std::vector<std::string> LogAfterStart() const {
    std::vector<std::string> log = Log;
    // Drops one "init" for each page, twelve in all. This holds only when every page was created;
    // with pages left out it would cut into later messages, so such a test must compare Log
    // itself.
    log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(ProgramParts.pages.size()));
    return log;
  }

  testing::TempFolder drive_;
};

using Lines = std::vector<std::string>;

// Page order is not save order: page 8 is created third but saved fifth.
TEST_F(FrameworkTest, StartCreatesEveryPageInPageOrder) {
  RunResult result = RunPages("");
  EXPECT_EQ(result.status, StatusForBoxes(result));
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(Log, (Lines{"5 init", "3 init", "8 init", "6 init", "7 init", "4 init", "2 init",
                        "10 init", "9 init", "11 init", "13 init", "12 init"}));
}

// Eleven of the twelve pages get the save, all but 12; page 11 comes last and is then sent the
// refresh, 9.
TEST_F(FrameworkTest, SaveGoesToThePagesInSaveOrderThenRefreshes) {
  RunPages("main 990\n");
  EXPECT_EQ(LogAfterStart(), (Lines{"5 990", "3 990", "6 990", "7 990", "8 990", "4 990", "2 990",
                                    "10 990", "9 990", "13 990", "11 990", "11 9"}));
}

TEST_F(FrameworkTest, SaveEndsWithTheCommentsDialogWhenEnabled) {
  drive_.Write("MW.INI", "[MW]\r\nEnable Comments=1\r\n");
  RunResult result = RunPages("main 990\nkey enter\n");
  EXPECT_EQ(result.output, "dialog\t15\topen\ndialog\t15\tclosed\t1\n");
  Lines log = LogAfterStart();
  EXPECT_EQ(Lines(log.end() - 3, log.end()), (Lines{"11 9", "15 init", "15 dismiss 1"}));
}

TEST_F(FrameworkTest, EndOfScriptPressesEscInAnOpenDialog) {
  // The setting is absent here rather than 0, and the dialog still opens: comments are on by
  // default.
  drive_.Write("MW.INI", "[MW]\r\n");
  RunResult result = RunPages("main 990\ntext 3 unfinished\n");
  EXPECT_EQ(result.output, "dialog\t15\topen\ndialog\t15\tclosed\t2\n");
}

TEST_F(FrameworkTest, PagesThatWereNotCreatedAreSkipped) {
  ProgramWindows windows = TestWindows();
  // A null procedure keeps a page from being created. These are pages 5, 7 and 11, so the final
  // refresh of page 11 is missing too, and the help key after "page Shell" reaches nobody.
  for (int dialog : {ids::shell::kDialog, ids::system_page::kDialog, ids::user_page::kDialog})
    windows.pages[PageRow(dialog, &windows)].proc = nullptr;
  RunResult result = RunPages("main 990\npage Startup\nkey help\npage Shell\nkey help\n", windows);
  EXPECT_EQ(result.output, "help\t3\n");
  EXPECT_EQ(Log, (Lines{"3 init", "8 init", "6 init", "4 init", "2 init", "10 init", "9 init",
                        "13 init", "12 init", "3 990", "6 990", "8 990", "4 990", "2 990", "10 990",
                        "9 990", "13 990", "3 help"}));
}

TEST_F(FrameworkTest, HelpGoesToThePageOnTop) {
  // Both the help key and "main 998" ask the page on top: 5 at the start, then 10, then 12. Paths
  // has no panel, hence the box.
  RunResult result =
      RunPages("key help\npage HPFS Cache\nmain 998\npage About\nkey help\npage Paths\nkey help\n");
  EXPECT_EQ(result.output,
            "help\t5\nhelp\t10\nhelp\t12\nbox\tError\tUnable to display Help!\tok\n");
}

TEST_F(FrameworkTest, HelpWithoutALibrary) {
  // The first box comes from the start, where the library cannot be opened, the second from the
  // help key.
  RunResult result =
      RunScript(drive_, "key help\n", {"--help-library", "/nonexistent/MW.HLP"}, TestWindows());
  EXPECT_EQ(result.output,
            "box\tError\tUnable to initialize Help!\tok\nbox\tError\tHelp not available.\tok\n");
}

TEST_F(FrameworkTest, EnterAndEscOnAPageChangeNothing) {
  RunResult result = RunPages("page Startup\ntext 3 typed\nkey enter\nkey esc\ndump\n");
  EXPECT_EQ(LogAfterStart(), (Lines{"3 1", "3 2"}));
  EXPECT_NE(result.output.find("control\t3\tentry\tenabled\t-\ttyped\n"), std::string::npos);
}

TEST_F(FrameworkTest, OptimizeButtons) {
  struct Case {
    const char* name;
    std::string script;
    Lines log;
  };
  // Commands used: 996 optimizes the page on top, 997 the nine pages, 992 undoes the latest, 995
  // undoes all and 994 restarts. In the case that skips a page, "click 980" already undid page 3,
  // so 992 passes over it to page 7.
  const Case cases[] = {
      {"Page optimizes the page on top", "page System\nmain 996\n", {"7 996"}},
      {"Global optimizes the nine pages in save order",
       "main 997\n",
       {"5 996", "3 996", "6 996", "7 996", "8 996", "4 996", "2 996", "10 996", "9 996"}},
      {"Page on a page without an optimize action", "page About\nmain 996\n", {}},
      {"Undo last takes back the latest optimize",
       "page System\nmain 996\npage Startup\nmain 996\nmain 992\nmain 992\nmain 992\n",
       {"7 996", "3 996", "3 980", "7 980"}},
      {"Undo last skips a page already undone on the page",
       "page System\nmain 996\npage Startup\nmain 996\nclick 980\nmain 992\n",
       {"7 996", "3 996", "3 980", "7 980"}},
      {"Undo all reaches every page whose Undo is enabled",
       "page FAT Cache\nmain 996\npage Shell\nmain 996\nmain 995\nmain 995\n",
       {"2 996", "5 996", "5 980", "2 980"}},
      {"Undo last with nothing to undo", "main 992\nmain 995\n", {}},
      {"Restart discards what Undo could bring back",
       "page System\nmain 996\nanswer yes\nmain 994\nmain 992\nmain 995\n",
       {"7 996", "5 init", "3 init", "6 init", "7 init", "8 init", "4 init", "2 init", "10 init",
        "9 init", "13 init"}},
  };
  for (const Case& c : cases) {
    RunPages(c.script);
    EXPECT_EQ(LogAfterStart(), c.log) << c.name;
  }
}

TEST_F(FrameworkTest, RestartAsksBeforeReloading) {
  // A box without a prepared answer gets "no", so the first 994 reloads nothing and the log holds
  // a single round of ten pages.
  RunResult result = RunPages("main 994\nanswer yes\nmain 994\n");
  const std::string question =
      "box\tRestart\tDiscard the changes that are not saved and reload all pages from CONFIG.SYS "
      "and AUTOEXEC.BAT?\t";
  EXPECT_EQ(result.output, question + "no\n" + question + "yes\n");
  EXPECT_EQ(LogAfterStart(), (Lines{"5 init", "3 init", "6 init", "7 init", "8 init", "4 init",
                                    "2 init", "10 init", "9 init", "13 init"}));
}

TEST_F(FrameworkTest, ExitAsksBeforeDiscardingChangesThatAreNotSaved) {
  const std::string question = "box\tExit\tDiscard the changes that are not saved and exit?\t";
  // Proof that the window stayed open: the "main 990" after "exit" can log this only if the No was
  // respected.
  const Lines saved = {"5 990", "3 990",  "6 990", "7 990",  "8 990",  "4 990",
                       "2 990", "10 990", "9 990", "13 990", "11 990", "11 9"};
  struct Case {
    const char* name;
    std::string script;
    std::string output;
    Lines log;
  };
  // "text 3" without a value empties the entry, which is what it held at the start, so Exit does
  // not ask.
  const Case cases[] = {
      {"nothing changed: Exit closes at once", "exit\nmain 990\n", "", {}},
      {"a typed value: No keeps the window open", "page Startup\ntext 3 changed\nexit\nmain 990\n",
       question + "no\n", saved},
      {"Yes discards it",
       "page Startup\ntext 3 changed\nanswer yes\nexit\nmain 990\n",
       question + "yes\n",
       {}},
      {"a value typed back to what Load showed is no change",
       "page Startup\ntext 3 changed\ntext 3\nexit\nmain 990\n",
       "",
       {}},
      {"the end of the script closes without asking", "page Startup\ntext 3 changed\n", "", {}},
  };
  for (const Case& c : cases) {
    RunResult result = RunPages(c.script);
    EXPECT_EQ(result.status, StatusForBoxes(result)) << c.name;
    EXPECT_EQ(result.output, c.output) << c.name;
    EXPECT_EQ(LogAfterStart(), c.log) << c.name;
  }
}

TEST_F(FrameworkTest, ControlsReachThePage) {
  // The last line clicks the disabled Undo button, which ends the script with status 2; the dump
  // before it has already been written.
  RunResult result =
      RunPages("page Startup\nclick 4\nclick 6\nclick 5\nselect 7 none\ndump\nclick 980\n");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.errors, "marrowind: script line 7: control 980 cannot be clicked\n");
  EXPECT_EQ(LogAfterStart(), (Lines{"3 control 4", "3 control 6", "3 control 5"}));
  EXPECT_EQ(result.output,
            "control\t3\tentry\tenabled\t-\t\n"
            "control\t4\tcheck\tenabled\tchecked\t~Enabled\n"
            "control\t5\tradio\tenabled\tchecked\tOne\n"
            "control\t6\tradio\tenabled\tunchecked\tTwo\n"
            "control\t7\tcombo\tenabled\t-\t\n"
            "control\t980\tbutton\tdisabled\t-\tUndo\n");
}

TEST_F(FrameworkTest, UnlistedCommandAnswersZero) {
  // Does the least a front end can, since this test sends messages to a window directly, without
  // the script runner.
  struct Recorder : FrontEnd {
    void RunModal(HWND) override {}
    unsigned MessageBox(const MessageBoxRequest&) override { return MBID_OK; }
    std::optional<std::string> FileDialog(HWND, std::string_view, std::string_view) override {
      return std::nullopt;
    }
    void ShowHelp(std::string_view, const HelpPanel&) override {}
    bool StartEditor(std::string_view, std::string_view) override { return false; }
  } frontEnd;
  WinInitialize(frontEnd, TestDialogs);
  HWND page = WinLoadDlg(nullptr, nullptr, wpTestPage, 5, nullptr);
  // 981 is in no table: the answer is 0 and nothing is logged.
  EXPECT_EQ(WinSendMsg(page, WM_COMMAND, MPFROM2SHORT(981, 0), 0), 0);
  EXPECT_EQ(WinSendMsg(page, WM_COMMAND, MPFROM2SHORT(DID_OK, 0), 0), 1);
  EXPECT_EQ(WinSendMsg(page, WM_COMMAND, MPFROM2SHORT(DID_CANCEL, 0), 0), 1);
  EXPECT_EQ(Log, (Lines{"5 init", "5 1", "5 2"}));

  // A window 100 units wider than the screen goes 50 units past its left edge.
  page->rect = Rect{0, 0, frontEnd.ScreenWidth() + 100, frontEnd.ScreenHeight() - 40};
  CenterWindow(page);
  EXPECT_EQ(WinQueryWindowRect(page).x, -50);
  // The window is 40 units lower than the screen, and half of that is left on either side.
  EXPECT_EQ(WinQueryWindowRect(page).y, 20);
  WinTerminate();
}

}  // namespace
}  // namespace mw
