/*
 * Lays out the main window: a notebook over a strip of buttons for saving, leaving, optimizing,
 * undoing and help. The control ids come from ids::main_window, so a number is changed there and
 * not here.
 */
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::main_window;

// The notebook's lower edge is at y 22, just above the buttons, and its upper edge at 22 + 165 =
// 187, inside the window's height of 195.
constexpr ControlTemplate kControls[] = {
    {WindowClass::Notebook, kNotebook, "", {9, 22, 288, 165}, 0, "10.Helv"},
    {WindowClass::GroupBox, kNoId, "Main", {1, 1, 112, 22}},
    {WindowClass::Button, kSaveButton, "~Save", {4, 3, 35, 12}},
    {WindowClass::Button, kExitButton, "E~xit", {38, 3, 35, 12}},
    {WindowClass::Button, kRestartButton, "~Restart", {72, 3, 36, 12}},
    {WindowClass::GroupBox, kNoId, "Optimize", {116, 1, 86, 22}},
    {WindowClass::Button, kPageButton, "~Page", {119, 3, 35, 12}},
    {WindowClass::Button, kGlobalButton, "~Global", {156, 3, 41, 12}},
    {WindowClass::Button, kUndoLastButton, "~Undo last", {207, 11, 44, 9}},
    {WindowClass::Button, kUndoAllButton, "Undo ~all", {207, 2, 44, 9}},
    {WindowClass::Button, kHelpButton, "~Help", {263, 3, 35, 17}, BS_HELP},
};

}  // namespace

const DialogTemplate kMainDialogTemplate = {
    kDialog,           "Marrowind",
    {11, 5, 304, 195}, FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_SIZEBORDER,
    "10.Helv",         kControls,
};

}  // namespace mw
