#include "app/mainwindow.h"

#include <algorithm>
#include <vector>

#include "engine/entries.h"
#include "framework/bootdrive.h"
#include "framework/centerwindow.h"
#include "framework/codepage.h"
#include "framework/files_in_use.h"
#include "framework/messages.h"
#include "framework/pagechanges.h"
#include "framework/savestep.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::main_window;

constexpr int kIconId = 1;
constexpr int kPaleGrey = 15;

/// The main window's own state, in its window.
struct MainWindowState : WindowData {
  HWND notebook = nullptr;
  const ProgramWindows* parts = nullptr;
  /// The pages in the order their optimize action ran, most recent last.
  std::vector<PageIndex> optimizedPages;
};

MainWindowState& State(HWND window) {
  return StateOf<MainWindowState>(window);
}

HWND TopPage(HWND window) {
  HWND notebook = State(window).notebook;
  return BookQueryPageWindow(notebook, BookQueryTopPage(notebook));
}

void SendToPage(PageIndex page, unsigned message, int command) {
  WinSendMsg(PageWindows[page], message, message == WM_COMMAND ? MPFROM2SHORT(command, 0) : 0, 0);
}

bool UndoEnabled(PageIndex page) {
  return WinIsWindowEnabled(WinWindowFromID(PageWindows[page], kUndoButton));
}

void Optimize(HWND window, PageIndex page) {
  SendToPage(page, WM_COMMAND, kOptimizeCommand);
  std::vector<PageIndex>& optimized = State(window).optimizedPages;
  std::erase(optimized, page);
  optimized.push_back(page);
}

MRESULT InitMainWindow(HWND window, unsigned, MPARAM, MPARAM mp2) {
  MainWindowState& state = State(window);
  state.parts = reinterpret_cast<const ProgramWindows*>(mp2);
  WinSetWindowText(window, "Marrowind");
  WinAddSwitchEntry(window, WinQueryWindowText(window), kIconId);
  CenterWindow(window);
  HWND notebook = state.notebook = WinWindowFromID(window, kNotebook);
  BookSetColors(notebook, kPaleGrey);
  BookSetTabDimensions(notebook, 90, 25);
  unsigned long previous = 0;
  for (std::size_t i = 0; i < kPageCount; ++i) {
    unsigned long pageId =
        BookInsertPage(notebook, previous, i == 0 ? PageOrder::First : PageOrder::Next);
    PageWindows[i] = CreatePage(notebook, state.parts->pages[i], pageId);
    previous = pageId;
  }
  WinSetWindowText(window, EditedFilesTitle());
  WinSetFocus(notebook);
  WinSendMsg(PageWindows[kShellPage], WM_BUTTON1DOWN, 0, 0);
  return 0;
}

MRESULT HelpForTopPage(HWND window, unsigned, MPARAM, MPARAM) {
  WinSendMsg(TopPage(window), WM_HELP, 0, 0);
  return 0;
}

/// Saves every page, then the User Settings page, as one change of the files; when that cannot be
/// written the pages keep what the user entered, so that a second Save can write it.
MRESULT SaveAll(HWND window, unsigned, MPARAM, MPARAM) {
  SaveStep step;
  // The pages show defaults for a file that could not be read: a Save neither checks nor writes
  // them. Every page but DOS Settings edits CONFIG.SYS only; that one sorts out its two files.
  for (PageIndex page : kConfigurationPageOrder)
    if (page == kDosSettingsPage || !FileUnread(ConfigSysPath))
      SendToPage(page, WM_COMMAND, kSaveCommand);
  SendToPage(kUserPage, WM_COMMAND, kSaveCommand);
  if (!step.End(window)) return 0;
  SendToPage(kUserPage, WM_COMMAND, kRefreshCommand);
  const WindowProc commentsDialog = State(window).parts->commentsDialog;
  if (CommentsEnabled != 0 && commentsDialog != nullptr)
    WinDlgBox(nullptr, window, commentsDialog, ids::comments::kDialog, nullptr);
  return 0;
}

MRESULT Exit(HWND window, unsigned, MPARAM, MPARAM) {
  WinSendMsg(window, WM_CLOSE, 0, 0);
  return 0;
}

/// Reloads every page from the files; what the pages proposed is gone with it, so no Undo can
/// bring it back.
MRESULT Restart(HWND window, unsigned, MPARAM, MPARAM) {
  if (!AskQuestion(window, "Restart",
                   "Discard the changes that are not saved and reload all pages from CONFIG.SYS "
                   "and AUTOEXEC.BAT?"))
    return 0;
  NoteUnreadFiles(false);
  HoldTypingToCodePage(GetEntryValue(ConfigSysPath, "CODEPAGE=").value);
  for (PageIndex page : kConfigurationPageOrder) {
    ReloadPage(PageWindows[page]);
    WinEnableControl(PageWindows[page], kUndoButton, false);
  }
  State(window).optimizedPages.clear();
  return 0;
}

/// Exit and the window's close button: a page that shows changes that are not saved keeps the
/// window open unless the user says to discard them.
MRESULT Close(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  bool changed = std::any_of(kConfigurationPageOrder.begin(), kConfigurationPageOrder.end(),
                             [](PageIndex page) { return PageShowsChanges(PageWindows[page]); });
  if (changed && !AskQuestion(window, "Exit", "Discard the changes that are not saved and exit?"))
    return 0;
  return WinDefDlgProc(window, message, mp1, mp2);
}

MRESULT OptimizeTopPage(HWND window, unsigned, MPARAM, MPARAM) {
  HWND top = TopPage(window);
  for (PageIndex page : kConfigurationPageOrder)
    if (top != nullptr && PageWindows[page] == top) Optimize(window, page);
  return 0;
}

MRESULT OptimizeAllPages(HWND window, unsigned, MPARAM, MPARAM) {
  for (PageIndex page : kConfigurationPageOrder) Optimize(window, page);
  return 0;
}

MRESULT UndoLast(HWND window, unsigned, MPARAM, MPARAM) {
  std::vector<PageIndex>& optimized = State(window).optimizedPages;
  auto last = std::find_if(optimized.rbegin(), optimized.rend(), UndoEnabled);
  if (last != optimized.rend()) {
    PageIndex page = *last;
    std::erase(optimized, page);
    SendToPage(page, WM_COMMAND, kUndoButton);
  }
  return 0;
}

MRESULT UndoAll(HWND window, unsigned, MPARAM, MPARAM) {
  for (PageIndex page : kConfigurationPageOrder)
    if (UndoEnabled(page)) SendToPage(page, WM_COMMAND, kUndoButton);
  State(window).optimizedPages.clear();
  return 0;
}

constexpr CommandEntry kCommands[] = {
    {kSaveButton, SaveAll},
    {kExitButton, Exit},
    {kRestartButton, Restart},
    {kPageButton, OptimizeTopPage},
    {kGlobalButton, OptimizeAllPages},
    {kUndoLastButton, UndoLast},
    {kUndoAllButton, UndoAll},
};

constexpr MessageEntry kMessages[] = {
    {WM_INITDLG, InitMainWindow}, {WM_COMMAND, DispatchCommands<kCommands>},
    {WM_HELP, HelpForTopPage},    {WM_CLOSE, Close},
    {WM_DESTROY, FreeState},
};

}  // namespace

MRESULT MainDlgProc(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kMessages, window, message, mp1, mp2);
}

}  // namespace mw
