// What every page and dialog shares: dispatch through constant message and command tables, the
// page table, and the creation of a page inside the notebook.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "framework/help.h"
#include "framework/settings.h"
#include "os/change.h"
#include "resources/ids.h"
#include "windows/window.h"

namespace mw {

/// A handler has the shape of a window procedure.
using Handler = MRESULT (*)(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

struct MessageEntry {
  unsigned message;
  Handler handler;
};

struct CommandEntry {
  int command;
  Handler handler;
};

/// The first entry of `table` for the message answers it; an unlisted message goes to the default
/// dialog procedure.
MRESULT DispatchMessage(std::span<const MessageEntry> table, HWND window, unsigned message,
                        MPARAM mp1, MPARAM mp2);
/// The first entry of `table` for the command of a WM_COMMAND answers it; an unlisted command
/// answers 0 and does nothing.
MRESULT DispatchCommand(std::span<const CommandEntry> table, HWND window, unsigned message,
                        MPARAM mp1, MPARAM mp2);

/// The WM_COMMAND handler of a window whose commands are in `Table`.
template <const auto& Table>
MRESULT DispatchCommands(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchCommand(Table, window, message, mp1, mp2);
}

/// Handlers that pages share.
MRESULT DoNothing(HWND, unsigned, MPARAM, MPARAM);
/// Enter and Esc on a page: nothing, and true so that the page is not dismissed.
MRESULT KeepPage(HWND, unsigned, MPARAM, MPARAM);
/// The state of page or dialog `window`, kept in the window's data: made by the first call, at
/// its WM_INITDLG, and freed with the window (FreeState at its WM_DESTROY).
template <class State>
State& StateOf(HWND window) {
  if (window->data == nullptr) window->data = std::make_unique<State>();
  return static_cast<State&>(*window->data);
}
/// WM_DESTROY of a window with a state: frees it.
MRESULT FreeState(HWND window, unsigned, MPARAM, MPARAM);
/// Shows help panel `Panel` of the help library: the help of a dialog.
template <int Panel>
MRESULT ShowDialogHelp(HWND, unsigned, MPARAM, MPARAM) {
  ShowHelpPanel(HelpInstance, Panel);
  return 0;
}

/// Shows the help panel that the page table gives the page window `page`.
MRESULT ShowPageHelp(HWND page, unsigned, MPARAM, MPARAM);

/// A page's Load, which sees one state of the files: it asks the file system once for each.
template <Handler Load>
MRESULT LoadInOneView(HWND page, unsigned message, MPARAM mp1, MPARAM mp2) {
  FileView view;
  return Load(page, message, mp1, mp2);
}

/// The messages of a settings page: `Load` at WM_INITDLG, its help panel, its commands from
/// `Commands`, the clicks of its boxes to `Control`, and its state freed with the window.
template <Handler Load, const auto& Commands, Handler Control = DoNothing>
inline constexpr MessageEntry kPageMessages[] = {
    {WM_INITDLG, LoadInOneView<Load>},        {WM_HELP, ShowPageHelp}, {WM_CONTROL, Control},
    {WM_COMMAND, DispatchCommands<Commands>}, {WM_DESTROY, FreeState},
};

/// The Undo push button of the pages with an optimize action, and the command it sends.
using ids::kUndoButton;
/// Commands that the main window sends to the pages: its Save and Page buttons' own, and the User
/// Settings page's Refresh.
inline constexpr int kSaveCommand = ids::main_window::kSaveButton;
inline constexpr int kOptimizeCommand = ids::main_window::kPageButton;
using ids::kRefreshCommand;

/// The commands of a settings page: Enter and Esc keep the page, the main window's Save and Page
/// buttons reach `Save` and `Optimize`, and the page's Undo button `Undo`.
template <Handler Save, Handler Optimize, Handler Undo>
inline constexpr CommandEntry kSettingsPageCommands[] = {
    {DID_OK, KeepPage},           {DID_CANCEL, KeepPage}, {kSaveCommand, Save},
    {kOptimizeCommand, Optimize}, {kUndoButton, Undo},
};

/// The files that a page edits.
enum class EditedFiles { kNone, kConfigSys, kConfigSysAndAutoexec };

/// One row of the page table.
struct PageInfo {
  const char* tabText;
  const DialogTemplate* dialog;
  WindowProc proc;  ///< null: the notebook leaves the page out
  int helpPanel;
  /// The page's place (from 1) in the order in which Save, Refresh, Restart and Exit reach the
  /// pages that edit the files; 0 for a page they leave alone or reach on its own.
  int saveOrder;
  bool global;  ///< whether Global reaches the page
  EditedFiles files;
};
/// The windows that a run creates: the dialog templates, the pages in page order, and the
/// comments dialog that follows Save (null: none follows).
struct ProgramWindows {
  DialogLookup dialogs;
  std::vector<PageInfo> pages;
  WindowProc commentsDialog;
};

/// The page table of this run, which the main window sets as it starts and takes away as it
/// ends (null: none).
void SetPageTable(const ProgramWindows* windows);
const ProgramWindows* PageTable();
/// The pages of a page table (none: this run's) that edit the files, in the order in which Save
/// reaches them.
std::vector<PageIndex> EditingPageOrder(const ProgramWindows* windows = PageTable());
/// Those of them that Global reaches, in the same order.
std::vector<PageIndex> GlobalPageOrder(const ProgramWindows* windows = PageTable());
/// The row of the page of dialog template `dialog` in a page table (none: this run's); the
/// table's size when it has no such page.
PageIndex PageRow(int dialog, const ProgramWindows* windows = PageTable());
/// The window of this run's page of dialog template `dialog`; null when that page was not
/// created.
HWND PageWindow(int dialog);
/// Loads the page's dialog inside the notebook and attaches it to notebook page `pageId`; null
/// when the page cannot be loaded or attached.
HWND CreatePage(HWND notebook, const PageInfo& page, unsigned long pageId);

}  // namespace mw
