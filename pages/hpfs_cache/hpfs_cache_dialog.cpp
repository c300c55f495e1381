/*
 * Declares the layout of the HPFS Cache page as constant data. The table places labels and fields
 * in two columns, and the template at the end wraps it for the rest of the program. The ids tie
 * each field to the page code, which loads and saves through them; labels and boxes carry kNoId
 * because nothing addresses them.
 */
#include "pages/hpfs_cache/hpfs_cache_page.h"
#include "pages/hpfs_cache/ids.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::hpfs_cache;

// The IFS statement's options in the left column, the cache program's in the right one.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 116, 192, 22}},
    {WindowClass::Static,
     kNoId,
     "HPFS Disk Cache Settings",
     {10, 121, 180, 11},
     SS_HEADING,
     "10.Helv"},
    {WindowClass::GroupBox, kNoId, "", {4, 14, 192, 100}},
    {WindowClass::Check, kEnabledBox, "~Enabled", {10, 98, 60, 10}},
    {WindowClass::Static, kNoId, "~IFS File:", {10, 84, 68, 8}},
    {WindowClass::Entry, kIfsFileField, "", {80, 84, 110, 8}},
    {WindowClass::Static, kNoId, "~Cache:", {10, 72, 68, 8}},
    {WindowClass::Entry, kCacheProgramField, "", {80, 72, 110, 8}},
    {WindowClass::Static, kNoId, "Cache Si~ze:", {10, 58, 68, 8}},
    {WindowClass::Entry, kCacheSizeField, "", {80, 58, 26, 8}},
    {WindowClass::Static, kNoId, "Max. Recor~d size:", {10, 46, 68, 8}},
    {WindowClass::Entry, kRecordSizeField, "", {80, 46, 26, 8}},
    {WindowClass::Static, kNoId, "Au~toCheck:", {10, 34, 68, 8}},
    {WindowClass::Entry, kAutocheckField, "", {80, 34, 26, 8}},
    {WindowClass::Static, kNoId, "~Max. Age:", {112, 58, 48, 8}},
    {WindowClass::Entry, kMaxAgeField, "", {162, 58, 28, 8}},
    {WindowClass::Static, kNoId, "Dis~k Idle:", {112, 46, 48, 8}},
    {WindowClass::Entry, kDiskIdleField, "", {162, 46, 28, 8}},
    {WindowClass::Static, kNoId, "~Buffer Idle:", {112, 34, 48, 8}},
    {WindowClass::Entry, kBufferIdleField, "", {162, 34, 28, 8}},
    {WindowClass::Check, kLazyWriteBox, "~LazyWrite", {112, 20, 60, 10}},
    kUndoButtonTemplate,
};

}  // namespace

// The page is 200 wide and 140 high, and the rectangles count upwards from the bottom. The two
// file fields span both columns: they end at 80 + 110 = 190, as the right column does at 162 + 28.
const DialogTemplate kHpfsCacheDialogTemplate = {
    kDialog, "", {0, 0, 200, 140}, 0, "10.Helv", kControls,
};

}  // namespace mw
