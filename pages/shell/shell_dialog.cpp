/*
 * Lays out the Shell page as a heading over two rows, each a label with an entry field for a
 * program's file name.
 */
#include "pages/shell/ids.h"
#include "pages/shell/shell_page.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::shell;

// Labels run from 10 to 80 and fields start at 82; the second row lies 18 units below the first.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 110, 192, 26}},
    {WindowClass::Static,
     kNoId,
     "Shell/COMSPEC settings",
     {10, 116, 180, 12},
     SS_HEADING,
     "10.Helv"},
    {WindowClass::Static, kNoId, "Workplace Shell: ", {10, 84, 70, 8}},
    {WindowClass::Entry, kWorkplaceShellField, "", {82, 84, 108, 8}},
    {WindowClass::Static, kNoId, "COMSPEC: ", {10, 66, 70, 8}},
    {WindowClass::Entry, kComspecField, "", {82, 66, 108, 8}},
};

}  // namespace

const DialogTemplate kShellDialogTemplate = {kDialog, "",        {0, 0, 200, 140},
                                             0,       "10.Helv", kControls};

}  // namespace mw
