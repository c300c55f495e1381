/*
 * Keeps the program's windows in one process-wide registry and passes changes on to the front end.
 * A handle is the address of a registered window, and functions look it up before they follow it,
 * so null or destroyed handles are mostly ignored or answered with a default. Setters store the
 * new state first and then notify the front end, while messages are direct calls of the window's
 * procedure. WinInitialize has to come before dialogs are loaded or run and before message boxes
 * or screen queries. WinTerminate destroys windows in an orderly way; WinAbandon just drops them.
 */
#include "windows/window.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>
#include <utility>

#include "windows/frontend.h"

namespace mw {
namespace {

struct WindowSystem {
  FrontEnd* frontEnd = nullptr;
  DialogLookup dialogs = nullptr;
  // Owns the windows; the other handles in this struct, and those in parent, owner, controls and
  // pages, are plain pointers that own nothing.
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> creationOrder;
  std::vector<HWND> notebooks;  ///< the windows that can hold pages
  // Starts at 1 because 0 stands for no page and for a failed insert. The counter is shared, so
  // ids differ between notebooks too.
  unsigned long nextPageId = 1;
  // Not cleared when the window is destroyed; WinQueryFocus checks it on reading.
  HWND focus = nullptr;
  WorkStateSource workStateSource = nullptr;
  WorkState workState;
};

WindowSystem& System() {
  static WindowSystem system;
  return system;
}

// Does nothing without a front end, so state can also be changed before WinInitialize or after
// WinAbandon.
void Changed(HWND window) {
  if (System().frontEnd != nullptr) System().frontEnd->WindowChanged(window);
}

HWND NewWindow(WindowClass kind) {
  auto window = std::make_unique<Window>();
  window->kind = kind;
  // Taken before ownership moves into the map. The window stays at this address when the map
  // rehashes, as the map holds only the pointer to it.
  HWND handle = window.get();
  System().windows.emplace(handle, std::move(window));
  System().creationOrder.push_back(handle);
  if (kind == WindowClass::Notebook) System().notebooks.push_back(handle);
  return handle;
}

/// Removes `window`, which a list holds once, from it.
void Forget(std::vector<HWND>& list, HWND window) {
  if (auto found = std::find(list.begin(), list.end(), window); found != list.end())
    list.erase(found);
}

// The result points into the notebook's page vector, so it must not be kept across BookInsertPage.
NotebookPage* FindPage(HWND notebook, unsigned long page) {
  if (!WinIsWindow(notebook)) return nullptr;
  auto found = std::find_if(notebook->pages.begin(), notebook->pages.end(),
                            [page](const NotebookPage& p) { return p.id == page; });
  return found == notebook->pages.end() ? nullptr : &*found;
}

bool IsCombo(HWND window) {
  return WinIsWindow(window) && window->kind == WindowClass::Combo;
}

bool IsCheckList(HWND window) {
  return WinIsWindow(window) && window->kind == WindowClass::CheckList;
}

bool IsList(HWND window) {
  return IsCombo(window) || IsCheckList(window);
}

}  // namespace

// Keeps only the address of the front end, which must therefore live until WinTerminate or
// WinAbandon clears it.
void WinInitialize(FrontEnd& frontEnd, DialogLookup dialogs) {
  System().frontEnd = &frontEnd;
  System().dialogs = dialogs;
}

void WinSetWorkStateSource(WorkStateSource source) {
  System().workStateSource = source;
}

void WinUpdateWorkState() {
  WindowSystem& system = System();
  if (system.workStateSource == nullptr || system.frontEnd == nullptr) return;
  WorkState state = system.workStateSource();
  if (state == system.workState) return;
  // Stored before the front end is told, so WinQueryWorkState already answers with the new state
  // during that call, and a nested update that finds the same state stops at the comparison.
  system.workState = std::move(state);
  system.frontEnd->WorkStateChanged(system.workState);
}

const WorkState& WinQueryWorkState() {
  return System().workState;
}

void WinTerminate() {
  // Dialogs go first, then whatever is left; each window hears WM_DESTROY once.
  while (!System().creationOrder.empty()) WinDestroyWindow(System().creationOrder.front());
  System().frontEnd = nullptr;
  System().dialogs = nullptr;
  System().workStateSource = nullptr;
  System().workState = {};
}

// Frees the windows without sending WM_DESTROY or calling WindowDestroyed, so neither window
// procedures nor the front end take part.
void WinAbandon() {
  System().windows.clear();
  System().creationOrder.clear();
  System().notebooks.clear();
  System().frontEnd = nullptr;
  System().dialogs = nullptr;
  System().workStateSource = nullptr;
  System().workState = {};
}

FrontEnd& CurrentFrontEnd() {
  assert(System().frontEnd != nullptr && "the window layer is not initialised");
  return *System().frontEnd;
}

// Compares the handle as a mere address and does not follow it, so it can be asked about a window
// that has been destroyed.
bool WinIsWindow(HWND window) {
  return window != nullptr && System().windows.contains(window);
}

HWND WinLoadDlg(HWND parent, HWND owner, WindowProc proc, int dialogId, const void* createParams) {
  const DialogTemplate* dialogTemplate =
      System().dialogs != nullptr ? System().dialogs(dialogId) : nullptr;
  if (dialogTemplate == nullptr) return nullptr;
  HWND dialog = NewWindow(WindowClass::Dialog);
  dialog->id = dialogTemplate->id;
  dialog->text = dialogTemplate->title;
  dialog->rect = dialogTemplate->rect;
  dialog->style = dialogTemplate->style;
  dialog->font = dialogTemplate->font;
  dialog->parent = parent;
  dialog->owner = owner;
  dialog->proc = proc;
  // Only the pointer is kept, so the template must outlive the dialog.
  dialog->dialogTemplate = dialogTemplate;
  for (const ControlTemplate& control : dialogTemplate->controls) {
    // Controls get no procedure: a message sent to one answers 0, and what happens to it is
    // reported to the dialog instead.
    HWND window = NewWindow(control.kind);
    window->id = control.id;
    window->text = control.text;
    window->rect = control.rect;
    window->style = control.style;
    window->font = control.font;
    window->enabled = (control.style & WS_DISABLED) == 0;
    window->parent = dialog;
    window->owner = dialog;
    dialog->controls.push_back(window);
  }
  // The front end learns of the dialog before WM_INITDLG, so that changes made by its handler
  // concern a dialog it already knows.
  CurrentFrontEnd().DialogCreated(dialog);
  WinSendMsg(dialog, WM_INITDLG, 0, reinterpret_cast<MPARAM>(createParams));
  return dialog;
}

MRESULT WinProcessDlg(HWND dialog) {
  if (!WinIsWindow(dialog)) return DID_ERROR;
  dialog->modal = true;
  dialog->dismissed = false;
  CurrentFrontEnd().RunModal(dialog);
  dialog->modal = false;
  // Read from the window after the run, so the dialog must still exist. WinDismissDlg only marks
  // it, and WinDlgBox destroys it after taking the result.
  return dialog->result;
}

MRESULT WinDlgBox(HWND parent, HWND owner, WindowProc proc, int dialogId,
                  const void* createParams) {
  HWND dialog = WinLoadDlg(parent, owner, proc, dialogId, createParams);
  if (dialog == nullptr) return DID_ERROR;
  MRESULT result = WinProcessDlg(dialog);
  WinDestroyWindow(dialog);
  return result;
}

// Marks the dialog and stores the result before notifying, so the front end finds both when it
// hears of the change. The window itself stays.
bool WinDismissDlg(HWND dialog, MRESULT result) {
  if (!WinIsWindow(dialog)) return false;
  dialog->dismissed = true;
  dialog->result = result;
  Changed(dialog);
  return true;
}

MRESULT WinDefDlgProc(HWND window, unsigned message, MPARAM, MPARAM) {
  if (message == WM_CLOSE) WinDismissDlg(window, DID_CANCEL);
  return 0;
}

MRESULT WinSendMsg(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  if (!WinIsWindow(window) || window->proc == nullptr) return 0;
  // Runs before the call returns. The procedure may destroy windows, so a caller should check a
  // handle again before following it.
  return window->proc(window, message, mp1, mp2);
}

// The window has no parent, so it does not go with a dialog; it lives until WinDestroyWindow or
// the end of the window layer.
HWND WinCreatePlatformWindow(WindowClass kind, WindowProc proc) {
  HWND window = NewWindow(kind);
  window->proc = proc;
  return window;
}

void WinDestroyWindow(HWND window) {
  if (!WinIsWindow(window)) return;
  // A window hears WM_DESTROY while its controls are still there to be read; the pages of a
  // notebook and the controls of a dialog go after it.
  WinSendMsg(window, WM_DESTROY, 0, 0);
  // Destroying a page's window sets page.window to null in this same vector through the loop
  // below, but the vector keeps its size, so the iteration stays valid.
  for (NotebookPage& page : window->pages) WinDestroyWindow(page.window);
  // A copy, because each destroyed control removes itself from window->controls, which would upset
  // a loop over the original.
  std::vector<HWND> controls = window->controls;
  for (HWND control : controls) WinDestroyWindow(control);
  if (System().frontEnd != nullptr) System().frontEnd->WindowDestroyed(window);
  // Windows mostly go in the order they were made: each is looked for from the front.
  Forget(System().creationOrder, window);
  // The parent may have been destroyed earlier, so it is checked before its list is touched.
  if (WinIsWindow(window->parent)) Forget(window->parent->controls, window);
  if (window->kind == WindowClass::Notebook) Forget(System().notebooks, window);
  // Pages refer to windows without owning them; clearing the reference keeps BookQueryPageWindow
  // from returning a dead handle.
  for (HWND notebook : System().notebooks)
    for (NotebookPage& page : notebook->pages)
      if (page.window == window) page.window = nullptr;
  // Comes last, since it frees the window that the lines above still read.
  System().windows.erase(window);
}

// Returns the first match in template order. Labels may share kNoId, so that id does not single
// one out. The null for an unknown id can be passed on to functions such as WinSetWindowText,
// which ignore it.
HWND WinWindowFromID(HWND dialog, int id) {
  if (!WinIsWindow(dialog)) return nullptr;
  for (HWND control : dialog->controls)
    if (control->id == id) return control;
  return nullptr;
}

int WinQueryWindowId(HWND window) {
  return WinIsWindow(window) ? window->id : kNoId;
}

void WinSetWindowText(HWND window, std::string_view text) {
  if (!WinIsWindow(window)) return;
  window->text = text;
  Changed(window);
}

std::string WinQueryWindowText(HWND window) {
  return WinIsWindow(window) ? window->text : std::string();
}

void WinSetDlgItemText(HWND dialog, int id, std::string_view text) {
  WinSetWindowText(WinWindowFromID(dialog, id), text);
}

std::string WinQueryDlgItemText(HWND dialog, int id) {
  return WinQueryWindowText(WinWindowFromID(dialog, id));
}

// Applies to later input only; text already in the control is not cut.
void WinSetTextLimit(HWND dialog, int id, std::size_t limit) {
  HWND control = WinWindowFromID(dialog, id);
  if (control == nullptr) return;
  control->textLimit = limit;
  Changed(control);
}

void WinSetTypedCharacters(HWND dialog, int id, std::string_view characters) {
  if (HWND control = WinWindowFromID(dialog, id)) control->typedCharacters = characters;
}

void WinEnableWindow(HWND window, bool enable) {
  if (!WinIsWindow(window)) return;
  window->enabled = enable;
  Changed(window);
}

bool WinIsWindowEnabled(HWND window) {
  return WinIsWindow(window) && window->enabled;
}

void WinEnableControl(HWND dialog, int id, bool enable) {
  WinEnableWindow(WinWindowFromID(dialog, id), enable);
}

// Sets the state without sending WM_CONTROL, so a handler can call it without setting itself off;
// ClickControl sends the message for the user's clicks.
void WinCheckButton(HWND dialog, int id, int state) {
  HWND control = WinWindowFromID(dialog, id);
  if (control == nullptr) return;
  control->check = state;
  Changed(control);
}

int WinQueryButtonCheckstate(HWND dialog, int id) {
  HWND control = WinWindowFromID(dialog, id);
  return control != nullptr ? control->check : 0;
}

void WinSetFocus(HWND window) {
  if (!WinIsWindow(window)) return;
  System().focus = window;
  Changed(window);
  if (System().frontEnd != nullptr) System().frontEnd->FocusSet(window);
}

HWND WinQueryFocus() {
  return WinIsWindow(System().focus) ? System().focus : nullptr;
}

int WinInsertLboxItem(HWND list, int index, std::string_view text) {
  if (!IsCombo(list)) return LIT_NONE;
  auto& items = list->items;
  std::size_t at = index < 0 || static_cast<std::size_t>(index) > items.size()
                       ? items.size()
                       : static_cast<std::size_t>(index);
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::string(text));
  // Keeps the same item selected: with item 1 selected, an insert at 1 moves the selection to 2.
  // No selection is -1, which is below any position and stays.
  if (list->selection >= static_cast<int>(at)) ++list->selection;
  Changed(list);
  return static_cast<int>(at);
}

