/*
 * Lays out dialog 19, which asks for one path.
 */
#include "resources/dialogs.h"

namespace mw {
namespace {

// Here y counts upward from the bottom edge: the label at 42 stands above the entry at 30, and the
// buttons at 4 run along the bottom.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 22, 212, 36}},
    {WindowClass::Static, kNoId, "~New path:", {10, 42, 200, 8}},
    {WindowClass::Entry, 3, "", {10, 30, 200, 9}},
    {WindowClass::Button, 1, "OK", {4, 4, 40, 12}, BS_DEFAULT},
    {WindowClass::Button, 2, "Cancel", {48, 4, 40, 12}},
    {WindowClass::Button, 998, "Help", {92, 4, 40, 12}, BS_HELP},
};

}  // namespace

const DialogTemplate kAddPathDialogTemplate = {
    19,        "Add/Modify Path", {60, 60, 220, 62}, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    "10.Helv", kControls};

}  // namespace mw
