/*
 * Describes the window of user settings as constant data, a table of controls and the template
 * that carries it with the window's size and font.
 */
#include "resources/dialogs.h"

namespace mw {
namespace {

// Positions count from the lower left corner, so a larger y is higher up: the CONFIG.SYS label at
// y 89 sits above its field, which reaches from 79 to 88. Each label must stay directly before its
// entry, since DescribeControls names a field by the text before it.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 106, 178, 21}},
    {WindowClass::Static, kNoId, "User Settings", {10, 111, 166, 11}, SS_HEADING, "10.Helv"},
    {WindowClass::GroupBox, kNoId, "", {4, 4, 178, 98}},
    {WindowClass::Static, kNoId, "~CONFIG.SYS File:", {10, 89, 100, 8}},
    {WindowClass::Entry, 7, "", {10, 79, 104, 9}},
    {WindowClass::Button, 4, "Select", {118, 78, 28, 11}},
    {WindowClass::Button, 3, "~Edit", {148, 78, 28, 11}},
    {WindowClass::Static, kNoId, "~AUTOEXEC.BAT File:", {10, 65, 100, 8}},
    {WindowClass::Entry, 8, "", {10, 55, 104, 9}},
    {WindowClass::Button, 6, "Select", {118, 54, 28, 11}},
    {WindowClass::Button, 5, "E~dit", {148, 54, 28, 11}},
    {WindowClass::Check, 11, "Comments ~Enabled", {10, 38, 100, 10}},
    {WindowClass::Button, 13, "Set as bac~kups", {10, 22, 64, 12}},
    {WindowClass::Button, 12, "~Backups...", {78, 22, 52, 12}},
    {WindowClass::Button, 10, "~Save settings", {10, 8, 64, 12}},
    {WindowClass::Button, 9, "~Refresh", {78, 8, 52, 12}},
};

}  // namespace

const DialogTemplate kUserDialogTemplate = {11, "", {0, 0, 186, 129}, 0, "10.Helv", kControls};

}  // namespace mw
