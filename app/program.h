// The whole program for one command line: options, the platform's settings, the front end.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

#include "app/frontends.h"
#include "app/options.h"
#include "app/startup.h"

namespace mw {

/// Runs the program for the arguments after its name, with the script runner when --script is
/// given and with `desktop` otherwise, and returns the exit status.
int MarrowindMain(std::span<const std::string> arguments, const std::string& programFolder,
                  std::istream& input, std::ostream& output, std::ostream& errors,
                  const FrontEndRunner& desktop, const ProgramWindows& windows = ProgramParts);

}  // namespace mw
