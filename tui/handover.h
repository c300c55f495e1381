// Handing the terminal over to another program, such as the user's editor.
#pragma once

#include <string>
#include <vector>

namespace mw::tui {

/// Gives the terminal to `command` (a program and its arguments, started without a shell) until
/// it ends, then takes the terminal back and redraws the screen; returns the program's exit
/// status, or -1 when it could not be started.
int RunInTerminal(const std::vector<std::string>& command);

}  // namespace mw::tui
