// The user's input as every front end hands it to the program's windows.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "windows/window.h"

namespace mw {

/// A click on a control of a dialog: a push button sends WM_COMMAND with its id to its dialog (a
/// help button sends WM_HELP); a check box toggles and a radio button checks itself and unchecks
/// its group, then WM_CONTROL goes to the dialog. False when the control is disabled or absent.
bool ClickControl(HWND control);
/// The radio buttons of the group that `radio` belongs to, in template order: the run of radio
/// buttons around it, bounded by a WS_GROUP control or any other kind of control. A click on one
/// unchecks the others.
std::span<const HWND> RadioGroup(HWND radio);
/// What the user entered, as a field takes it: a line break (CR LF, LF or CR) becomes one blank
/// and every other control character (below 32: Ctrl-Z, TAB and the rest, and DEL) is dropped, so
/// that nothing typed or pasted can end a line or a file that the program writes.
std::string WithoutControlCharacters(std::string_view entered);
/// Holds what the user types from now on to the characters that `typeable` takes (each as its
/// UTF-8 bytes; a byte that begins none is a character of its own), as the control characters
/// are: the others are dropped. Null: every character that is not a control character.
void HoldTypingTo(std::function<bool(std::string_view)> typeable);
/// What the user entered into `control`, as it takes it: without control characters, without
/// the characters that typing is held from (HoldTypingTo), and without any character that its
/// typed characters (WinSetTypedCharacters) leave out, byte by byte, so that a look-alike of a
/// digit in another script is dropped whole.
std::string TypedInto(HWND control, std::string_view entered);
/// The user types `text` into an entry field or a combo box's entry part, replacing its text:
/// what the control does not take (TypedInto) is dropped, and what goes beyond the control's text
/// limit is not taken.
bool TypeText(HWND control, std::string_view text);
/// The user edits the text of an entry field or a combo box's entry part into `edited`, as a
/// front end's line edit does (typing, pasting or deleting anywhere in it). The part of `edited`
/// that differs from the control's text is what the user put in: what the control does not take
/// (TypedInto) is dropped and it is cut so that the text grows no further than the control's text
/// limit, while the rest, a longer text that the program set included, stays byte for byte.
bool EditText(HWND control, std::string_view edited);
/// The user picks an item of a combo box's list, or none with LIT_NONE; in a check list the pick
/// then sends WM_CONTROL LN_SELECT with the index to the dialog.
bool ChooseItem(HWND list, int index);
/// The user checks (`on`) or unchecks item `index` of a check list, which then sends WM_CONTROL
/// LN_CHECKED with the index to the dialog. False when the list is disabled, or the item is not
/// there, has no check mark or is read-only.
bool MarkItem(HWND list, int index, bool on);
/// The user moved a frame window on the desktop: its lower left corner now stands at `x`, `y`
/// (the units of window rectangles, from the screen's lower left corner).
void MoveFrame(HWND window, int x, int y);
/// Enter and Esc in a dialog: WM_COMMAND 1 and 2.
void PressEnter(HWND dialog);
void PressEsc(HWND dialog);
/// The help key: WM_HELP to the open modal dialog, else to the main window.
void PressHelp(HWND modalDialog, HWND mainWindow);

}  // namespace mw
