// The System page edits six general statements of CONFIG.SYS: the disk buffers and the prompt as
// text, the switches PROTECTONLY=, PRIORITY_DISK_IO= and SET KEYS= as check boxes, and SET DELDIR=,
// which the Undelete check box takes from the commented statement REM SET DELDIR=. The optimize
// action sets the buffers from the state of the two disk cache pages.
#include "pages/system/system_page.h"

#include <optional>
#include <string>

#include "engine/entries.h"
#include "framework/file_text.h"
#include "framework/messages.h"
#include "framework/page_state.h"
#include "framework/pageframework.h"
#include "framework/settings.h"
#include "framework/statement_binding.h"
#include "framework/statement_table.h"
#include "framework/text.h"
#include "framework/value_grammar.h"
#include "pages/fat_cache/ids.h"
#include "pages/hpfs_cache/ids.h"
#include "pages/system/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::system_page;

/// In the order in which Save writes them.
constexpr Binding kBindings[] = {
    {Statement::kBuffers, kBuffersField, Shows::kText, "30", "", "", "",
     "Error writing BUFFERS setting to CONFIG.SYS file."},
    {Statement::kSystemPrompt, kPromptField, Shows::kText, "$i[$p]", "", "", "",
     "Error writing PROMPT setting to CONFIG.SYS file."},
    {Statement::kProtectOnly, kProtectOnlyBox, Shows::kCheck, "", "YES", "NO", "",
     "Error writing PROTECTONLY setting to CONFIG.SYS file."},
    {Statement::kPriorityDiskIo, kPriorityDiskIoBox, Shows::kCheck, "", "YES", "NO", "",
     "Error writing PRIORITY_DISK_IO setting to CONFIG.SYS file."},
    {Statement::kKeys, kKeysBox, Shows::kCheck, "", "ON", "OFF", "",
     "Error writing SET KEYS setting to CONFIG.SYS file."},
};
/// Undelete: checked while SET DELDIR= has a value.
constexpr Binding kUndelete = {Statement::kSystemDelDir, kUndeleteBox, Shows::kCheck};
/// What Undo puts back: everything the optimize action may change and Keys On, not Undelete.
constexpr int kUndoControls[] = {kBuffersField, kPromptField, kKeysBox, kProtectOnlyBox,
                                 kPriorityDiskIoBox};

PageState& State(HWND page) {
  return StateOf<PageState>(page);
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  LoadBindings(page, State(page).statements, kBindings);
  const StatementRow& delDir = RowOf(Statement::kSystemDelDir);
  const EntryValue entry = ReadStatement(delDir);
  WinCheckButton(page, kUndeleteBox, entry.value.empty() ? 0 : 1);
  State(page).statements.Remember(ConfigSysPath, KeyOf(delDir), entry, ShownBy(page, kUndelete));
  return 0;
}

void SaveUndelete(HWND page) {
  LoadedStatements& statements = State(page).statements;
  if (!Edited(page, statements, kUndelete)) return;
  const StatementRow& delDir = RowOf(Statement::kSystemDelDir);
  const std::string shown = ShownBy(page, kUndelete);
  if (WinQueryButtonCheckstate(page, kUndeleteBox) == 0) {
    WriteStatement(page, statements, delDir, shown, std::nullopt,
                   "Error deleting SET DELDIR setting from CONFIG.SYS file.");
    return;
  }
  // An active statement stays as the file holds it; only a missing one is made from the
  // commented statement.
  if (!ReadStatement(delDir).value.empty()) return;
  const std::string value = ReadStatement(RowOf(Statement::kSystemDelDirTemplate)).value;
  if (value.empty()) {
    ShowWarning(page, "REM SET DELDIR statement not found in CONFIG.SYS; Please see online Help.");
    return;
  }
  WriteStatement(page, statements, delDir, shown, value,
                 "Error writing SET DELDIR setting to CONFIG.SYS file.");
}

MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  LoadedStatements& statements = State(page).statements;
  if (Edited(page, statements, kBindings[0]) &&
      TextToInt(WinQueryDlgItemText(page, kBuffersField)) > 100) {
    RefuseValue(page, kBuffersField, "BUFFERS value must not be over 100.");
    return 0;
  }
  if (RefusesBindings(page, statements, kBindings) || !WriteBindings(page, statements, kBindings))
    return 0;
  SaveUndelete(page);
  return 0;
}

MRESULT Optimize(HWND page, unsigned, MPARAM, MPARAM) {
  State(page).undo = TakeSnapshot(page, kUndoControls);
  // The states on screen, saved or not; a page that was not created counts as unchecked.
  const bool hpfsCache = WinQueryButtonCheckstate(PageWindow(ids::hpfs_cache::kDialog),
                                                  ids::hpfs_cache::kEnabledBox) != 0;
  const bool fatCache = WinQueryButtonCheckstate(PageWindow(ids::fat_cache::kDialog),
                                                 ids::fat_cache::kEnabledBox) != 0;
  if (hpfsCache || fatCache)
    WinSetDlgItemText(page, kBuffersField, hpfsCache && fatCache ? "30" : hpfsCache ? "3" : "50");
  WinCheckButton(page, kPriorityDiskIoBox, 1);
  WinEnableControl(page, kUndoButton, true);
  return 0;
}

}  // namespace

MRESULT wpSystemPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(
      kPageMessages<Load, kSettingsPageCommands<Save, Optimize, UndoFromSnapshot<PageState>>>,
      window, message, mp1, mp2);
}

}  // namespace mw
