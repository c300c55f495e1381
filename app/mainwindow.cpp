#include "app/mainwindow.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/entries.h"
#include "framework/bootdrive.h"
#include "framework/centerwindow.h"
#include "framework/codepage.h"
#include "framework/files_in_use.h"
#include "framework/messages.h"
#include "framework/pagechanges.h"
#include "framework/savestep.h"
#include "framework/settings.h"
#include "os/change.h"
#include "os/profile.h"
#include "os/system.h"
#include "pages/shell/ids.h"
#include "pages/user/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::main_window;

constexpr int kIconId = 1;
constexpr int kPaleGrey = 15;

/// The main window's own state, in its window.
struct MainWindowState : WindowData {
  HWND notebook = nullptr;
  Rect placed;  ///< where the program put the window at the start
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

MRESULT SendToPage(PageIndex page, unsigned message, int command) {
  return WinSendMsg(PageWindows[page], message,
                    message == WM_COMMAND ? MPFROM2SHORT(command, 0) : 0, 0);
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

/// The position the profile keeps for the window, when the whole window is on the screen there.
std::optional<Rect> StoredPosition(HWND window) {
  HINI profile = PrfOpenProfile(ProfilePath);
  std::string stored = PrfQueryProfileString(profile, kProfileApplication, kWindowPositionKey, "");
  PrfCloseProfile(profile);
  Rect rect = WinQueryWindowRect(window);
  std::istringstream fields(stored);
  std::string rest;
  if (!(fields >> rect.x >> rect.y) || fields >> rest) return std::nullopt;
  if (rect.x < 0 || rect.y < 0 || rect.x + rect.cx > WinQuerySysValue(SV_CXSCREEN) ||
      rect.y + rect.cy > WinQuerySysValue(SV_CYSCREEN))
    return std::nullopt;
  return rect;
}

/// Keeps where the user moved the window in the profile, for the next start.
MRESULT StorePosition(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  Rect now = WinQueryWindowRect(window);
  const Rect& placed = State(window).placed;
  if (now.x != placed.x || now.y != placed.y) {
    SaveStep step;
    HINI profile = PrfOpenProfile(ProfilePath);
    PrfWriteProfileString(profile, kProfileApplication, kWindowPositionKey,
                          std::to_string(now.x) + " " + std::to_string(now.y));
    PrfCloseProfile(profile);
    step.End(window);
  }
  // The page table belongs to this run of the main window.
  SetPageTable(nullptr);
  return FreeState(window, message, mp1, mp2);
}

MRESULT InitMainWindow(HWND window, unsigned, MPARAM, MPARAM mp2) {
  MainWindowState& state = State(window);
  state.parts = reinterpret_cast<const ProgramWindows*>(mp2);
  SetPageTable(state.parts);
  PageWindows.assign(state.parts->pages.size(), nullptr);
  WinSetWindowText(window, "Marrowind");
  WinAddSwitchEntry(window, WinQueryWindowText(window), kIconId);
  CenterWindow(window);
  if (std::optional<Rect> stored = StoredPosition(window))
    WinMoveWindow(window, stored->x, stored->y);
  state.placed = WinQueryWindowRect(window);
  HWND notebook = state.notebook = WinWindowFromID(window, kNotebook);
  BookSetColors(notebook, kPaleGrey);
  BookSetTabDimensions(notebook, 90, 25);
  {
    // The pages load one state of the files, which each is asked for once.
    FileView view;
    unsigned long previous = 0;
    for (PageIndex i = 0; i < PageWindows.size(); ++i) {
      unsigned long pageId =
          BookInsertPage(notebook, previous, i == 0 ? PageOrder::First : PageOrder::Next);
      PageWindows[i] = CreatePage(notebook, state.parts->pages[i], pageId);
      previous = pageId;
    }
    NoteLoadedFiles();
  }
  WinSetWindowText(window, EditedFilesTitle());
  WinSetFocus(notebook);
  WinSendMsg(PageWindow(ids::shell::kDialog), WM_BUTTON1DOWN, 0, 0);
  return 0;
}

MRESULT HelpForTopPage(HWND window, unsigned, MPARAM, MPARAM) {
  WinSendMsg(TopPage(window), WM_HELP, 0, 0);
  return 0;
}

/// Turns the notebook to `page` and gives the focus to `control` of it.
void ShowControl(HWND window, PageIndex page, HWND control) {
  HWND notebook = State(window).notebook;
  for (const NotebookPage& shown : notebook->pages)
    if (shown.window == PageWindows[page]) BookTurnToPage(notebook, shown.id);
  WinSetFocus(control);
}

/// Whether the Save would write a file in use that another program removed or renamed since the
/// pages loaded it, which an error box then says: every page edits CONFIG.SYS, DOS Settings and
/// Statements AUTOEXEC.BAT too. Nothing of the Save is written, and the pages keep what they show.
bool WritesRemovedFile(HWND window) {
  const auto edited = [](EditedFiles files) {
    return [files](PageIndex page) {
      return PageTable()->pages[page].files >= files && PageShowsChanges(PageWindows[page]);
    };
  };
  const std::vector<PageIndex> pages = EditingPageOrder();
  for (auto [path, edits] :
       {std::pair{std::string_view(ConfigSysPath),
                  std::any_of(pages.begin(), pages.end(), edited(EditedFiles::kConfigSys))},
        std::pair{
            std::string_view(AutoexecPath),
            std::any_of(pages.begin(), pages.end(), edited(EditedFiles::kConfigSysAndAutoexec))}})
    if (edits && FileRemovedSinceLoad(path)) {
      ShowError(window, std::string(path) +
                            " no longer exists: another program removed or renamed it since it "
                            "was loaded. Nothing of this change was written.");
      return true;
    }
  return false;
}

/// Saves every page, then the User Settings page, as one change of the files; when that cannot be
/// written the pages keep what the user entered, so that a second Save can write it. A page that
/// refused a value or could not write keeps what it shows and is not reloaded, and the focus goes
/// to the first field refused. When a page did not write and the step wrote no file, there is
/// nothing to comment on: no comments dialog follows.
MRESULT SaveAll(HWND window, unsigned, MPARAM, MPARAM) {
  const unsigned long failuresBefore = FailureBoxCount();
  const HWND userPage = PageWindow(ids::user_page::kDialog);
  MPARAM keptPages = 0;
  // The field that the first refusal gave the focus to, and its page.
  HWND refusedField = nullptr;
  PageIndex refusedPage = 0;
  bool wrote = false;
  // A step in which a file changed while a question was open is run again on the files as they
  // are now.
  for (bool again = true; again;) {
    SaveStep step;
    if (WritesRemovedFile(window)) return 0;
    SaveRecord record;
    keptPages = 0;
    refusedField = nullptr;
    // The pages show defaults for a file that could not be read: a Save neither checks nor
    // writes them. A page that edits CONFIG.SYS only is left out when it could not be read; a
    // page that edits both files sorts them out itself. A page that the user told not to write
    // (its Save answers nonzero) is kept as it is too.
    for (PageIndex page : EditingPageOrder()) {
      if (PageTable()->pages[page].files == EditedFiles::kConfigSys && FileUnread(ConfigSysPath))
        continue;
      const unsigned long failures = FailureBoxCount();
      const HWND focusBefore = WinQueryFocus();
      const bool declined = record.Save(page) != 0;
      if (FailureBoxCount() == failures && !declined) continue;
      keptPages |= MPARAM{1} << page;
      // A refusal gives the focus to the field refused.
      HWND focus = WinQueryFocus();
      if (refusedField == nullptr && focus != focusBefore && focus != nullptr &&
          focus->parent == PageWindows[page]) {
        refusedField = focus;
        refusedPage = page;
      }
    }
    WinSendMsg(userPage, WM_COMMAND, MPFROM2SHORT(kSaveCommand, 0), 0);
    again = step.Stale();
    if (again) continue;
    record.Close();
    if (!step.End(window)) {
      NoteSave(false, DosGetDateTime());
      return 0;
    }
    record.Written();
    wrote = step.Wrote();
  }
  WinSendMsg(userPage, WM_COMMAND, MPFROM2SHORT(kRefreshCommand, 0), keptPages);
  if (refusedField != nullptr) ShowControl(window, refusedPage, refusedField);
  NoteSave(FailureBoxCount() == failuresBefore, DosGetDateTime());
  const WindowProc commentsDialog = State(window).parts->commentsDialog;
  if ((keptPages == 0 || wrote) && CommentsEnabled != 0 && commentsDialog != nullptr)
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
                   "and AUTOEXEC.BAT?",
                   DefaultAnswer::No))
    return 0;
  FileView view;
  NoteUnreadFiles(false);
  HoldTypingToCodePage(GetEntryValue(ConfigSysPath, "CODEPAGE=").value);
  for (PageIndex page : EditingPageOrder()) {
    ReloadPage(PageWindows[page]);
    WinEnableControl(PageWindows[page], kUndoButton, false);
  }
  NoteLoadErrors();
  NoteLoadedFiles();
  State(window).optimizedPages.clear();
  return 0;
}

/// Exit and the window's close button: a page that shows changes that are not saved keeps the
/// window open unless the user says to discard them.
MRESULT Close(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  const std::vector<PageIndex> pages = EditingPageOrder();
  bool changed = std::any_of(pages.begin(), pages.end(),
                             [](PageIndex page) { return PageShowsChanges(PageWindows[page]); });
  if (changed && !AskQuestion(window, "Exit", "Discard the changes that are not saved and exit?",
                              DefaultAnswer::No))
    return 0;
  return WinDefDlgProc(window, message, mp1, mp2);
}

MRESULT OptimizeTopPage(HWND window, unsigned, MPARAM, MPARAM) {
  HWND top = TopPage(window);
  for (PageIndex page : EditingPageOrder())
    if (top != nullptr && PageWindows[page] == top) Optimize(window, page);
  return 0;
}

MRESULT OptimizeAllPages(HWND window, unsigned, MPARAM, MPARAM) {
  for (PageIndex page : GlobalPageOrder()) Optimize(window, page);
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
  for (PageIndex page : EditingPageOrder())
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
    {WM_DESTROY, StorePosition},
};

}  // namespace

MRESULT MainDlgProc(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kMessages, window, message, mp1, mp2);
}

}  // namespace mw
