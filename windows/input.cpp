/*
 * Turns user actions into changes of window state and messages to the owning dialog. Entered text
 * loses its control characters first, then what the shared filter set by HoldTypingTo refuses,
 * then what the control's own character set leaves out, and last what exceeds the length limit.
 * Clicks, text entry and list picks return false and change nothing when the control is dead,
 * disabled or of the wrong kind. They and Enter and Esc refresh the work state on the way out.
 */
#include "windows/input.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "windows/frontend.h"

namespace mw {
namespace {

/// What typing is held to (HoldTypingTo); null: every character.
std::function<bool(std::string_view)>& Typeable() {
  static std::function<bool(std::string_view)> typeable;
  return typeable;
}

/// The bytes of the UTF-8 character that `lead` begins: 1 for a byte that begins none.
std::size_t CharacterLength(unsigned char lead) {
  // Bytes 0x80 to 0xBF and 0xF8 to 0xFF give 1, so Typed moves forward even through malformed
  // text.
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  return lead >= 0xC0 ? 2 : 1;
}

/// What the user entered, as a field takes it: without control characters, and without the
/// characters that typing is held from.
std::string Typed(std::string_view entered) {
  std::string taken = WithoutControlCharacters(entered);
  if (!Typeable()) return taken;
  std::string held;
  for (std::size_t at = 0; at < taken.size();) {
    // A character cut off at the end is shortened to the bytes present, so the view stays inside
    // the buffer.
    const std::size_t length =
        std::min(CharacterLength(static_cast<unsigned char>(taken[at])), taken.size() - at);
    const std::string_view character(taken.data() + at, length);
    if (Typeable()(character)) held += character;
    at += length;
  }
  return held;
}

bool Accepts(HWND control) {
  return WinIsWindow(control) && control->enabled;
}

bool TakesText(HWND control) {
  return Accepts(control) &&
         (control->kind == WindowClass::Entry || control->kind == WindowClass::Combo) &&
         (control->style & ES_READONLY) == 0;
}

/// Tells the front end of the work state that the input left, however the input ends.
struct AfterInput {
  AfterInput() = default;
  AfterInput(const AfterInput&) = delete;
  AfterInput& operator=(const AfterInput&) = delete;
  // Handlers declare this as their first local, so it runs last, after their messages were
  // handled, and on early returns too.
  ~AfterInput() { WinUpdateWorkState(); }
};

void SendCommand(HWND dialog, int command) {
  WinSendMsg(dialog, WM_COMMAND, MPFROM2SHORT(command, 0), 0);
}

}  // namespace

// `radio` must be alive and listed in its parent's controls, as the search has no other end. The
// span points into that list and holds only until the list changes.
std::span<const HWND> RadioGroup(HWND radio) {
  std::span<const HWND> controls = radio->parent->controls;
  std::size_t at = 0;
  while (controls[at] != radio) ++at;
  std::size_t first = at;
  // A WS_GROUP control starts a group: the walk back stops on it, the walk forward before it. With
  // radios A (group), B, C (group), D, passing B gives A and B.
  while (first > 0 && (controls[first]->style & WS_GROUP) == 0 &&
         controls[first - 1]->kind == WindowClass::Radio)
    --first;
  std::size_t end = at + 1;
  while (end < controls.size() && controls[end]->kind == WindowClass::Radio &&
         (controls[end]->style & WS_GROUP) == 0)
    ++end;
  return controls.subspan(first, end - first);
}

bool ClickControl(HWND control) {
  AfterInput after;
  if (!Accepts(control)) return false;
  HWND dialog = control->parent;
  switch (control->kind) {
    case WindowClass::Button:
      if ((control->style & BS_HELP) != 0)
        WinSendMsg(dialog, WM_HELP, MPFROM2SHORT(control->id, 0), 0);
      else
        SendCommand(dialog, control->id);
      return true;
    case WindowClass::Check:
      WinCheckButton(dialog, control->id, control->check == 0 ? 1 : 0);
      break;
    case WindowClass::Radio:
      for (HWND other : RadioGroup(control))
        if (other != control) WinCheckButton(dialog, other->id, 0);
      WinCheckButton(dialog, control->id, 1);
      break;
    default:
      return false;
  }
  // Sent after the check states are set, so a handler that reads them sees the new ones.
  WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(control->id, BN_CLICKED), 0);
  return true;
}

