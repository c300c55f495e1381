// The desktop front end as the entry point sees it: no Qt in this header.
#pragma once

#include <ostream>

#include "app/startup.h"

namespace mw {

/// Runs the program on the Qt desktop front end and returns its exit status; without a display
/// it says so on `errors` and returns 1. The entry of the desktop program (app/frontends.h).
int RunDesktop(const StartOptions& options, std::ostream& errors);

}  // namespace mw
