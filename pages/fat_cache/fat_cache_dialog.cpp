/*
 * Declares the layout of the FAT Cache page as constant data: a table of controls, and the dialog
 * template that the header makes known to the rest of the program.
 */
#include "pages/fat_cache/fat_cache_page.h"
#include "pages/fat_cache/ids.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::fat_cache;

// Rectangles are x, y, width, height, with y growing upwards: the heading box at 116 stands above
// the settings box, which ends at 14 + 100 = 114.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 116, 192, 22}},
    {WindowClass::Static,
     kNoId,
     "FAT Disk Cache Settings",
     {10, 121, 180, 11},
     SS_HEADING,
     "10.Helv"},
    {WindowClass::GroupBox, kNoId, "", {4, 14, 192, 100}},
    {WindowClass::Check, kEnabledBox, "~Enabled", {10, 98, 60, 10}},
    {WindowClass::Static, kNoId, "S~ize:", {10, 82, 46, 8}},
    {WindowClass::Entry, kSizeField, "", {58, 82, 40, 8}},
    {WindowClass::Static, kNoId, "~Threshold:", {10, 70, 46, 8}},
    {WindowClass::Entry, kThresholdField, "", {58, 70, 40, 8}},
    {WindowClass::Static, kNoId, "Auto~check:", {10, 58, 46, 8}},
    {WindowClass::Entry, kAutocheckField, "", {58, 58, 104, 8}},
    {WindowClass::Check, kLazyWriteBox, "~LazyWrite enabled", {10, 42, 86, 10}},
    kUndoButtonTemplate,
};

}  // namespace

const DialogTemplate kFatCacheDialogTemplate = {
    kDialog, "", {0, 0, 200, 140}, 0, "10.Helv", kControls,
};

}  // namespace mw
