/*
 * Lays out the Task Settings page as a constant table of controls, to which the dialog template at
 * the end adds the dialog id, size and font.
 */
#include "pages/tasking/ids.h"
#include "pages/tasking/tasking_page.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::tasking;

// Heights count from the bottom edge, so the heading at 116 stands above the fields at 92, 78 and
// 64. WS_GROUP on the first radio button starts the group, so the second must follow it directly.
constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 110, 192, 26}},
    {WindowClass::Static,
     kNoId,
     "Multitasking settings",
     {10, 116, 180, 12},
     SS_HEADING,
     "10.Helv"},
    {WindowClass::Static, kNoId, "~Max. wait: ", {10, 92, 50, 8}},
    {WindowClass::Entry, kMaxWaitField, "", {64, 92, 80, 8}},
    {WindowClass::Static, kNoId, "~Timeslice:", {10, 78, 50, 8}},
    {WindowClass::Entry, kTimesliceField, "", {64, 78, 80, 8}},
    {WindowClass::Static, kNoId, "Thr~eads: ", {10, 64, 50, 8}},
    {WindowClass::Entry, kThreadsField, "", {64, 64, 80, 8}},
    {WindowClass::GroupBox, kNoId, "Pr~iority", {6, 18, 90, 38}},
    {WindowClass::Radio, kDynamicButton, "D~ynamic", {14, 34, 70, 10}, WS_GROUP},
    {WindowClass::Radio, kAbsoluteButton, "A~bsolute", {14, 22, 70, 10}},
    kUndoButtonTemplate,
};

}  // namespace

const DialogTemplate kTaskingDialogTemplate = {kDialog, "",        {0, 0, 200, 140},
                                               0,       "10.Helv", kControls};

}  // namespace mw
