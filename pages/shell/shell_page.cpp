// The Shell page shows the two programs the system starts as its shells as editable file names;
// Save asks before it writes a name the user changed that leads to no file.
#include "pages/shell/shell_page.h"

#include <string>

#include "engine/entries.h"
#include "framework/file_text.h"
#include "framework/messages.h"
#include "framework/page_state.h"
#include "framework/pageframework.h"
#include "framework/savestep.h"
#include "framework/settings.h"
#include "framework/statement_binding.h"
#include "os/paths.h"
#include "pages/shell/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::shell;

/// The fields in the order Load reads and Save writes them.
constexpr Binding kFields[] = {
    {Statement::kRunWorkplace, kWorkplaceShellField, Shows::kText},
    {Statement::kComspec, kComspecField, Shows::kText},
};
/// What the user can type into a field: a file name of the longest path.
constexpr std::size_t kFileNameLimit = 144;

PageState& State(HWND page) {
  return StateOf<PageState>(page);
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  for (const Binding& field : kFields) WinSetTextLimit(page, field.control, kFileNameLimit);
  LoadBindings(page, State(page).statements, kFields);
  return 0;
}

/// Each name is written once it leads to a file or the user lets it be; No ends Save. A failed
/// write is shown and Save goes on with the next name.
MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  for (const Binding& field : kFields) {
    if (!Edited(page, State(page).statements, field)) continue;
    const std::string name = WinQueryDlgItemText(page, field.control);
    if (!FileExists(name) && !AskInStep(page, "WARNING", "Unable to find " + name + "! Continue??"))
      return 0;
    WriteBinding(page, State(page).statements, field);
  }
  return 0;
}

}  // namespace

MRESULT wpShellPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kPageMessages<Load, kSettingsPageCommands<Save, DoNothing, DoNothing>>,
                         window, message, mp1, mp2);
}

}  // namespace mw
