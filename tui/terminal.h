// The terminal front end as the entry point sees it: no terminal library in this header.
#pragma once

#include <ostream>

#include "app/startup.h"

namespace mw {

/// Whether standard input and output are a terminal to run the notebook in.
bool HasTerminal();

/// Runs the program in the terminal and returns its exit status: 0, or 128 plus the signal that
/// ended it (a closed terminal, SIGTERM).
int RunTerminal(const StartOptions& options, std::ostream& errors);

}  // namespace mw
