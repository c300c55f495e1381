// The System page edits six general statements of CONFIG.SYS: the disk buffers and the prompt as
// text, the switches PROTECTONLY=, PRIORITY_DISK_IO= and SET KEYS= as check boxes, and SET DELDIR=,
// which the Undelete check box takes from the commented statement REM SET DELDIR=. The optimize
// action sets the buffers from the state of the two disk cache pages.
#include "pages/system/system_page.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/entries.h"
#include "framework/file_text.h"
#include "framework/messages.h"
#include "framework/page_state.h"
#include "framework/pageframework.h"
#include "framework/settings.h"
#include "framework/text.h"
#include "framework/value_grammar.h"
#include "pages/fat_cache/ids.h"
#include "pages/hpfs_cache/ids.h"
#include "pages/system/ids.h"

namespace mw {
namespace {

using namespace ids::system_page;

/// A statement shown in an entry field or as a check box.
struct Statement {
  std::string_view key;
  int control;
  bool checkBox;
  std::string_view shownWhenEmpty;  ///< an entry field's text when the value is empty
  std::string_view on, off;         ///< a check box: the value that checks it, and the value
                                    ///< written when it is unchecked
  std::string_view writeError;
};

constexpr std::string_view kBuffersKey = "BUFFERS=";
/// In the order in which Save writes them.
constexpr Statement kStatements[] = {
    {kBuffersKey, kBuffersField, false, "30", "", "",
     "Error writing BUFFERS setting to CONFIG.SYS file."},
    {"SET PROMPT=", kPromptField, false, "$i[$p]", "", "",
     "Error writing PROMPT setting to CONFIG.SYS file."},
    {"PROTECTONLY=", kProtectOnlyBox, true, "", "YES", "NO",
     "Error writing PROTECTONLY setting to CONFIG.SYS file."},
    {"PRIORITY_DISK_IO=", kPriorityDiskIoBox, true, "", "YES", "NO",
     "Error writing PRIORITY_DISK_IO setting to CONFIG.SYS file."},
    {"SET KEYS=", kKeysBox, true, "", "ON", "OFF",
     "Error writing SET KEYS setting to CONFIG.SYS file."},
};
/// What Undo puts back: everything the optimize action may change and Keys On, not Undelete.
constexpr int kUndoControls[] = {kBuffersField, kPromptField, kKeysBox, kProtectOnlyBox,
                                 kPriorityDiskIoBox};

constexpr std::string_view kDelDirKey = "SET DELDIR=";
/// The commented statement that holds the value Undelete puts into SET DELDIR=.
constexpr std::string_view kDelDirTemplateKey = "REM SET DELDIR=";

PageState& State(HWND page) {
  return StateOf<PageState>(page);
}

/// How a control shows its statement, to tell whether the user changed it since Load.
std::string Shown(HWND page, int control, bool checkBox) {
  if (!checkBox) return WinQueryDlgItemText(page, control);
  return WinQueryButtonCheckstate(page, control) != 0 ? "checked" : "unchecked";
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  BindValueField(page, kBuffersField, Value::kBuffers);
  for (const Statement& statement : kStatements) {
    const EntryValue entry = GetEntryValue(ConfigSysPath, statement.key);
    if (statement.checkBox)
      WinCheckButton(page, statement.control, ToUpperAscii(entry.value) == statement.on ? 1 : 0);
    else
      WinSetDlgItemText(page, statement.control,
                        entry.value.empty() ? statement.shownWhenEmpty : ShownText(entry.value));
    State(page).statements.Remember(ConfigSysPath, statement.key, entry,
                                    Shown(page, statement.control, statement.checkBox));
  }
  const EntryValue delDir = GetEntryValue(ConfigSysPath, kDelDirKey);
  WinCheckButton(page, kUndeleteBox, delDir.value.empty() ? 0 : 1);
  State(page).statements.Remember(ConfigSysPath, kDelDirKey, delDir,
                                  Shown(page, kUndeleteBox, true));
  return 0;
}

/// Writes a statement (removes it without a value) unless the user left it as Load showed it; a
/// failure shows `error`, and false ends Save.
bool WriteStatement(HWND page, std::string_view key, int control, bool checkBox,
                    std::optional<std::string_view> value, std::string_view error) {
  if (State(page)
          .statements
          .Write(ConfigSysPath, ConfigTempPath, key, Shown(page, control, checkBox), value)
          .empty())
    return true;
  ShowError(page, error);
  return false;
}

void SaveUndelete(HWND page) {
  if (!State(page).statements.Edited(ConfigSysPath, kDelDirKey, Shown(page, kUndeleteBox, true)))
    return;
  if (WinQueryButtonCheckstate(page, kUndeleteBox) == 0) {
    WriteStatement(page, kDelDirKey, kUndeleteBox, true, std::nullopt,
                   "Error deleting SET DELDIR setting from CONFIG.SYS file.");
    return;
  }
  // An active statement stays as the file holds it; only a missing one is made from the
  // commented statement.
  if (!GetEntryValue(ConfigSysPath, kDelDirKey).value.empty()) return;
  const std::string value = GetEntryValue(ConfigSysPath, kDelDirTemplateKey).value;
  if (value.empty()) {
    ShowWarning(page, "REM SET DELDIR statement not found in CONFIG.SYS; Please see online Help.");
    return;
  }
  WriteStatement(page, kDelDirKey, kUndeleteBox, true, value,
                 "Error writing SET DELDIR setting to CONFIG.SYS file.");
}

MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  const std::string buffers = WinQueryDlgItemText(page, kBuffersField);
  if (State(page).statements.Edited(ConfigSysPath, kBuffersKey, buffers)) {
    if (TextToInt(buffers) > 100) {
      RefuseValue(page, kBuffersField, "BUFFERS value must not be over 100.");
      return 0;
    }
    if (RefuseBadValue(page, kBuffersField, Value::kBuffers)) return 0;
  }
  for (const Statement& statement : kStatements) {
    // A field's text as typed, in the code page of the files; a check box's value for its state.
    const std::string value =
        !statement.checkBox ? FileText(WinQueryDlgItemText(page, statement.control))
        : WinQueryButtonCheckstate(page, statement.control) != 0 ? std::string(statement.on)
                                                                 : std::string(statement.off);
    if (!WriteStatement(page, statement.key, statement.control, statement.checkBox, value,
                        statement.writeError))
      return 0;
  }
  SaveUndelete(page);
  return 0;
}

MRESULT Optimize(HWND page, unsigned, MPARAM, MPARAM) {
  State(page).undo = TakeSnapshot(page, kUndoControls);
  // The states on screen, saved or not; a page that was not created counts as unchecked.
  const bool hpfsCache =
      WinQueryButtonCheckstate(PageWindows[kHpfsCachePage], ids::hpfs_cache::kEnabledBox) != 0;
  const bool fatCache =
      WinQueryButtonCheckstate(PageWindows[kFatCachePage], ids::fat_cache::kEnabledBox) != 0;
  if (hpfsCache || fatCache)
    WinSetDlgItemText(page, kBuffersField, hpfsCache && fatCache ? "30" : hpfsCache ? "3" : "50");
  WinCheckButton(page, kPriorityDiskIoBox, 1);
  WinEnableControl(page, kUndoButton, true);
  return 0;
}

constexpr CommandEntry kCommands[] = {
    {DID_OK, KeepPage},
    {DID_CANCEL, KeepPage},
    {kSaveCommand, Save},
    {kOptimizeCommand, Optimize},
    {kUndoButton, UndoFromSnapshot<PageState>},
};

}  // namespace

MRESULT wpSystemPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kPageMessages<Load, kCommands>, window, message, mp1, mp2);
}

}  // namespace mw
