/*
 * Lays out page 4: a heading and one entry above the shared Undo button.
 */
#include "resources/dialogs.h"

namespace mw {
namespace {

// The Undo button starts disabled, as its shared template carries WS_DISABLED.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 110, 192, 26}},
    {WindowClass::Static, kNoId, "SwapFile Settings", {10, 116, 180, 12}, SS_HEADING, "10.Helv"},
    {WindowClass::Entry, 5, "", {10, 84, 180, 9}},
    kUndoButtonTemplate,
};

}  // namespace

const DialogTemplate kSwapFileDialogTemplate = {4, "", {0, 0, 200, 140}, 0, "10.Helv", kControls};

}  // namespace mw
