#include "resources/dialogs.h"

namespace mw {
namespace {

constexpr ControlTemplate kControls[] = {
    {WindowClass::Notebook, 2, "", {9, 22, 288, 165}, 0, "10.Helv"},
    {WindowClass::GroupBox, kNoId, "Main", {1, 1, 112, 22}},
    {WindowClass::Button, 990, "~Save", {4, 3, 35, 12}},
    {WindowClass::Button, 993, "E~xit", {38, 3, 35, 12}},
    {WindowClass::Button, 994, "Restart", {72, 3, 36, 12}},
    {WindowClass::GroupBox, kNoId, "Optimize", {116, 1, 86, 22}},
    {WindowClass::Button, 996, "~Page", {119, 3, 35, 12}},
    {WindowClass::Button, 997, "~Global", {156, 3, 41, 12}},
    {WindowClass::Button, 992, "~Undo last", {207, 11, 44, 9}},
    {WindowClass::Button, 995, "Undo ~all", {207, 2, 44, 9}},
    {WindowClass::Button, 998, "~Help", {263, 3, 35, 17}, BS_HELP},
};

}  // namespace

const DialogTemplate kMainDialogTemplate = {
    1,
    "Marrowind",
    {11, 5, 304, 195},
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_SIZEBORDER,
    "10.Helv",
    kControls,
};

}  // namespace mw
