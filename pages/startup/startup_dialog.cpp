/*
 * Describes the Startup page as data: a table of controls and the dialog template that carries it.
 * The page's code reaches the check boxes and radio buttons by their ids, while headings and
 * frames have kNoId.
 */
#include "pages/startup/ids.h"
#include "pages/startup/startup_page.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::startup;

// Heights count up from the bottom edge, so Programs at 80 stands above Connections at 38.
// WS_GROUP on Yes begins the radio group. Reboot Only is indented, 114 against 104, under the
// choice it qualifies.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 110, 192, 26}},
    {WindowClass::Static, kNoId, "Startup settings", {10, 116, 180, 12}, SS_HEADING, "10.Helv"},
    {WindowClass::GroupBox, kNoId, "Aut~ostart", {4, 24, 88, 80}},
    {WindowClass::Check, kProgramsBox, "Progra~ms", {10, 80, 76, 10}},
    {WindowClass::Check, kTaskListBox, "~Task list", {10, 66, 76, 10}},
    {WindowClass::Check, kFoldersBox, "~Folders", {10, 52, 76, 10}},
    {WindowClass::Check, kConnectionsBox, "~Connections", {10, 38, 76, 10}},
    {WindowClass::GroupBox, kNoId, "Restart Objects", {98, 24, 98, 80}},
    {WindowClass::Radio, kYesButton, "~Yes", {104, 80, 88, 10}, WS_GROUP},
    {WindowClass::Radio, kNoButton, "~No", {104, 66, 88, 10}},
    {WindowClass::Radio, kStartupFoldersButton, "Startup Folders Only", {104, 52, 88, 10}},
    {WindowClass::Check, kRebootOnlyBox, "Reboot Only", {114, 38, 78, 10}},
    kUndoButtonTemplate,
};

}  // namespace

const DialogTemplate kStartupDialogTemplate = {kDialog, "",        {0, 0, 200, 140},
                                               0,       "10.Helv", kControls};

}  // namespace mw
