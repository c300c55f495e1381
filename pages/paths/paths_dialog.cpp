/*
 * Lays out the Paths page as a heading over three like rows, each a label, a drop-down list and a
 * pair of buttons that add and remove elements. The ids tie each row to the commands of the page
 * procedure.
 */
#include "pages/paths/ids.h"
#include "pages/paths/paths_page.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::paths;

// Rows are 28 units apart, counted from the bottom: lists at 84, 56 and 28, each label 12 above
// its list. A list ends at 158, and its buttons start at 162 and 179.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 110, 192, 26}},
    {WindowClass::Static, kNoId, "Path settings", {10, 116, 180, 12}, SS_HEADING, "10.Helv"},
    {WindowClass::Static, kNoId, "Pr~ogram path(PATH):", {10, 96, 150, 8}},
    {WindowClass::Combo, kProgramPathList, "", {10, 84, 148, 11}, CBS_DROPDOWN},
    {WindowClass::Button, kAddProgramPath, "+", {162, 84, 15, 11}},
    {WindowClass::Button, kRemoveProgramPath, "-", {179, 84, 15, 11}},
    {WindowClass::Static, kNoId, "~Library path(LIBPATH): ", {10, 68, 150, 8}},
    {WindowClass::Combo, kLibraryPathList, "", {10, 56, 148, 11}, CBS_DROPDOWN},
    {WindowClass::Button, kAddLibraryPath, "+", {162, 56, 15, 11}},
    {WindowClass::Button, kRemoveLibraryPath, "-", {179, 56, 15, 11}},
    {WindowClass::Static, kNoId, "~Data path(DPATH):", {10, 40, 150, 8}},
    {WindowClass::Combo, kDataPathList, "", {10, 28, 148, 11}, CBS_DROPDOWN},
    {WindowClass::Button, kAddDataPath, "+", {162, 28, 15, 11}},
    {WindowClass::Button, kRemoveDataPath, "-", {179, 28, 15, 11}},
};

}  // namespace

const DialogTemplate kPathsDialogTemplate = {kDialog, "",        {0, 0, 200, 140},
                                             0,       "10.Helv", kControls};

}  // namespace mw
