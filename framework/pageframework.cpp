/*
 * Routes messages and commands through tables searched from the top, and builds notebook pages:
 * load, attach, label, then snapshot for the later check for changes.
 */
#include "framework/pageframework.h"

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
  // The command id is the low 16 bits of mp1.
  int command = SHORT1FROMMP(mp1);
  for (const CommandEntry& entry : table)
    if (entry.command == command) return entry.handler(window, message, mp1, mp2);
  return 0;
}

MRESULT DoNothing(HWND, unsigned, MPARAM, MPARAM) {
  return 0;
}

MRESULT FreeState(HWND window, unsigned, MPARAM, MPARAM) {
  window->data.reset();
  return 0;
}

MRESULT KeepPage(HWND, unsigned, MPARAM, MPARAM) {
  return 1;
}

HWND CreatePage(HWND notebook, const PageInfo& page, unsigned long pageId) {
  if (page.proc == nullptr) return nullptr;
  HWND window = WinLoadDlg(notebook, notebook, page.proc, page.dialogId, nullptr);
  if (window == nullptr) return nullptr;
  if (!BookSetPageWindow(notebook, pageId, window)) {
    // The window exists by now, so a failed attach must destroy it before null is returned.
    WinDestroyWindow(window);
    return nullptr;
  }
  BookSetTabText(notebook, pageId, page.tabText);
  // WM_INITDLG has run during WinLoadDlg, so this records the loaded values; without it
  // PageShowsChanges would answer false until the next reload.
  RememberLoadedState(window);
  return window;
}

}  // namespace mw
