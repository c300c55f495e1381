// The System page edits six general statements of CONFIG.SYS: the disk buffers and the prompt as
// text, the switches PROTECTONLY=, PRIORITY_DISK_IO= and SET KEYS= as check boxes, and SET DELDIR=,
// which the Undelete check box takes from the commented statement REM SET DELDIR=. The optimize
// action sets the buffers from the state of the two disk cache pages.
#include "pages/system_page.h"

#include <array>
#include <string>
#include <string_view>

#include "app/messages.h"
#include "app/pageframework.h"
#include "app/settings.h"
#include "app/text.h"
#include "engine/entries.h"

namespace mw {
namespace {

// Controls of the page.
constexpr int kBuffersField = 3;
constexpr int kProtectOnlyBox = 5;
constexpr int kPriorityDiskIoBox = 7;
constexpr int kKeysBox = 8;
constexpr int kUndeleteBox = 9;
constexpr int kPromptField = 10;
/// The Enabled check box of the FAT cache and HPFS cache pages.
constexpr int kCacheEnabledBox = 4;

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

/// In the order in which Save writes them; they are also what Undo puts back.
constexpr Statement kStatements[] = {
    {"BUFFERS=", kBuffersField, false, "30", "", "",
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
constexpr std::size_t kStatementCount = std::size(kStatements);

constexpr std::string_view kDelDirKey = "SET DELDIR=";
/// The commented statement that holds the value Undelete puts into SET DELDIR=.
constexpr std::string_view kDelDirTemplateKey = "REM SET DELDIR=";

/// What a control shows: an entry field's text, a check box's state.
struct ControlState {
  std::string text;
  int check = 0;
  bool operator==(const ControlState&) const = default;
};

ControlState QueryState(HWND page, int control) {
  return {WinQueryDlgItemText(page, control), WinQueryButtonCheckstate(page, control)};
}

/// What Load read of a statement and what its control showed then. A statement that the file
/// holds is written back with the value it had while its control still shows what Load put
/// there, so that saving without changes leaves it as it was (on, Y or a blank after YES stay).
struct LoadedStatement {
  EntryValue entry;
  ControlState shown;
};
std::array<LoadedStatement, kStatementCount> Loaded;
LoadedStatement LoadedDelDir;

/// The controls of kStatements before the last optimize action, which Undo puts back.
std::array<ControlState, kStatementCount> UndoStates;

bool Unchanged(HWND page, int control, const LoadedStatement& loaded) {
  return loaded.entry.matched && QueryState(page, control) == loaded.shown;
}

MRESULT LoadPage(HWND page, unsigned, MPARAM, MPARAM) {
  for (std::size_t i = 0; i < kStatementCount; ++i) {
    const Statement& statement = kStatements[i];
    Loaded[i].entry = GetEntryValue(ConfigSysPath, statement.key);
    const std::string& value = Loaded[i].entry.value;
    if (statement.checkBox)
      WinCheckButton(page, statement.control, ToUpperAscii(value) == statement.on ? 1 : 0);
    else
      WinSetDlgItemText(page, statement.control, value.empty() ? statement.shownWhenEmpty : value);
    Loaded[i].shown = QueryState(page, statement.control);
  }
  LoadedDelDir.entry = GetEntryValue(ConfigSysPath, kDelDirKey);
  WinCheckButton(page, kUndeleteBox, LoadedDelDir.entry.value.empty() ? 0 : 1);
  LoadedDelDir.shown = QueryState(page, kUndeleteBox);
  return 0;
}

/// The value of a statement as its control gives it: the field text as typed, or the value of
/// the check box's state.
std::string ControlValue(HWND page, const Statement& statement) {
  if (!statement.checkBox) return WinQueryDlgItemText(page, statement.control);
  return std::string(WinQueryButtonCheckstate(page, statement.control) != 0 ? statement.on
                                                                            : statement.off);
}

void SaveUndelete(HWND page) {
  if (Unchanged(page, kUndeleteBox, LoadedDelDir)) {
    if (!SetEntry(ConfigSysPath, ConfigTempPath, kDelDirKey, LoadedDelDir.entry.value).empty())
      ShowError(page, "Error writing SET DELDIR setting to CONFIG.SYS file.");
    return;
  }
  if (WinQueryButtonCheckstate(page, kUndeleteBox) == 0) {
    if (!DeleteEntry(ConfigSysPath, ConfigTempPath, kDelDirKey).empty())
      ShowError(page, "Error deleting SET DELDIR setting from CONFIG.SYS file.");
    return;
  }
  const std::string value = GetEntryValue(ConfigSysPath, kDelDirTemplateKey).value;
  if (value.empty()) {
    ShowWarning(page, "REM SET DELDIR statement not found in CONFIG.SYS; Please see online Help.");
    return;
  }
  if (!SetEntry(ConfigSysPath, ConfigTempPath, kDelDirKey, value).empty())
    ShowError(page, "Error writing SET DELDIR setting to CONFIG.SYS file.");
}

MRESULT SavePage(HWND page, unsigned, MPARAM, MPARAM) {
  if (TextToInt(WinQueryDlgItemText(page, kBuffersField)) > 100) {
    ShowError(page, "BUFFERS value must not be over 100.");
    return 0;
  }
  for (std::size_t i = 0; i < kStatementCount; ++i) {
    const Statement& statement = kStatements[i];
    const std::string value = Unchanged(page, statement.control, Loaded[i])
                                  ? Loaded[i].entry.value
                                  : ControlValue(page, statement);
    if (!SetEntry(ConfigSysPath, ConfigTempPath, statement.key, value).empty()) {
      ShowError(page, statement.writeError);
      return 0;
    }
  }
  SaveUndelete(page);
  return 0;
}

MRESULT OptimizePage(HWND page, unsigned, MPARAM, MPARAM) {
  for (std::size_t i = 0; i < kStatementCount; ++i)
    UndoStates[i] = QueryState(page, kStatements[i].control);
  // The states on screen, saved or not; a page that was not created counts as unchecked.
  const bool hpfsCache =
      WinQueryButtonCheckstate(PageWindows[kHpfsCachePage], kCacheEnabledBox) != 0;
  const bool fatCache = WinQueryButtonCheckstate(PageWindows[kFatCachePage], kCacheEnabledBox) != 0;
  if (hpfsCache || fatCache)
    WinSetDlgItemText(page, kBuffersField, hpfsCache && fatCache ? "30" : hpfsCache ? "3" : "50");
  WinCheckButton(page, kPriorityDiskIoBox, 1);
  WinEnableControl(page, kUndoButton, true);
  return 0;
}

MRESULT UndoPage(HWND page, unsigned, MPARAM, MPARAM) {
  for (std::size_t i = 0; i < kStatementCount; ++i) {
    const Statement& statement = kStatements[i];
    if (statement.checkBox)
      WinCheckButton(page, statement.control, UndoStates[i].check);
    else
      WinSetDlgItemText(page, statement.control, UndoStates[i].text);
  }
  WinEnableControl(page, kUndoButton, false);
  return 0;
}

constexpr CommandEntry kCommands[] = {
    {DID_OK, KeepPage},       {DID_CANCEL, KeepPage},
    {kSaveCommand, SavePage}, {kOptimizeCommand, OptimizePage},
    {kUndoCommand, UndoPage},
};

MRESULT PageCommand(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchCommand(kCommands, window, message, mp1, mp2);
}

constexpr MessageEntry kMessages[] = {
    {WM_INITDLG, LoadPage},    {WM_HELP, ShowPageHelp<7>}, {WM_CONTROL, DoNothing},
    {WM_COMMAND, PageCommand}, {WM_DESTROY, DoNothing},
};

}  // namespace

MRESULT wpSystemPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kMessages, window, message, mp1, mp2);
}

}  // namespace mw