std::string WithoutControlCharacters(std::string_view entered) {
  std::string taken;
  taken.reserve(entered.size());
  for (std::size_t i = 0; i < entered.size(); ++i) {
    char c = entered[i];
    // A line break (CR LF, LF or CR) of a pasted text separates words: it becomes one blank.
    if (c == '\r' && i + 1 < entered.size() && entered[i + 1] == '\n') continue;
    // For CR LF the CR was skipped above and the LF adds the one blank. The unsigned cast below
    // keeps UTF-8 bytes from 0x80 up, which a signed char would hold as negative.
    if (c == '\r' || c == '\n')
      taken += ' ';
    else if (static_cast<unsigned char>(c) >= 32 && c != '\x7f')
      taken += c;
  }
  return taken;
}

std::string TypedInto(HWND control, std::string_view entered) {
  std::string taken = Typed(entered);
  std::string_view typed = control->typedCharacters;
  if (!typed.empty())
    std::erase_if(taken, [typed](char c) { return typed.find(c) == std::string_view::npos; });
  return taken;
}

void HoldTypingTo(std::function<bool(std::string_view)> typeable) {
  Typeable() = std::move(typeable);
}

bool TypeText(HWND control, std::string_view text) {
  AfterInput after;
  if (!TakesText(control)) return false;
  // Filtered before it is cut, so dropped characters use up none of the limit: with digits only
  // and limit 3, "1a234" becomes "123".
  WinSetWindowText(control, TypedInto(control, text).substr(0, control->textLimit));
  return true;
}

bool EditText(HWND control, std::string_view edited) {
  AfterInput after;
  if (!TakesText(control)) return false;
  std::string_view before = control->text;
  // The user put edited[prefix, edited.size() - suffix) in place of the middle of `before`.
  std::size_t shorter = std::min(before.size(), edited.size());
  std::size_t prefix = 0;
  while (prefix < shorter && before[prefix] == edited[prefix]) ++prefix;
  std::size_t suffix = 0;
  // The suffix may not reach into the prefix, or bytes would count twice: from "aa" to "aaa",
  // prefix is 2, suffix 0, and one "a" is inserted.
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
    ++suffix;
  std::string inserted = TypedInto(control, edited.substr(prefix, edited.size() - prefix - suffix));
  std::size_t kept = prefix + suffix;
  // A text already over the limit may keep its length but not grow: with limit 5, 8 bytes before
  // and 6 kept, 2 inserted bytes fit.
  std::size_t allowed = std::max<std::size_t>(control->textLimit, before.size());
  inserted.resize(std::min(inserted.size(), allowed > kept ? allowed - kept : 0));
  std::string text(edited.substr(0, prefix));
  text += inserted;
  text += edited.substr(edited.size() - suffix);
  WinSetWindowText(control, text);
  return true;
}

bool ChooseItem(HWND list, int index) {
  AfterInput after;
  if (!Accepts(list) || (list->kind != WindowClass::Combo && list->kind != WindowClass::CheckList))
    return false;
  if (index != LIT_NONE && (index < 0 || index >= WinQueryLboxCount(list))) return false;
  WinSelectLboxItem(list, index);
  if (list->kind == WindowClass::CheckList)
    WinSendMsg(list->parent, WM_CONTROL, MPFROM2SHORT(list->id, LN_SELECT), index);
  return true;
}

bool MarkItem(HWND list, int index, bool on) {
  AfterInput after;
  if (!Accepts(list) || list->kind != WindowClass::CheckList) return false;
  // An index outside the list gives the default state, so this query may precede the range check.
  const ListItemState state = WinQueryCheckListItem(list, index);
  if (index < 0 || index >= WinQueryLboxCount(list) || state.check == ItemCheck::kNone ||
      state.readOnly)
    return false;
  // The owner decides what the item shows from then on.
  WinSendMsg(list->parent, WM_CONTROL, MPFROM2SHORT(list->id, on ? LN_CHECKED : LN_UNCHECKED),
             index);
  return true;
}

void MoveFrame(HWND window, int x, int y) {
  if (!WinIsWindow(window)) return;
  // Written directly rather than through WinMoveWindow, so the front end gets no WindowChanged for
  // the user's own move.
  window->rect.x = x;
  window->rect.y = y;
}

void PressEnter(HWND dialog) {
  AfterInput after;
  SendCommand(dialog, DID_OK);
}

void PressEsc(HWND dialog) {
  AfterInput after;
  SendCommand(dialog, DID_CANCEL);
}

void PressHelp(HWND modalDialog, HWND mainWindow) {
  WinSendMsg(WinIsWindow(modalDialog) ? modalDialog : mainWindow, WM_HELP, 0, 0);
}

}  // namespace mw
