/*
 * Lays out the comments dialog as static data: one entry field for each file, with OK, Cancel and
 * Help beneath.
 */
#include "pages/user/comments.h"
#include "pages/user/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::comments;

// Y counts up from the bottom edge, so the buttons at 4 lie below the group box, which spans 22 to
// 92 of the dialog's 96 units.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kSampleGroup, "Sample", {4, 22, 212, 70}},
    {WindowClass::Static, kNoId, "Comment for ~CONFIG.SYS file:", {10, 72, 200, 8}},
    {WindowClass::Entry, kConfigCommentField, "", {10, 62, 200, 9}},
    {WindowClass::Static, kNoId, "Comment for ~AUTOEXEC.BAT file:", {10, 46, 200, 8}},
    {WindowClass::Entry, kAutoexecCommentField, "", {10, 36, 200, 9}},
    {WindowClass::Button, DID_OK, "OK", {4, 4, 40, 12}, BS_DEFAULT},
    {WindowClass::Button, DID_CANCEL, "Cancel", {48, 4, 40, 12}},
    {WindowClass::Button, ids::kHelpButton, "Help", {92, 4, 40, 12}, BS_HELP},
};

}  // namespace

const DialogTemplate kCommentsDialogTemplate = {
    kDialog,   "Insert comments", {60, 60, 220, 96}, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    "10.Helv", kControls};

}  // namespace mw
