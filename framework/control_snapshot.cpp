/*
 * Records the text or check state of a page's controls, and later puts it back or compares it. The
 * window class of a control decides which of the two counts, both when reading and when restoring.
 * A snapshot is a plain list searched by control id, and the comparison with the shown text is
 * what lets a save keep program-filled text whole.
 */
#include "framework/control_snapshot.h"

#include <algorithm>

#include "framework/pageframework.h"

namespace mw {
namespace {

/// A check box or a radio button: a control whose state is its check state.
bool IsCheckBox(HWND page, int id) {
  HWND control = WinWindowFromID(page, id);
  return control != nullptr &&
         (control->kind == WindowClass::Check || control->kind == WindowClass::Radio);
}

ControlState StateOf(HWND page, int id) {
  if (IsCheckBox(page, id)) return {id, "", WinQueryButtonCheckstate(page, id)};
  return {id, WinQueryDlgItemText(page, id)};
}

const ControlState* Find(const ControlSnapshot& snapshot, int id) {
  auto found = std::find_if(snapshot.begin(), snapshot.end(),
                            [id](const ControlState& state) { return state.id == id; });
  // The pointer leads into the snapshot itself, so it lasts only until that is changed.
  return found == snapshot.end() ? nullptr : &*found;
}

}  // namespace

ControlSnapshot TakeSnapshot(HWND page, std::span<const int> ids) {
  ControlSnapshot snapshot;
  for (int id : ids) snapshot.push_back(StateOf(page, id));
  return snapshot;
}

void UpdateSnapshot(ControlSnapshot& snapshot, HWND page, std::span<const int> ids) {
  for (int id : ids) {
    // The old entry has to go, because Find returns the first match and would keep giving the old
    // text.
    std::erase_if(snapshot, [id](const ControlState& state) { return state.id == id; });
    snapshot.push_back(StateOf(page, id));
  }
}

void RestoreSnapshot(HWND page, const ControlSnapshot& snapshot) {
  for (const ControlState& state : snapshot) {
    if (IsCheckBox(page, state.id))
      WinCheckButton(page, state.id, state.check);
    else
      WinSetDlgItemText(page, state.id, state.text);
  }
}

// An entry field showing "ab" adds "0 2:ab;" and a checked box adds "1 0:;".
std::string ShownState(HWND page, std::span<const int> ids) {
  std::string shown;
  // Each text goes with its length, so that no two states read the same.
  for (const ControlState& state : TakeSnapshot(page, ids))
    shown += std::to_string(state.check) + ' ' + std::to_string(state.text.size()) + ':' +
             state.text + ';';
  return shown;
}

// A control without an entry in the snapshot counts as typed by the user, so FieldTextForSave cuts
// it. With a width of 3, a typed "12345" is saved as "123".
bool ShowsTextSetByProgram(HWND page, int id, const ControlSnapshot& setByProgram) {
  const ControlState* state = Find(setByProgram, id);
  return state != nullptr && state->text == WinQueryDlgItemText(page, id);
}

std::string FieldTextForSave(HWND page, int id, const ControlSnapshot& setByProgram,
                             std::size_t width) {
  std::string text = WinQueryDlgItemText(page, id);
  if (ShowsTextSetByProgram(page, id, setByProgram)) return text;
  return text.substr(0, width);
}

void UndoPageAction(HWND page, const ControlSnapshot& snapshot) {
  RestoreSnapshot(page, snapshot);
  WinEnableControl(page, kUndoButton, false);
}

}  // namespace mw
