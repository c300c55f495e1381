/*
 * Lays out the dialog that asks for one path: a labelled entry field above a row of OK, Cancel and
 * Help.
 */
#include "pages/paths/ids.h"
#include "pages/paths/pathlist.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::add_path;

// Coordinates count from the bottom edge, so the buttons at 4 lie below the field at 30.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 22, 212, 36}},
    {WindowClass::Static, kNoId, "~New path:", {10, 42, 200, 8}},
    {WindowClass::Entry, kNewPathField, "", {10, 30, 200, 9}},
    {WindowClass::Button, DID_OK, "OK", {4, 4, 40, 12}, BS_DEFAULT},
    {WindowClass::Button, DID_CANCEL, "Cancel", {48, 4, 40, 12}},
    {WindowClass::Button, ids::kHelpButton, "Help", {92, 4, 40, 12}, BS_HELP},
};

}  // namespace

const DialogTemplate kAddPathDialogTemplate = {
    kDialog,   "Add/Modify Path", {60, 60, 220, 62}, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    "10.Helv", kControls};

}  // namespace mw
