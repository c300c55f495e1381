/*
 * Lays out the Backups dialog as constant data. The state and difference texts start empty because
 * ShowBackups fills them when the dialog loads and after a restore.
 */
#include "pages/user/backups.h"
#include "pages/user/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::backups;

// Positions count from the dialog, not from the group box: the CONFIG.SYS box spans 112 to 206 and
// its state line sits at 186, so moving a box means moving its controls too.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "CONFIG.SYS", {4, 112, 292, 94}},
    {WindowClass::Static, kConfigState, "", {10, 186, 188, 8}},
    {WindowClass::Button, kConfigRestore, "Restore ~CONFIG.SYS", {202, 184, 88, 11}},
    {WindowClass::Entry, kConfigDiff, "", {10, 118, 280, 63}, ES_READONLY | ES_MULTILINE},
    {WindowClass::GroupBox, kNoId, "AUTOEXEC.BAT", {4, 20, 292, 90}},
    {WindowClass::Static, kAutoexecState, "", {10, 90, 188, 8}},
    {WindowClass::Button, kAutoexecRestore, "Restore ~AUTOEXEC.BAT", {202, 88, 88, 11}},
    {WindowClass::Entry, kAutoexecDiff, "", {10, 26, 280, 59}, ES_READONLY | ES_MULTILINE},
    {WindowClass::Button, DID_OK, "C~lose", {4, 4, 40, 12}, BS_DEFAULT},
    {WindowClass::Button, ids::kHelpButton, "Help", {48, 4, 40, 12}, BS_HELP},
};

}  // namespace

const DialogTemplate kBackupsDialogTemplate = {
    kDialog,   "Backups", {0, 0, 300, 210}, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    "10.Helv", kControls};

}  // namespace mw