void WinDeleteLboxItem(HWND list, int index) {
  if (!IsCombo(list) || index < 0 || index >= WinQueryLboxCount(list)) return;
  list->items.erase(list->items.begin() + index);
  // With item 2 selected, deleting item 0 leaves selection 1. Deleting the selected item clears
  // the selection but leaves the text in the entry part.
  if (list->selection == index)
    list->selection = LIT_NONE;
  else if (list->selection > index)
    --list->selection;
  Changed(list);
}

void WinDeleteAllLboxItems(HWND list) {
  if (!IsCombo(list)) return;
  list->items.clear();
  list->selection = LIT_NONE;
  Changed(list);
}

int WinQueryLboxCount(HWND list) {
  if (IsCheckList(list)) return list->checkItems != nullptr ? list->checkItems->Count() : 0;
  return IsCombo(list) ? static_cast<int>(list->items.size()) : 0;
}

std::string WinQueryLboxItemText(HWND list, int index) {
  if (!IsList(list) || index < 0 || index >= WinQueryLboxCount(list)) return {};
  // A check list without items has count 0, so the range check above has already returned and
  // checkItems is not null here.
  if (IsCheckList(list)) return list->checkItems->Text(index);
  return list->items[static_cast<std::size_t>(index)];
}

int WinQueryLboxSelectedItem(HWND list) {
  return IsList(list) ? list->selection : LIT_NONE;
}

