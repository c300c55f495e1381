/*
 * Routes a window's messages and commands through tables of handlers, and keeps the table of pages
 * by which the program orders, finds and creates its page windows. A message goes to
 * DispatchMessage, and a table entry may lead on to DispatchCommand, which picks by command
 * number. The page table is shared state that SetPageTable must set before ShowPageHelp can show a
 * panel. A page's row there is also its index in PageWindows.
 */
#include "framework/pageframework.h"

#include <algorithm>

#include "framework/pagechanges.h"

namespace mw {

MRESULT DispatchMessage(std::span<const MessageEntry> table, HWND window, unsigned message,
                        MPARAM mp1, MPARAM mp2) {
  for (const MessageEntry& entry : table)
    if (entry.message == message) return entry.handler(window, message, mp1, mp2);
  return WinDefDlgProc(window, message, mp1, mp2);
}

MRESULT DispatchCommand(std::span<const CommandEntry> table, HWND window, unsigned message,
                        MPARAM mp1, MPARAM mp2) {
  int command = SHORT1FROMMP(mp1);
  for (const CommandEntry& entry : table)
    if (entry.command == command) return entry.handler(window, message, mp1, mp2);
  // A command that the table lacks is answered 0 here and does not reach WinDefDlgProc.
  return 0;
}

MRESULT DoNothing(HWND, unsigned, MPARAM, MPARAM) {
  return 0;
}

MRESULT FreeState(HWND window, unsigned, MPARAM, MPARAM) {
  // From here on StatementsOf finds no state in the window and answers null.
  window->data.reset();
  return 0;
}

MRESULT KeepPage(HWND, unsigned, MPARAM, MPARAM) {
  return 1;
}

namespace {

const ProgramWindows* pageTable = nullptr;

/// The pages of `windows` that `reached` picks, in save order.
std::vector<PageIndex> PagesInSaveOrder(const ProgramWindows* windows,
                                        bool (*reached)(const PageInfo& page)) {
  std::vector<PageIndex> pages;
  if (windows == nullptr) return pages;
  // Save orders 2, 0, 1, 2 give pages 2, 0, 3: page 1 is left out, and the index settles the tie,
  // as std::sort alone keeps no order among equals.
  for (PageIndex page = 0; page < windows->pages.size(); ++page)
    if (windows->pages[page].saveOrder > 0 && reached(windows->pages[page])) pages.push_back(page);
  // Pages of one save order stay in the order of the table.
  std::sort(pages.begin(), pages.end(), [windows](PageIndex a, PageIndex b) {
    const int orderA = windows->pages[a].saveOrder, orderB = windows->pages[b].saveOrder;
    return orderA != orderB ? orderA < orderB : a < b;
  });
  return pages;
}

}  // namespace

void SetPageTable(const ProgramWindows* windows) {
  pageTable = windows;
}

const ProgramWindows* PageTable() {
  return pageTable;
}

std::vector<PageIndex> EditingPageOrder(const ProgramWindows* windows) {
  return PagesInSaveOrder(windows, [](const PageInfo&) { return true; });
}

std::vector<PageIndex> GlobalPageOrder(const ProgramWindows* windows) {
  return PagesInSaveOrder(windows, [](const PageInfo& page) { return page.global; });
}

PageIndex PageRow(int dialog, const ProgramWindows* windows) {
  if (windows == nullptr) return 0;
  PageIndex row = 0;
  while (row < windows->pages.size() && windows->pages[row].dialog->id != dialog) ++row;
  // When no dialog matches, this is the number of pages, so check it before indexing.
  return row;
}

HWND PageWindow(int dialog) {
  const PageIndex row = PageRow(dialog);
  return row < PageWindows.size() ? PageWindows[row] : nullptr;
}

MRESULT ShowPageHelp(HWND page, unsigned, MPARAM, MPARAM) {
  if (pageTable == nullptr) return 0;
  for (PageIndex index = 0; index < PageWindows.size(); ++index)
    if (PageWindows[index] == page) ShowHelpPanel(HelpInstance, pageTable->pages[index].helpPanel);
  return 0;
}

HWND CreatePage(HWND notebook, const PageInfo& page, unsigned long pageId) {
  if (page.proc == nullptr) return nullptr;
  HWND window = WinLoadDlg(notebook, notebook, page.proc, page.dialog->id, nullptr);
  if (window == nullptr) return nullptr;
  if (!BookSetPageWindow(notebook, pageId, window)) {
    // The notebook did not take the window, so it is destroyed here and the caller gets null.
    WinDestroyWindow(window);
    return nullptr;
  }
  BookSetTabText(notebook, pageId, page.tabText);
  // Without this first record PageShowsChanges would answer false whatever the user edits.
  RememberLoadedState(window);
  return window;
}

}  // namespace mw
