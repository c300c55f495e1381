/*
 * Lays out page 3: a group of autostart check boxes on the left, the restart choices on the right,
 * and the shared Undo button below.
 */
#include "resources/dialogs.h"

namespace mw {
namespace {

// WS_GROUP stands on radio 7 alone, so 7, 8 and 9 form one choice; they must stay together in this
// order. Check 10 is indented by 10 units under radio 9.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 110, 192, 26}},
    {WindowClass::Static, kNoId, "Startup settings", {10, 116, 180, 12}, SS_HEADING, "10.Helv"},
    {WindowClass::GroupBox, kNoId, "~Autostart", {4, 24, 88, 80}},
    {WindowClass::Check, 3, "~Programs", {10, 80, 76, 10}},
    {WindowClass::Check, 4, "~Task list", {10, 66, 76, 10}},
    {WindowClass::Check, 5, "~Folders", {10, 52, 76, 10}},
    {WindowClass::Check, 6, "~Connections", {10, 38, 76, 10}},
    {WindowClass::GroupBox, kNoId, "Restart Objects", {98, 24, 98, 80}},
    {WindowClass::Radio, 7, "~Yes", {104, 80, 88, 10}, WS_GROUP},
    {WindowClass::Radio, 8, "~No", {104, 66, 88, 10}},
    {WindowClass::Radio, 9, "Startup Folders Only", {104, 52, 88, 10}},
    {WindowClass::Check, 10, "Reboot Only", {114, 38, 78, 10}},
    kUndoButtonTemplate,
};

}  // namespace

const DialogTemplate kStartupDialogTemplate = {3, "", {0, 0, 200, 140}, 0, "10.Helv", kControls};

}  // namespace mw
