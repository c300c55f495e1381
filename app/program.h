// The whole program for one command line: options, the platform's settings, the front end.
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>

#include "app/frontends.h"
#include "app/options.h"
#include "app/startup.h"

namespace mw {

/// Runs the program's interactive phase from a script (`script`, whose answers at its head are
/// read first), reporting its events on `events`; returns the exit status.
using ScriptFrontEndRunner =
    std::function<int(const StartOptions& options, std::istream& script, std::ostream& events,
                      std::ostream& errors, const ProgramWindows& windows)>;

/// Runs the program for the arguments after its name, with `script` when --script is given and
/// with `desktop` otherwise, and returns the exit status. A program without a script front end
/// (an empty `script`) refuses --script.
int RunCommandLine(std::span<const std::string> arguments, const std::string& programFolder,
                   std::istream& input, std::ostream& output, std::ostream& errors,
                   const FrontEndRunner& desktop, const ScriptFrontEndRunner& script,
                   const ProgramWindows& windows = ProgramParts);

}  // namespace mw
