/*
 * Lays out page 6 as three like rows, for PATH, LIBPATH and DPATH, each with a label over a
 * drop-down combo and a + and a - button.
 */
#include "resources/dialogs.h"

namespace mw {
namespace {

// Rows are 28 units apart, with combos at y 84, 56 and 28. The button ids run in pairs beside
// them: 981 and 982 stand with combo 3, 983 and 984 with 4, 985 and 986 with 5.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 110, 192, 26}},
    {WindowClass::Static, kNoId, "Path settings", {10, 116, 180, 12}, SS_HEADING, "10.Helv"},
    {WindowClass::Static, kNoId, "~Program path(PATH):", {10, 96, 150, 8}},
    {WindowClass::Combo, 3, "", {10, 84, 148, 11}, CBS_DROPDOWN},
    {WindowClass::Button, 981, "+", {162, 84, 15, 11}},
    {WindowClass::Button, 982, "-", {179, 84, 15, 11}},
    {WindowClass::Static, kNoId, "~Library path(LIBPATH): ", {10, 68, 150, 8}},
    {WindowClass::Combo, 4, "", {10, 56, 148, 11}, CBS_DROPDOWN},
    {WindowClass::Button, 983, "+", {162, 56, 15, 11}},
    {WindowClass::Button, 984, "-", {179, 56, 15, 11}},
    {WindowClass::Static, kNoId, "~Data path(DPATH):", {10, 40, 150, 8}},
    {WindowClass::Combo, 5, "", {10, 28, 148, 11}, CBS_DROPDOWN},
    {WindowClass::Button, 985, "+", {162, 28, 15, 11}},
    {WindowClass::Button, 986, "-", {179, 28, 15, 11}},
};

}  // namespace

const DialogTemplate kPathsDialogTemplate = {6, "", {0, 0, 200, 140}, 0, "10.Helv", kControls};

}  // namespace mw
