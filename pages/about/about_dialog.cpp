/*
 * Lays out the About page as constant data: a table of controls and the dialog template that
 * refers to it.
 */
#include "pages/about/about_page.h"
#include "pages/about/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::about;

// Controls here carry kNoId and are texts, frames or pictures; about_page_test.cpp checks this and
// the exact name and version texts.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 106, 178, 21}},
    {WindowClass::Static, kNoId, "Product Information", {10, 111, 166, 11}, SS_HEADING, "10.Helv"},
    {WindowClass::GroupBox, kNoId, "", {4, 36, 178, 66}},
    {WindowClass::Icon, kNoId, "#1", {10, 80, 16, 16}},
    {WindowClass::Static, kNoId, "Marrowind", {32, 87, 80, 10}, SS_BLUE, "10.Helv"},
    {WindowClass::Static, kNoId, "Version 1.3", {32, 78, 80, 8}},
    {WindowClass::Bitmap, kNoId, "#1", {122, 62, 54, 34}},
    {WindowClass::Static, kNoId, "(C) 2026 The Marrowind developers.", {10, 52, 166, 8}},
    {WindowClass::Static, kNoId, "All rights reserved.", {10, 42, 166, 8}},
    {WindowClass::Static, kNoId, "Technical support:", {10, 22, 166, 8}},
    {WindowClass::Static, kNoId, "See the Marrowind issue tracker.", {10, 12, 166, 8}},
};

}  // namespace

// The extern declaration in about_page.h gives this const external linkage; without it the name
// would be local to this file.
const DialogTemplate kAboutDialogTemplate = {kDialog, "",        {0, 0, 186, 129},
                                             0,       "10.Helv", kControls};

}  // namespace mw
