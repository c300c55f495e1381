// Path lists: a drop-down combo box whose list holds one element of a search path per item, as
// the Paths page shows SET PATH=, LIBPATH= and SET DPATH= and the DOS settings page shows the PATH
// of AUTOEXEC.BAT. Only the items count; text typed into the entry part is never read. The "+"
// button adds an element through the Add/Modify Path dialog (dialog 19), "-" removes one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/entries.h"
#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kAddPathDialogTemplate;

/// The longest line of text, key and value together, that a page writes into a start-up file.
inline constexpr std::size_t kMaxLineLength = 255;

/// Empties list `list` of `page` and its entry part, then appends the ';'-separated elements of
/// `shown` (a value of the files decoded, ShownText), each stripped of blanks and tabs and kept
/// whole, and selects the first. An empty element is an empty item; a closing ';' adds none.
void FillPathList(HWND page, int list, std::string_view shown);
/// The value to write back, as shown (FileText makes it the file's): every non-empty item
/// followed by ';', or the empty text.
std::string JoinPathList(HWND page, int list);
/// The items of the list as one text, each followed by ';' (no item holds one), to tell whether
/// the list still shows what Load showed.
std::string PathListShown(HWND page, int list);
/// Whether Save may write `key` + `value`: it fits a line of 255 characters, the file holds the
/// statement (`held`) in a line as long already, or the user says so when asked; No keeps the
/// page from writing.
bool PathStatementMayGrow(HWND page, std::string_view key, std::string_view value,
                          const EntryValue& held);

/// The "+" button: the path accepted in the Add/Modify Path dialog goes in before the selected
/// item, or at the end when none is selected; the selection stays on the item it was on.
void InsertPathItem(HWND page, int list);
/// The "-" button: deletes the selected item and selects the one that takes its place, if any.
void RemovePathItem(HWND page, int list);

/// The command handlers of a page's "+" and "-" buttons for list `List`.
template <int List>
MRESULT InsertPathCommand(HWND page, unsigned, MPARAM, MPARAM) {
  InsertPathItem(page, List);
  return 0;
}
template <int List>
MRESULT RemovePathCommand(HWND page, unsigned, MPARAM, MPARAM) {
  RemovePathItem(page, List);
  return 0;
}

/// Runs the Add/Modify Path dialog owned by `owner`: the path the user accepted, or none after
/// Cancel.
std::optional<std::string> OpenAddPathDialog(HWND owner);
/// The dialog procedure of the Add/Modify Path dialog (dialog 19).
MRESULT AddPathDlgProc(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
