/*
 * Lays out dialog 20 as two groups, CONFIG.SYS above AUTOEXEC.BAT, each with a text, a Restore
 * button and a read-only view of several lines.
 */
#include "resources/dialogs.h"

namespace mw {
namespace {

// Texts 3 and 6 and entries 4 and 7 start empty. The lower group spans y 20 to 110 and the upper
// 112 to 206, inside the height of 210.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "CONFIG.SYS", {4, 112, 292, 94}},
    {WindowClass::Static, 3, "", {10, 186, 188, 8}},
    {WindowClass::Button, 5, "Restore ~CONFIG.SYS", {202, 184, 88, 11}},
    {WindowClass::Entry, 4, "", {10, 118, 280, 63}, ES_READONLY | ES_MULTILINE},
    {WindowClass::GroupBox, kNoId, "AUTOEXEC.BAT", {4, 20, 292, 90}},
    {WindowClass::Static, 6, "", {10, 90, 188, 8}},
    {WindowClass::Button, 8, "Restore ~AUTOEXEC.BAT", {202, 88, 88, 11}},
    {WindowClass::Entry, 7, "", {10, 26, 280, 59}, ES_READONLY | ES_MULTILINE},
    {WindowClass::Button, 1, "~Close", {4, 4, 40, 12}, BS_DEFAULT},
    {WindowClass::Button, 998, "Help", {48, 4, 40, 12}, BS_HELP},
};

}  // namespace

const DialogTemplate kBackupsDialogTemplate = {
    20,        "Backups", {0, 0, 300, 210}, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    "10.Helv", kControls};

}  // namespace mw
