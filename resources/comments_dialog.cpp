/*
 * Lays out dialog 15, which takes a separate comment for each of the two startup files.
 */
#include "resources/dialogs.h"

namespace mw {
namespace {

// Each label stands 10 units above its entry, 72 over 62 and 46 over 36. The group box has an id
// of its own, 101, where the labels have kNoId.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, 101, "Sample", {4, 22, 212, 70}},
    {WindowClass::Static, kNoId, "Comment for ~CONFIG.SYS file:", {10, 72, 200, 8}},
    {WindowClass::Entry, 3, "", {10, 62, 200, 9}},
    {WindowClass::Static, kNoId, "Comment for ~AUTOEXEC.BAT file:", {10, 46, 200, 8}},
    {WindowClass::Entry, 4, "", {10, 36, 200, 9}},
    {WindowClass::Button, 1, "OK", {4, 4, 40, 12}, BS_DEFAULT},
    {WindowClass::Button, 2, "Cancel", {48, 4, 40, 12}},
    {WindowClass::Button, 998, "Help", {92, 4, 40, 12}, BS_HELP},
};

}  // namespace

const DialogTemplate kCommentsDialogTemplate = {
    15,        "Insert comments", {60, 60, 220, 96}, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    "10.Helv", kControls};

}  // namespace mw
