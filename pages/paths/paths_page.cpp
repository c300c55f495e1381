// The Paths page shows each search path of CONFIG.SYS as a path list. Save rewrites only the
// statements whose list the user changed since Load, and refuses such a path without any element,
// so that a path left alone keeps its spelling in the file, and what another program wrote into it
// since.
#include "pages/paths/paths_page.h"

#include <string>
#include <string_view>

#include "engine/entries.h"
#include "framework/file_text.h"
#include "framework/messages.h"
#include "framework/page_state.h"
#include "framework/pageframework.h"
#include "framework/settings.h"
#include "pages/paths/ids.h"
#include "pages/paths/pathlist.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::paths;

/// What the user may type into the entry part of a list, which Save never reads.
constexpr std::size_t kEntryPartLimit = 260;

/// A search path, its list, and what Save says when the list is blank or cannot be written.
struct PathStatement {
  int list;
  std::string_view key;
  std::string_view blankMessage;
  std::string_view writeError;  ///< empty: the engine's own message is shown
};

/// In the order in which Load reads and Save writes them.
constexpr PathStatement kStatements[] = {
    {kProgramPathList, "SET PATH=", "PATH setting cannot be blank. Press the Help button",
     "Error writing the PATH settings to CONFIG.SYS file."},
    {kLibraryPathList, "LIBPATH=", "LIBPATH setting cannot be blank. Press the Help button", ""},
    {kDataPathList, "SET DPATH=", "DPATH setting cannot be blank. Press the Help button", ""},
};

PageState& State(HWND page) {
  return StateOf<PageState>(page);
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  for (const PathStatement& statement : kStatements) {
    WinSetTextLimit(page, statement.list, kEntryPartLimit);
    const EntryValue entry = GetEntryValue(ConfigSysPath, statement.key);
    FillPathList(page, statement.list, entry.value);
    State(page).statements.Remember(ConfigSysPath, statement.key, entry,
                                    PathListShown(page, statement.list));
  }
  return 0;
}

MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  // A path that does not fit its line refuses the whole page before anything is written.
  for (const PathStatement& statement : kStatements)
    if (State(page).statements.Edited(ConfigSysPath, statement.key,
                                      PathListShown(page, statement.list)) &&
        !PathStatementMayGrow(page, statement.key, FileText(JoinPathList(page, statement.list)),
                              GetEntryValue(ConfigSysPath, statement.key)))
      return 0;
  for (const PathStatement& statement : kStatements) {
    const std::string shown = PathListShown(page, statement.list);
    if (!State(page).statements.Edited(ConfigSysPath, statement.key, shown)) continue;
    const std::string value = FileText(JoinPathList(page, statement.list));
    if (value.empty()) {
      ShowError(page, statement.blankMessage);
      return 0;
    }
    const EngineResult result =
        State(page).statements.Write(ConfigSysPath, ConfigTempPath, statement.key, shown, value);
    if (!result.empty()) {
      ShowError(page, statement.writeError.empty() ? result : statement.writeError);
      return 0;
    }
  }
  return 0;
}

constexpr CommandEntry kCommands[] = {
    {DID_OK, KeepPage},
    {DID_CANCEL, KeepPage},
    {kSaveCommand, Save},
    {kAddProgramPath, InsertPathCommand<kProgramPathList>},
    {kRemoveProgramPath, RemovePathCommand<kProgramPathList>},
    {kAddLibraryPath, InsertPathCommand<kLibraryPathList>},
    {kRemoveLibraryPath, RemovePathCommand<kLibraryPathList>},
    {kAddDataPath, InsertPathCommand<kDataPathList>},
    {kRemoveDataPath, RemovePathCommand<kDataPathList>},
    // The page proposes no values, so it has nothing to undo.
    {kOptimizeCommand, DoNothing},
    {kUndoButton, DoNothing},
};

}  // namespace

MRESULT wpPathSettingsPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kPageMessages<Load, kCommands>, window, message, mp1, mp2);
}

}  // namespace mw