void WinSelectLboxItem(HWND list, int index) {
  if (!IsList(list)) return;
  // Any index out of range, not just LIT_NONE, clears the selection; a combo box then keeps its
  // entry text.
  if (index < 0 || index >= WinQueryLboxCount(list)) {
    list->selection = LIT_NONE;
  } else {
    list->selection = index;
    if (IsCombo(list)) list->text = list->items[static_cast<std::size_t>(index)];
  }
  Changed(list);
}

void WinSetCheckListItems(HWND list, std::unique_ptr<CheckListItems> items) {
  if (!IsCheckList(list)) return;
  // Frees the previous items, so pointers from WinQueryCheckListItems end here. The call below
  // then drops a selection beyond the new count.
  list->checkItems = std::move(items);
  WinInvalidateCheckList(list);
}

CheckListItems* WinQueryCheckListItems(HWND list) {
  return IsCheckList(list) ? list->checkItems.get() : nullptr;
}

void WinInvalidateCheckList(HWND list) {
  if (!IsCheckList(list)) return;
  if (list->selection >= WinQueryLboxCount(list)) list->selection = LIT_NONE;
  Changed(list);
}

ListItemState WinQueryCheckListItem(HWND list, int index) {
  if (!IsCheckList(list) || index < 0 || index >= WinQueryLboxCount(list)) return {};
  return list->checkItems->State(index);
}

