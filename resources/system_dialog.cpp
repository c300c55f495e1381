/*
 * Lays out page 7: the Buffers and Prompt entries in a box, four check boxes under it and the
 * shared Undo button.
 */
#include "resources/dialogs.h"

namespace mw {
namespace {

// Ids do not follow the order on the page: the Prompt entry is 10, after Buffers with 3. The
// lowest check box starts at y 16, clear of the Undo button, which ends at 11.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 110, 192, 26}},
    {WindowClass::Static, kNoId, "System Settings", {10, 116, 180, 12}, SS_HEADING, "10.Helv"},
    {WindowClass::GroupBox, kNoId, "", {4, 68, 192, 38}},
    {WindowClass::Static, kNoId, "~Buffers: ", {10, 88, 40, 8}},
    {WindowClass::Entry, 3, "", {54, 88, 24, 8}},
    {WindowClass::Static, kNoId, "~Prompt:", {10, 74, 40, 8}},
    {WindowClass::Entry, 10, "", {54, 74, 136, 8}},
    {WindowClass::Check, 5, "~Protected mode Only", {10, 52, 100, 10}},
    {WindowClass::Check, 7, "P~riority Disk I/O", {10, 40, 100, 10}},
    {WindowClass::Check, 8, "~Keys On", {10, 28, 100, 10}},
    {WindowClass::Check, 9, "~Undelete", {10, 16, 100, 10}},
    kUndoButtonTemplate,
};

}  // namespace

const DialogTemplate kSystemDialogTemplate = {7, "", {0, 0, 200, 140}, 0, "10.Helv", kControls};

}  // namespace mw
