#include "framework/pathlist.h"

#include <vector>

#include "framework/messages.h"
#include "framework/pageframework.h"
#include "framework/text.h"
#include "os/paths.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::add_path;

/// The Add/Modify Path dialog's own state: the path that OK accepted.
struct AddPathState : WindowData {
  std::string accepted;
};

/// The elements of a ';'-separated value as a path list holds them.
std::vector<std::string> SplitPathValue(std::string_view value) {
  std::vector<std::string> elements;
  std::size_t start = 0;
  for (std::size_t semicolon = value.find(';'); semicolon != std::string_view::npos;
       semicolon = value.find(';', start)) {
    std::string element = SliceText(value, start, semicolon);
    elements.push_back(TrimBlanks(element));
    start = semicolon + 1;
  }
  std::string last = SliceText(value, start, value.size());
  if (!TrimBlanks(last).empty()) elements.push_back(last);
  return elements;
}

std::vector<std::string> PathListItems(HWND list) {
  const int count = WinQueryLboxCount(list);
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(count));
  for (int index = 0; index < count; ++index) items.push_back(WinQueryLboxItemText(list, index));
  return items;
}

/// The key without its delimiter, as the user knows the statement.
std::string_view StatementName(std::string_view key) {
  while (!key.empty() && (key.back() == '=' || key.back() == ' ')) key.remove_suffix(1);
  return key;
}

}  // namespace

void FillPathList(HWND page, int list, std::string_view shown) {
  HWND box = WinWindowFromID(page, list);
  WinDeleteAllLboxItems(box);
  WinSetWindowText(box, "");
  for (const std::string& element : SplitPathValue(shown)) WinInsertLboxItem(box, LIT_END, element);
  WinSelectLboxItem(box, 0);
}

std::string JoinPathList(HWND page, int list) {
  std::string joined;
  for (const std::string& item : PathListItems(WinWindowFromID(page, list)))
    if (!item.empty()) joined += item + ";";
  return joined;
}

std::string PathListShown(HWND page, int list) {
  std::string shown;
  for (const std::string& item : PathListItems(WinWindowFromID(page, list))) shown += item + ";";
  return shown;
}

bool PathStatementMayGrow(HWND page, std::string_view key, std::string_view value,
                          const EntryValue& held) {
  const std::size_t length = key.size() + value.size();
  if (length <= kMaxLineLength || (held.matched && key.size() + held.value.size() > kMaxLineLength))
    return true;
  return AskQuestion(page, "Save",
                     "The " + std::string(StatementName(key)) + " statement would be " +
                         std::to_string(length) + " characters long; some systems read only the " +
                         "first " + std::to_string(kMaxLineLength) +
                         " characters of a line. Write it anyway?",
                     DefaultAnswer::No);
}

void InsertPathItem(HWND page, int list) {
  std::optional<std::string> path = OpenAddPathDialog(page);
  if (!path) return;
  HWND box = WinWindowFromID(page, list);
  // The new path is selected, so that the list shows it.
  WinSelectLboxItem(box, WinInsertLboxItem(box, WinQueryLboxSelectedItem(box), *path));
}

void RemovePathItem(HWND page, int list) {
  HWND box = WinWindowFromID(page, list);
  const int selected = WinQueryLboxSelectedItem(box);
  if (selected == LIT_NONE) return;
  WinDeleteLboxItem(box, selected);
  WinSelectLboxItem(box, selected);
  // With the last item gone nothing is selected, and the entry part no longer shows the path.
  if (WinQueryLboxSelectedItem(box) == LIT_NONE) WinSetWindowText(box, "");
}

namespace {

MRESULT LoadDialog(HWND dialog, unsigned, MPARAM, MPARAM) {
  WinSetTextLimit(dialog, kNewPathField, kMaxLineLength);
  return 0;
}

/// OK: the text before its first ';', stripped of blanks and tabs. A path whose folder does not
/// exist is added only when the user says so.
MRESULT AcceptPath(HWND dialog, unsigned, MPARAM, MPARAM) {
  std::string path = WinQueryDlgItemText(dialog, kNewPathField);
  // Blanks only are not refused: the emptiness test looks at the text as typed.
  if (path.empty()) {
    ShowError(dialog, "Path must be specified.");
    return 0;
  }
  path = SliceText(path, 0, path.find(';'));
  TrimBlanks(path);
  if (DosQueryPathInfo(path) == kErrorPathNotFound &&
      !AskQuestion(dialog, "Path not found", "Specified path does not exist; Add it anyway?"))
    return 0;
  StateOf<AddPathState>(dialog).accepted = path;
  WinDismissDlg(dialog, 1);
  return 0;
}

MRESULT CancelDialog(HWND dialog, unsigned, MPARAM, MPARAM) {
  WinDismissDlg(dialog, 0);
  return 0;
}

constexpr CommandEntry kDialogCommands[] = {
    {DID_OK, AcceptPath},
    {DID_CANCEL, CancelDialog},
};

constexpr MessageEntry kDialogMessages[] = {
    {WM_INITDLG, LoadDialog}, {WM_HELP, ShowDialogHelp<kDialog>},
    {WM_CONTROL, DoNothing},  {WM_COMMAND, DispatchCommands<kDialogCommands>},
    {WM_DESTROY, FreeState},
};

}  // namespace

MRESULT AddPathDlgProc(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kDialogMessages, window, message, mp1, mp2);
}

std::optional<std::string> OpenAddPathDialog(HWND owner) {
  HWND dialog = WinLoadDlg(nullptr, owner, AddPathDlgProc, kDialog, nullptr);
  if (dialog == nullptr) return std::nullopt;
  std::optional<std::string> path;
  // The dialog keeps what OK accepted until it is destroyed.
  if (WinProcessDlg(dialog) == 1) path = StateOf<AddPathState>(dialog).accepted;
  WinDestroyWindow(dialog);
  return path;
}

}  // namespace mw