unsigned long BookInsertPage(HWND notebook, unsigned long afterPage, PageOrder order) {
  if (!WinIsWindow(notebook) || notebook->kind != WindowClass::Notebook) return 0;
  auto& pages = notebook->pages;
  auto at = pages.end();
  if (order == PageOrder::First) {
    at = pages.begin();
  } else if (order == PageOrder::Next) {
    at = std::find_if(pages.begin(), pages.end(),
                      [afterPage](const NotebookPage& p) { return p.id == afterPage; });
    if (at == pages.end()) return 0;
    // Insertion puts the page before `at`, so one step further places it right behind `afterPage`.
    ++at;
  }
  unsigned long id = System().nextPageId++;
  pages.insert(at, NotebookPage{id, {}, nullptr});
  // The first page inserted becomes the top page, and stays so when others are put before it. It
  // has no window yet; BookSetPageWindow sends the WM_SHOW once one is attached.
  if (notebook->topPage == 0) notebook->topPage = id;
  Changed(notebook);
  return id;
}

bool BookSetPageWindow(HWND notebook, unsigned long page, HWND window) {
  NotebookPage* found = FindPage(notebook, page);
  if (found == nullptr || !WinIsWindow(window)) return false;
  found->window = window;
  Changed(notebook);
  if (notebook->topPage == page) WinSendMsg(window, WM_SHOW, 1, 0);
  return true;
}

