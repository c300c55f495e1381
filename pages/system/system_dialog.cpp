#include "pages/system/ids.h"
#include "pages/system/system_page.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::system_page;

constexpr ControlTemplate kControls[] = {
    {WindowClass::GroupBox, kNoId, "", {4, 110, 192, 26}},
    {WindowClass::Static, kNoId, "System Settings", {10, 116, 180, 12}, SS_HEADING, "10.Helv"},
    {WindowClass::GroupBox, kNoId, "", {4, 68, 192, 38}},
    {WindowClass::Static, kNoId, "~Buffers: ", {10, 88, 40, 8}},
    {WindowClass::Entry, kBuffersField, "", {54, 88, 24, 8}},
    {WindowClass::Static, kNoId, "Pr~ompt:", {10, 74, 40, 8}},
    {WindowClass::Entry, kPromptField, "", {54, 74, 136, 8}},
    {WindowClass::Check, kProtectOnlyBox, "Protected ~mode Only", {10, 52, 100, 10}},
    {WindowClass::Check, kPriorityDiskIoBox, "Priority ~Disk I/O", {10, 40, 100, 10}},
    {WindowClass::Check, kKeysBox, "~Keys On", {10, 28, 100, 10}},
    {WindowClass::Check, kUndeleteBox, "U~ndelete", {10, 16, 100, 10}},
    kUndoButtonTemplate,
};

}  // namespace

const DialogTemplate kSystemDialogTemplate = {kDialog, "",        {0, 0, 200, 140},
                                              0,       "10.Helv", kControls};

}  // namespace mw
