#include "framework/pagechanges.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/pageframework.h"
#include "framework/settings.h"

namespace mw {
namespace {

/// What one control shows: its text, its list and its check state (for a check list, whether its
/// items were edited).
struct ShownControl {
  std::string text;
  std::vector<std::string> items;
  int check = 0;
  bool operator==(const ShownControl&) const = default;
};
using ShownPage = std::vector<ShownControl>;

/// What each page showed at its last Load.
std::unordered_map<HWND, ShownPage> LoadedStates;
/// "HH:MM" of the last complete Save while no page changed since; empty otherwise.
std::string SavedAt;

ShownPage Shown(HWND page) {
  ShownPage shown;
  for (HWND control : page->controls) {
    switch (control->kind) {
      case WindowClass::Entry:
      case WindowClass::Combo:
      case WindowClass::Check:
      case WindowClass::Radio:
        shown.push_back({control->text, control->items, control->check});
        break;
      case WindowClass::CheckList: {
        // A check list tells itself whether it shows what was loaded: it may hold many lines.
        CheckListItems* items = WinQueryCheckListItems(control);
        shown.push_back({{}, {}, items != nullptr && items->Edited() ? 1 : 0});
        break;
      }
      default:
        break;
    }
  }
  return shown;
}

}  // namespace

void ReloadPage(HWND page) {
  if (!WinIsWindow(page)) return;
  WinSendMsg(page, WM_INITDLG, 0, 0);
  RememberLoadedState(page);
}

void RememberLoadedState(HWND page) {
  if (WinIsWindow(page)) LoadedStates[page] = Shown(page);
}

bool PageShowsChanges(HWND page) {
  if (!WinIsWindow(page)) return false;
  auto loaded = LoadedStates.find(page);
  return loaded != LoadedStates.end() && loaded->second != Shown(page);
}

void NoteSave(bool complete, const DateTime& time) {
  char shown[8] = "";
  if (complete) std::snprintf(shown, sizeof shown, "%02d:%02d", time.hour % 100, time.minute % 100);
  SavedAt = shown;
}

WorkState PagesWorkState() {
  WorkState state;
  const std::vector<PageIndex> global = GlobalPageOrder();
  for (std::size_t page = 0; page < kPageCount; ++page)
    if (std::find(global.begin(), global.end(), page) != global.end() &&
        PageShowsChanges(PageWindows[page]))
      state.unsavedPages.push_back(PageWindows[page]);
  if (!state.unsavedPages.empty()) SavedAt.clear();
  state.savedAt = SavedAt;
  return state;
}

}  // namespace mw
