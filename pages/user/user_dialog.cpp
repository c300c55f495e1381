/*
 * Lays out the User Settings page as static data: a label, a field and Select and Edit buttons for
 * each file, then the comments switch and the buttons for backups, saving and refreshing. The
 * procedure in user_page.cpp finds the controls by the ids given here.
 */
#include "pages/user/ids.h"
#include "pages/user/user_page.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::user_page;

// Each letter marked with a tilde occurs once on the page: the second Edit button uses "d" because
// the first has "E".
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 106, 178, 21}},
    {WindowClass::Static, kNoId, "User Settings", {10, 111, 166, 11}, SS_HEADING, "10.Helv"},
    {WindowClass::GroupBox, kNoId, "", {4, 4, 178, 98}},
    {WindowClass::Static, kNoId, "~CONFIG.SYS File:", {10, 89, 100, 8}},
    {WindowClass::Entry, kConfigField, "", {10, 79, 104, 9}},
    {WindowClass::Button, kConfigSelect, "Select", {118, 78, 28, 11}},
    {WindowClass::Button, kConfigEdit, "~Edit", {148, 78, 28, 11}},
    {WindowClass::Static, kNoId, "AU~TOEXEC.BAT File:", {10, 65, 100, 8}},
    {WindowClass::Entry, kAutoexecField, "", {10, 55, 104, 9}},
    {WindowClass::Button, kAutoexecSelect, "Select", {118, 54, 28, 11}},
    {WindowClass::Button, kAutoexecEdit, "E~dit", {148, 54, 28, 11}},
    {WindowClass::Check, kCommentsBox, "Co~mments Enabled", {10, 38, 100, 10}},
    {WindowClass::Button, kSetBackupsButton, "Set as bac~kups", {10, 22, 64, 12}},
    {WindowClass::Button, kBackupsButton, "~Backups...", {78, 22, 52, 12}},
    {WindowClass::Button, kSaveSettingsButton, "Sa~ve settings", {10, 8, 64, 12}},
    {WindowClass::Button, kRefreshButton, "Re~fresh", {78, 8, 52, 12}},
};

}  // namespace

const DialogTemplate kUserDialogTemplate = {kDialog, "", {0, 0, 186, 129}, 0, "10.Helv", kControls};

}  // namespace mw
