// The texts and check states of a page's controls, kept so that a page can put them back (its
// Undo) or tell what the user typed since Load.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "framework/pageframework.h"
#include "windows/window.h"

namespace mw {

/// One control's state: the text of an entry field, or the check state of a check box or radio
/// button.
struct ControlState {
  int id;
  std::string text;
  int check = 0;
  bool operator==(const ControlState&) const = default;
};
using ControlSnapshot = std::vector<ControlState>;

/// The state of the controls `ids` of `page`.
ControlSnapshot TakeSnapshot(HWND page, std::span<const int> ids);
/// Takes the state of the controls `ids` of `page` into `snapshot`, in place of what it held of
/// them.
void UpdateSnapshot(ControlSnapshot& snapshot, HWND page, std::span<const int> ids);
/// Puts every control of `snapshot` back into the state it holds, texts whole.
void RestoreSnapshot(HWND page, const ControlSnapshot& snapshot);
/// The state of the controls `ids` of `page` as one text, to tell whether a statement that the
/// controls show together is shown as Load showed it.
std::string ShownState(HWND page, std::span<const int> ids);
/// Whether entry field `id` of `page` still shows the text that `setByProgram` holds for it: a
/// value read from the file or proposed, which the user did not type.
bool ShowsTextSetByProgram(HWND page, int id, const ControlSnapshot& setByProgram);
/// The text of entry field `id` for a Save: whole while it is still the text that `setByProgram`
/// holds for it, so that a value read from the file or proposed is written back unchanged; cut to
/// `width` characters once the user has typed into it.
std::string FieldTextForSave(HWND page, int id, const ControlSnapshot& setByProgram,
                             std::size_t width);

/// Takes back a page's optimize action: puts `snapshot` back and disables the page's Undo button.
void UndoPageAction(HWND page, const ControlSnapshot& snapshot);
/// The Undo command of a page whose optimize action keeps what it replaced in the `undo` of its
/// state.
template <class State>
MRESULT UndoFromSnapshot(HWND page, unsigned, MPARAM, MPARAM) {
  UndoPageAction(page, StateOf<State>(page).undo);
  return 0;
}

}  // namespace mw
