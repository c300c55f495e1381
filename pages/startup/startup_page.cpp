// The Startup page shows SET AUTOSTART= as one check box per keyword and SET RESTARTOBJECTS= as a
// choice of Yes, No and Startup Folders Only, the last with its Reboot Only qualifier. The choice
// may be empty when the statement names none of the three.
#include "pages/startup/startup_page.h"

#include <string>
#include <string_view>

#include "engine/entries.h"
#include "framework/messages.h"
#include "framework/page_state.h"
#include "framework/pageframework.h"
#include "framework/savestep.h"
#include "framework/settings.h"
#include "framework/statement_binding.h"
#include "framework/statement_table.h"
#include "os/drivemap.h"
#include "pages/startup/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::startup;
/// No restart choice selected.
constexpr int kNoChoice = 0;

/// A check box of the Autostart group and the keyword of SET AUTOSTART= it stands for.
struct AutostartBox {
  int id;
  std::string_view keyword;
};
constexpr AutostartBox kAutostartBoxes[] = {
    {kProgramsBox, "PROGRAMS"},
    {kTaskListBox, "TASKLIST"},
    {kFoldersBox, "FOLDERS"},
    {kConnectionsBox, "CONNECTIONS"},
};

/// A restart choice and its keyword in SET RESTARTOBJECTS=, in the order Load tests them: a
/// later match replaces an earlier one.
struct RestartChoice {
  int id;
  std::string_view keyword;
};
constexpr RestartChoice kRestartChoices[] = {
    {kYesButton, "YES"},
    {kNoButton, "NO"},
    {kStartupFoldersButton, "STARTUPFOLDERSONLY"},
};
constexpr std::string_view kRebootOnly = "REBOOTONLY";

/// The controls that the optimize action sets and Undo puts back.
constexpr int kUndoControls[] = {kProgramsBox, kTaskListBox, kFoldersBox,           kConnectionsBox,
                                 kYesButton,   kNoButton,    kStartupFoldersButton, kRebootOnlyBox};
/// The page's state, with whether Reboot Only was open before the last optimize action.
struct StartupPageState : PageState {
  bool undoRebootOnlyEnabled = false;
};

StartupPageState& State(HWND page) {
  return StateOf<StartupPageState>(page);
}

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

bool Checked(HWND page, int id) {
  return WinQueryButtonCheckstate(page, id) != 0;
}

int SelectedRestartChoice(HWND page) {
  for (const RestartChoice& choice : kRestartChoices)
    if (Checked(page, choice.id)) return choice.id;
  return kNoChoice;
}

/// Selects restart choice `id`, or none with kNoChoice.
void SelectRestartChoice(HWND page, int id) {
  for (const RestartChoice& choice : kRestartChoices)
    WinCheckButton(page, choice.id, choice.id == id ? 1 : 0);
}

void SetRebootOnly(HWND page, int check, bool enabled) {
  WinCheckButton(page, kRebootOnlyBox, check);
  WinEnableControl(page, kRebootOnlyBox, enabled);
}

/// The keywords of the boxes that are set, separated by commas.
std::string AutostartValue(HWND page) {
  std::string value;
  for (const AutostartBox& box : kAutostartBoxes) {
    if (!Checked(page, box.id)) continue;
    if (!value.empty()) value += ',';
    value += box.keyword;
  }
  return value;
}

/// The keyword of the restart choice, with the Reboot Only qualifier of Startup Folders Only.
std::string RestartValue(HWND page) {
  int selected = SelectedRestartChoice(page);
  std::string value;
  for (const RestartChoice& choice : kRestartChoices)
    if (choice.id == selected) value = choice.keyword;
  if (selected == kStartupFoldersButton && Checked(page, kRebootOnlyBox))
    value += "," + std::string(kRebootOnly);
  return value;
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  const StatementRow& autostartRow = RowOf(Statement::kAutostart);
  EntryValue autostart = ReadStatement(autostartRow);
  const std::string autostartValue = ToUpperAscii(autostart.value);
  for (const AutostartBox& box : kAutostartBoxes)
    WinCheckButton(page, box.id, Contains(autostartValue, box.keyword) ? 1 : 0);
  State(page).statements.Remember(ConfigSysPath, KeyOf(autostartRow), autostart,
                                  AutostartValue(page));

  const StatementRow& restartRow = RowOf(Statement::kRestartObjects);
  EntryValue restart = ReadStatement(restartRow);
  const std::string restartValue = ToUpperAscii(restart.value);
  if (restartValue.empty()) {
    SelectRestartChoice(page, kYesButton);
    SetRebootOnly(page, 0, false);
  } else {
    int selected = kNoChoice;
    for (const RestartChoice& choice : kRestartChoices)
      if (Contains(restartValue, choice.keyword)) selected = choice.id;
    SelectRestartChoice(page, selected);
    SetRebootOnly(page, Contains(restartValue, kRebootOnly) ? 1 : 0,
                  !Contains(restartValue, "YES") && !Contains(restartValue, "NO"));
  }
  State(page).statements.Remember(ConfigSysPath, KeyOf(restartRow), restart, RestartValue(page));
  return 0;
}

MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  LoadedStatements& statements = State(page).statements;
  const StatementRow& autostartRow = RowOf(Statement::kAutostart);
  const std::string autostart = AutostartValue(page);
  if (statements.Edited(ConfigSysPath, KeyOf(autostartRow), autostart) &&
      !Contains(autostart, "FOLDERS") &&
      !AskInStep(page, "Warning", "Are you sure you want to disable the folders on startup?"))
    return 0;
  if (!WriteStatement(page, statements, autostartRow, autostart, autostart)) return 0;
  const std::string restart = RestartValue(page);
  WriteStatement(page, statements, RowOf(Statement::kRestartObjects), restart, restart,
                 "Error writing settings from the STARTUP page!");
  return 0;
}

MRESULT Optimize(HWND page, unsigned, MPARAM, MPARAM) {
  State(page).undo = TakeSnapshot(page, kUndoControls);
  State(page).undoRebootOnlyEnabled = WinIsWindowEnabled(WinWindowFromID(page, kRebootOnlyBox));
  for (int id : {kProgramsBox, kTaskListBox, kFoldersBox}) WinCheckButton(page, id, 1);
  SelectRestartChoice(page, kStartupFoldersButton);
  SetRebootOnly(page, 1, true);
  WinEnableControl(page, kUndoButton, true);
  return 0;
}

MRESULT Undo(HWND page, unsigned, MPARAM, MPARAM) {
  UndoPageAction(page, State(page).undo);
  WinEnableControl(page, kRebootOnlyBox, State(page).undoRebootOnlyEnabled);
  return 0;
}

/// Reboot Only qualifies Startup Folders Only and is open only with that choice.
MRESULT Control(HWND page, unsigned, MPARAM mp1, MPARAM) {
  if (SHORT2FROMMP(mp1) != BN_CLICKED) return 0;
  switch (SHORT1FROMMP(mp1)) {
    case kStartupFoldersButton:
      if (Checked(page, kStartupFoldersButton))
        WinEnableControl(page, kRebootOnlyBox, true);
      else
        SetRebootOnly(page, 0, false);
      break;
    case kYesButton:
    case kNoButton:
      SetRebootOnly(page, 0, false);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

MRESULT wpStartupPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kPageMessages<Load, kSettingsPageCommands<Save, Optimize, Undo>, Control>,
                         window, message, mp1, mp2);
}

}  // namespace mw
