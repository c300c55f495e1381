/*
 * Describes the Statements page as data: a check list for each start-up file, the buttons that
 * move a line, and a text that the page's code fills in for the selected line.
 */
#include "pages/statements/ids.h"
#include "pages/statements/statements_page.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::statements;

// Both move buttons start disabled, as no line is selected yet; ShowSelection opens them.
constexpr ControlTemplate kControls[] = {
    {WindowClass::Static, kNoId, "~CONFIG.SYS", {4, 128, 150, 9}},
    {WindowClass::CheckList, kConfigList, "", {4, 68, 150, 60}},
    {WindowClass::Static, kNoId, "AUTOEXEC.~BAT", {4, 58, 150, 9}},
    {WindowClass::CheckList, kAutoexecList, "", {4, 22, 150, 36}},
    {WindowClass::Button, kMoveUpButton, "~Move up", {160, 114, 38, 12}, WS_DISABLED},
    {WindowClass::Button, kMoveDownButton, "Move ~down", {160, 100, 38, 12}, WS_DISABLED},
    {WindowClass::Static, kEditedOnText, "", {4, 12, 150, 8}},
    kUndoButtonTemplate,
};

}  // namespace

const DialogTemplate kStatementsDialogTemplate = {kDialog, "",        {0, 0, 200, 140},
                                                  0,       "10.Helv", kControls};

}  // namespace mw
