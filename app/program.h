// The whole program for one command line: options, the platform's settings, the front end.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/startup.h"
#include "platform/system.h"

namespace mw {

/// What the command line asks for.
struct CommandLine {
  StartOptions start;
  std::optional<std::string> script;  ///< a script file, "-" for standard input
  bool showHelp = false;
  bool showVersion = false;
  int bootDrive = 3;
  std::vector<std::pair<char, std::string>> drives;
  std::optional<std::uint32_t> memory;  ///< none: the host's
  bool memoryUnknown = false;           ///< the memory size cannot be had
  std::optional<DateTime> now;
};

/// Parses the arguments after the program's name; the error message when they are not valid.
std::variant<CommandLine, std::string> ParseCommandLine(std::span<const std::string> arguments);

/// Runs the program with the desktop front end; returns the exit status.
using DesktopRunner = std::function<int(const StartOptions& options, std::ostream& errors)>;

/// Runs the program for the arguments after its name, with the script runner when --script is
/// given and with `desktop` otherwise, and returns the exit status.
int MarrowindMain(std::span<const std::string> arguments, const std::string& programFolder,
                  std::istream& input, std::ostream& output, std::ostream& errors,
                  const DesktopRunner& desktop, const ProgramWindows& windows = ProgramParts);

}  // namespace mw
