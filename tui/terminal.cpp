#include "tui/terminal.h"

#include <final/final.h>

#include "app/frontends.h"
#include "tui/cursorkeeper.h"
#include "tui/terminalfrontend.h"

namespace mw {
namespace {

/// The library's application, whose output keeps the terminal's cursor as the user has it.
class TerminalApplication final : public finalcut::FApplication {
 public:
  using FApplication::FApplication;

  void initTerminal() override {
    FApplication::initTerminal();
    // The library has taken the terminal and not yet set the cursor, which it does next.
    tui::KeepTerminalCursor();
  }
};

}  // namespace

int RunTerminal(const StartOptions& options, std::ostream& errors) {
  if (!HasTerminal()) {
    errors << "marrowind: standard input and output are not a terminal to run in\n";
    return 1;
  }
  // The library reads no options of its own: the program's were parsed already.
  static char name[] = "marrowind";
  static char* argv[] = {name, nullptr};
  // The terminal keeps its own colours: the library would rewrite its palette.
  finalcut::FStartOptions::getInstance().color_change = false;
  TerminalApplication application(1, argv);
  tui::TerminalFrontEnd frontEnd(application);
  try {
    return RunMarrowind(options, frontEnd);
  } catch (const tui::TerminalEnded& ended) {
    return 128 + ended.signal;
  }
}

}  // namespace mw
