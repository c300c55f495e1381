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
#include "framework/pathlist.h"
#include "framework/settings.h"
#include "framework/statement_binding.h"
#include "pages/paths/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::paths;

/// What the user may type into the entry part of a list, which Save never reads.
constexpr std::size_t kEntryPartLimit = 260;

/// The search paths in the order in which Load reads and Save writes them, with what Save says
/// when a list is blank or cannot be written (nothing: the engine's own message).
constexpr Binding kPaths[] = {
    {Statement::kPath, kProgramPathList, Shows::kPathList, "", "", "",
     "PATH setting cannot be blank. Press the Help button",
     "Error writing the PATH settings to CONFIG.SYS file."},
    {Statement::kLibPath, kLibraryPathList, Shows::kPathList, "", "", "",
     "LIBPATH setting cannot be blank. Press the Help button"},
    {Statement::kDataPath, kDataPathList, Shows::kPathList, "", "", "",
     "DPATH setting cannot be blank. Press the Help button"},
};

PageState& State(HWND page) {
  return StateOf<PageState>(page);
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  for (const Binding& path : kPaths) WinSetTextLimit(page, path.control, kEntryPartLimit);
  LoadBindings(page, State(page).statements, kPaths);
  return 0;
}

/// A path that does not fit its line refuses the whole page before anything is written.
MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  if (!RefusesBindings(page, State(page).statements, kPaths))
    WriteBindings(page, State(page).statements, kPaths);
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
