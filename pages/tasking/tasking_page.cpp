// The Tasking page edits three values as typed text (MAXWAIT=, TIMESLICE= and THREADS=) and the
// priority as a choice: Dynamic is the system's own behaviour without a PRIORITY statement, and
// Absolute writes PRIORITY=ABSOLUTE. A time slice of "default" likewise removes TIMESLICE=.
#include "pages/tasking/tasking_page.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/entries.h"
#include "framework/messages.h"
#include "framework/page_state.h"
#include "framework/pageframework.h"
#include "framework/settings.h"
#include "framework/statement_binding.h"
#include "framework/statement_table.h"
#include "framework/value_grammar.h"
#include "os/drivemap.h"
#include "pages/tasking/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::tasking;

constexpr std::string_view kAbsolute = "ABSOLUTE";
constexpr std::string_view kDefaultTimeslice = "default";

/// The text fields in the order of the page, in which Load reads them and Save checks and writes
/// them; the default time slice is the statement's removal.
constexpr Binding kFields[] = {
    {Statement::kMaxWait, kMaxWaitField, Shows::kText, "3"},
    {Statement::kTimeslice, kTimesliceField, Shows::kText, kDefaultTimeslice, "",
     kDefaultTimeslice},
    {Statement::kThreads, kThreadsField, Shows::kText, "64"},
};

/// The controls that the optimize action sets and Undo puts back.
constexpr int kUndoControls[] = {kMaxWaitField, kTimesliceField, kThreadsField, kDynamicButton,
                                 kAbsoluteButton};
PageState& State(HWND page) {
  return StateOf<PageState>(page);
}

void SelectPriority(HWND page, bool absolute) {
  WinCheckButton(page, kDynamicButton, absolute ? 0 : 1);
  WinCheckButton(page, kAbsoluteButton, absolute ? 1 : 0);
}

bool Checked(HWND page, int id) {
  return WinQueryButtonCheckstate(page, id) != 0;
}

/// The priority as the page shows it.
std::string_view ShownPriority(HWND page) {
  if (Checked(page, kDynamicButton)) return "Dynamic";
  return Checked(page, kAbsoluteButton) ? "Absolute" : "";
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  LoadBindings(page, State(page).statements, kFields);
  const StatementRow& priority = RowOf(Statement::kPriority);
  const EntryValue entry = ReadStatement(priority);
  SelectPriority(page, ToUpperAscii(entry.value) == kAbsolute);
  State(page).statements.Remember(ConfigSysPath, KeyOf(priority), entry, ShownPriority(page));
  return 0;
}

MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  // Each value the user changed is checked against its statement's grammar, in the order of the
  // page, before anything is written.
  LoadedStatements& statements = State(page).statements;
  if (RefusesBindings(page, statements, kFields) || !WriteBindings(page, statements, kFields))
    return 0;
  // With neither choice selected the page has no priority to write.
  const StatementRow& priority = RowOf(Statement::kPriority);
  if (Checked(page, kDynamicButton))
    WriteStatement(page, statements, priority, ShownPriority(page), std::nullopt);
  else if (Checked(page, kAbsoluteButton))
    WriteStatement(page, statements, priority, ShownPriority(page), kAbsolute);
  return 0;
}

MRESULT Optimize(HWND page, unsigned, MPARAM, MPARAM) {
  State(page).undo = TakeSnapshot(page, kUndoControls);
  WinSetDlgItemText(page, kMaxWaitField, "3");
  WinSetDlgItemText(page, kTimesliceField, kDefaultTimeslice);
  WinSetDlgItemText(page, kThreadsField, "256");
  SelectPriority(page, false);
  WinEnableControl(page, kUndoButton, true);
  return 0;
}

}  // namespace

MRESULT wpTaskingPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(
      kPageMessages<Load, kSettingsPageCommands<Save, Optimize, UndoFromSnapshot<PageState>>>,
      window, message, mp1, mp2);
}

}  // namespace mw
