/*
 * Describes the DOS settings page as constant data: a table of controls with their ids, captions
 * and rectangles, which the exported dialog template points to. The page procedure reaches the
 * controls by these ids, so a control whose id is dropped here is lost to Load and Save.
 */
#include "pages/dos_settings/dos_settings_page.h"
#include "pages/dos_settings/ids.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::dos_settings;

// Heights count from the bottom edge: the heading at 116 stands above the Break On box at 16. A
// tilde marks the letter that selects a control.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 110, 192, 26}},
    {WindowClass::Static, kNoId, "DOS settings", {10, 116, 180, 12}, SS_HEADING, "10.Helv"},
    {WindowClass::Static, kNoId, "~Files: ", {10, 94, 38, 8}},
    {WindowClass::Entry, kFilesField, "", {52, 94, 40, 8}},
    {WindowClass::Static, kNoId, "RAM size:", {108, 94, 38, 8}},
    {WindowClass::Entry, kRamSizeField, "", {150, 94, 44, 8}},
    {WindowClass::Static, kNoId, "Pa~th:", {10, 80, 38, 8}},
    {WindowClass::Combo, kPathList, "", {52, 78, 108, 11}, CBS_DROPDOWN},
    {WindowClass::Button, kAddPath, "+", {163, 78, 15, 11}},
    {WindowClass::Button, kRemovePath, "-", {180, 78, 15, 11}},
    {WindowClass::Static, kNoId, "Pr~ompt:", {10, 64, 38, 8}},
    {WindowClass::Entry, kPromptField, "", {52, 64, 142, 8}},
    {WindowClass::GroupBox, kNoId, "", {6, 13, 188, 46}},
    {WindowClass::Check, kDosHighBox, "~DOS=High", {14, 38, 80, 10}},
    {WindowClass::Check, kUmbBox, "U~MB's", {14, 27, 80, 10}},
    {WindowClass::Check, kBreakBox, "~Break On", {14, 16, 80, 10}},
    {WindowClass::Check, kUndeleteBox, "U~ndelete", {104, 38, 80, 10}},
    {WindowClass::Check, kDosKeyBox, "DOS~Key on", {104, 27, 80, 10}},
    kUndoButtonTemplate,
};

}  // namespace

const DialogTemplate kDosSettingsDialogTemplate = {kDialog, "",        {0, 0, 200, 140},
                                                   0,       "10.Helv", kControls};

}  // namespace mw
