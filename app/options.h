// The command line: one table of the options, from which the parser, --help and the manual page
// all come.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/startup.h"
#include "os/system.h"

namespace mw {

/// What the command line asks for.
struct CommandLine {
  StartOptions start;
  std::optional<std::string> script;  ///< a script file, "-" for standard input
  bool dryRun = false;                ///< every step staged, nothing written
  bool diff = false;                  ///< print what the run changed as a unified diff at the end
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

/// Writes the text of --help.
void WriteUsage(std::ostream& output);

/// Text for a manual page: a minus sign for each '-', the backslash and the quote escaped, and a
/// leading dot or quote kept from being read as a request. A line end stays one: the lines of a
/// text are filled into one paragraph.
std::string Roff(std::string_view text);

/// Writes the options as the body of a manual page's OPTIONS section.
void WriteManualOptions(std::ostream& output);

}  // namespace mw
