// The terminal front end as the entry point sees it: no terminal library in this header.
#pragma once

#include <ostream>

#include "app/startup.h"

namespace mw {

/// Runs the program in the terminal and returns its exit status: 0, or 128 plus the signal that
/// ended it (a closed terminal, SIGTERM). The entry of the terminal program (app/frontends.h).
int RunTerminal(const StartOptions& options, std::ostream& errors);

}  // namespace mw
