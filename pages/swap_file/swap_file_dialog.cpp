#include "pages/swap_file/ids.h"
#include "pages/swap_file/swap_file_page.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::swap_file;

constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 110, 192, 26}},
    {WindowClass::Static, kNoId, "SwapFile Settings", {10, 116, 180, 12}, SS_HEADING, "10.Helv"},
    {WindowClass::Entry, kSwapPathField, "", {10, 84, 180, 9}},
    kUndoButtonTemplate,
};

}  // namespace

const DialogTemplate kSwapFileDialogTemplate = {kDialog, "",        {0, 0, 200, 140},
                                                0,       "10.Helv", kControls};

}  // namespace mw
