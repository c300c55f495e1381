/*
 * Keeps a help library behind a window and shows its panels through the front end. Creating an
 * instance reads the whole library file into the window's data; the first display request parses
 * it into panels, which later requests reuse. The associated window's id names the panel that
 * other panels link to, so association must come before a display for that link to appear.
 */
#include "windows/help.h"

#include <charconv>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "os/filesystem.h"

namespace mw {
namespace {

struct HelpLibrary : WindowData {
  HelpInit init;
  std::string text;  ///< the library as it was read when the instance was created
  /// Its panels, read from the text when the first panel is shown: a run that shows none pays
  /// nothing for them.
  std::optional<std::vector<HelpPanel>> panels;
  HWND associated = nullptr;
};

// The cast is unchecked: callers must pass a window whose data WinCreateHelpInstance has set.
HelpLibrary* Library(HWND help) {
  return static_cast<HelpLibrary*>(help->data.get());
}

const HelpPanel* Find(HelpLibrary& library, int number) {
  if (!library.panels) library.panels = ParseHelpLibrary(library.text);
  for (const HelpPanel& panel : *library.panels)
    if (panel.number == number) return &panel;
  return nullptr;
}

MRESULT HelpProc(HWND help, unsigned message, MPARAM mp1, MPARAM mp2) {
  if (message != HM_DISPLAY_HELP || mp2 != HM_RESOURCEID) return 0;
  HelpLibrary* library = Library(help);
  int number = SHORT1FROMMP(mp1);
  const HelpPanel* shown = Find(*library, number);
  // Answers 1 when the library has no such panel; 0 covers both a shown panel and an ignored
  // message.
  if (shown == nullptr) return 1;
  // Works on a copy, so that the link added below does not pile up in the stored panel with each
  // display.
  HelpPanel panel = *shown;
  int home = WinIsWindow(library->associated) ? library->associated->id : kNoId;
  if (const HelpPanel* main = Find(*library, home); main != nullptr && home != number)
    panel.links.push_back(*main);
  CurrentFrontEnd().ShowHelp(library->init.windowTitle, panel);
  return 0;
}

}  // namespace

std::vector<HelpPanel> ParseHelpLibrary(std::string_view text) {
  std::vector<HelpPanel> panels;
  std::istringstream lines{std::string(text)};
  std::string line;
  constexpr std::string_view kPanel = ".panel ";
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(".*")) continue;
    if (line.starts_with(kPanel)) {
      HelpPanel panel;
      const char* first = line.data() + kPanel.size();
      const char* last = line.data() + line.size();
      // ".panel 12 Main window" gives number 12 and leaves `end` at the space, which is dropped to
      // make the title "Main window".
      auto [end, error] = std::from_chars(first, last, panel.number);
      if (error != std::errc()) continue;
      panel.title = std::string(end, last);
      if (!panel.title.empty() && panel.title.front() == ' ') panel.title.erase(0, 1);
      // Lines before the first panel belong to none and are dropped.
      panels.push_back(std::move(panel));
    } else if (!panels.empty()) {
      panels.back().text += line;
      panels.back().text += '\n';
    }
  }
  for (HelpPanel& panel : panels)
    while (!panel.text.empty() && (panel.text.back() == '\n')) panel.text.pop_back();
  return panels;
}

HWND WinCreateHelpInstance(const HelpInit& init) {
  std::string text;
  // Read before the window is created, so a failed read leaves no window behind.
  if (ReadWholeFile(init.libraryPath, text) != 0) return nullptr;
  auto library = std::make_unique<HelpLibrary>();
  library->init = init;
  library->text = std::move(text);
  HWND help = WinCreatePlatformWindow(WindowClass::Help, HelpProc);
  help->data = std::move(library);
  return help;
}

bool WinAssociateHelpInstance(HWND help, HWND window) {
  if (!WinIsWindow(help) || help->kind != WindowClass::Help) return false;
  Library(help)->associated = window;
  return true;
}

bool WinDestroyHelpInstance(HWND help) {
  if (!WinIsWindow(help) || help->kind != WindowClass::Help) return false;
  WinDestroyWindow(help);
  return true;
}

}  // namespace mw
