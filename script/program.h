// The headless program: the whole command line, with the script runner as the front end of a
// --script run.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

#include "app/program.h"

namespace mw {

/// Runs the program's interactive phase from `script` with the script runner.
int RunScript(const StartOptions& options, std::istream& script, std::ostream& events,
              std::ostream& errors, const ProgramWindows& windows);

/// Runs the program for the arguments after its name, with the script runner when --script is
/// given and with `desktop` otherwise, and returns the exit status.
int MarrowindMain(std::span<const std::string> arguments, const std::string& programFolder,
                  std::istream& input, std::ostream& output, std::ostream& errors,
                  const FrontEndRunner& desktop, const ProgramWindows& windows = ProgramParts);

}  // namespace mw
