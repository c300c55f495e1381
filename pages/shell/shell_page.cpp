// The Shell page shows the two programs the system starts as its shells as editable file names;
// Save asks before it writes a name the user changed that leads to no file.
#include "pages/shell/shell_page.h"

#include <string>
#include <string_view>

#include "engine/entries.h"
#include "framework/file_text.h"
#include "framework/messages.h"
#include "framework/page_state.h"
#include "framework/pageframework.h"
#include "framework/savestep.h"
#include "framework/settings.h"
#include "os/paths.h"
#include "pages/shell/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::shell;

/// A field of the page and the statement it holds.
struct Field {
  int id;
  std::string_view key;
};
/// The fields in the order Load reads and Save writes them.
constexpr Field kFields[] = {
    {kWorkplaceShellField, "SET RUNWORKPLACE="},
    {kComspecField, "SET COMSPEC="},
};
/// What the user can type into a field: a file name of the longest path.
constexpr std::size_t kFileNameLimit = 144;

PageState& State(HWND page) {
  return StateOf<PageState>(page);
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  for (const Field& field : kFields) {
    WinSetTextLimit(page, field.id, kFileNameLimit);
    EntryValue entry = GetEntryValue(ConfigSysPath, field.key);
    const std::string shown = ShownText(entry.value);
    WinSetDlgItemText(page, field.id, shown);
    State(page).statements.Remember(ConfigSysPath, field.key, entry, shown);
  }
  return 0;
}

/// Each name is written once it leads to a file or the user lets it be; No ends Save. A failed
/// write is shown and Save goes on with the next name.
MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  for (const Field& field : kFields) {
    const std::string name = WinQueryDlgItemText(page, field.id);
    if (!State(page).statements.Edited(ConfigSysPath, field.key, name)) continue;
    if (!FileExists(name) && !AskInStep(page, "WARNING", "Unable to find " + name + "! Continue??"))
      return 0;
    if (EngineResult result = State(page).statements.Write(ConfigSysPath, ConfigTempPath, field.key,
                                                           name, FileText(name));
        !result.empty())
      ShowError(page, result);
  }
  return 0;
}

constexpr CommandEntry kCommands[] = {
    {DID_OK, KeepPage},       {DID_CANCEL, KeepPage},
    {kSaveCommand, Save},     {kOptimizeCommand, DoNothing},
    {kUndoButton, DoNothing},
};

}  // namespace

MRESULT wpShellPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kPageMessages<Load, kCommands>, window, message, mp1, mp2);
}

}  // namespace mw
