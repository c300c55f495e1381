#include "framework/pagechanges.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mw {
namespace {

/// What one control shows: its text, its list and its check state.
struct ShownControl {
  std::string text;
  std::vector<std::string> items;
  int check = 0;
  std::vector<ItemCheck> itemChecks;  ///< a check list's marks
  bool operator==(const ShownControl&) const = default;
};
using ShownPage = std::vector<ShownControl>;

/// What each page showed at its last Load.
std::unordered_map<HWND, ShownPage> LoadedStates;

ShownPage Shown(HWND page) {
  ShownPage shown;
  for (HWND control : page->controls) {
    switch (control->kind) {
      case WindowClass::Entry:
      case WindowClass::Combo:
      case WindowClass::Check:
      case WindowClass::Radio:
        shown.push_back({control->text, control->items, control->check, {}});
        break;
      case WindowClass::CheckList: {
        std::vector<ItemCheck> checks;
        checks.reserve(control->itemStates.size());
        for (const ListItemState& state : control->itemStates) checks.push_back(state.check);
        shown.push_back({{}, control->items, 0, std::move(checks)});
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

}  // namespace mw