bool BookSetTabText(HWND notebook, unsigned long page, std::string_view text) {
  NotebookPage* found = FindPage(notebook, page);
  if (found == nullptr) return false;
  found->tabText = text;
  Changed(notebook);
  return true;
}

unsigned long BookQueryTopPage(HWND notebook) {
  return WinIsWindow(notebook) ? notebook->topPage : 0;
}

HWND BookQueryPageWindow(HWND notebook, unsigned long page) {
  NotebookPage* found = FindPage(notebook, page);
  return found != nullptr ? found->window : nullptr;
}

bool BookTurnToPage(HWND notebook, unsigned long page) {
  NotebookPage* found = FindPage(notebook, page);
  if (found == nullptr) return false;
  const bool turned = notebook->topPage != page;
  notebook->topPage = page;
  Changed(notebook);
  // Turning to the page already on top still notifies the front end but sends no WM_SHOW. A page
  // without a window is fine, as a message to null goes nowhere.
  if (turned) WinSendMsg(found->window, WM_SHOW, 1, 0);
  return true;
}

void BookSetColors(HWND notebook, int colorIndex) {
  if (!WinIsWindow(notebook)) return;
  notebook->colorIndex = colorIndex;
  Changed(notebook);
}

void BookSetTabDimensions(HWND notebook, int width, int height) {
  if (!WinIsWindow(notebook)) return;
  notebook->tabWidth = width;
  notebook->tabHeight = height;
  Changed(notebook);
}

// The parent and the id are not used; only owner, title, text and style reach the front end.
unsigned WinMessageBox(HWND, HWND owner, std::string_view text, std::string_view title, int,
                       unsigned style) {
  return CurrentFrontEnd().MessageBox(MessageBoxRequest{owner, title, text, style});
}

int WinQuerySysValue(int index) {
  switch (index) {
    case SV_CXSCREEN:
      return CurrentFrontEnd().ScreenWidth();
    case SV_CYSCREEN:
      return CurrentFrontEnd().ScreenHeight();
    default:
      return 0;
  }
}

Rect WinQueryWindowRect(HWND window) {
  return WinIsWindow(window) ? window->rect : Rect{};
}

void WinMoveWindow(HWND window, int x, int y) {
  if (!WinIsWindow(window)) return;
  window->rect.x = x;
  window->rect.y = y;
  Changed(window);
}

void WinAddSwitchEntry(HWND window, std::string_view title, int iconId) {
  // Passes on at most the first 63 bytes of the title; a shorter one goes through whole.
  CurrentFrontEnd().SetSwitchEntry(window, title.substr(0, 63), iconId);
}

}  // namespace mw
