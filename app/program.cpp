#include "app/program.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/drivemap.h"
#include "platform/scriptrunner.h"
#include "resources/ids.h"

namespace mw {
namespace {

constexpr const char* kUsage =
    "Usage: marrowind [OPTION]... [CONFIG.SYS [AUTOEXEC.BAT]]\n"
    "Edit the start-up files CONFIG.SYS and AUTOEXEC.BAT through a notebook of settings pages.\n"
    "\n"
    "  --boot-drive LETTER     the boot drive (default C)\n"
    "  --drive LETTER=FOLDER   the host folder that stands for the root of a drive (repeatable)\n"
    "  --memory SIZE           the total physical memory, in bytes or with K, M or G;\n"
    "                          unknown: as on a machine that cannot tell\n"
    "  --now \"YYYY-MM-DD HH:MM\" a fixed clock for the comment lines\n"
    "  --profile FILE          the profile to use instead of MW.INI beside the program\n"
    "  --help-library FILE     the help library to use instead of MW.HLP beside the program\n"
    "  --script FILE           run the script FILE (- for standard input) without a display\n"
    "  --help                  show this help and exit\n"
    "  --version               show the version and exit\n";

std::optional<char> DriveLetter(std::string_view text) {
  if (text.size() == 2 && text[1] == ':') text.remove_suffix(1);
  if (text.size() != 1 || !std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

std::optional<std::uint32_t> MemorySize(std::string_view text) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
  std::uint64_t scale = unit.empty()                 ? 1
                        : unit == "K" || unit == "k" ? 1ull << 10
                        : unit == "M" || unit == "m" ? 1ull << 20
                        : unit == "G" || unit == "g" ? 1ull << 30
                                                     : 0;
  if (scale == 0 || value > 0xFFFFFFFFull / scale) return std::nullopt;
  return static_cast<std::uint32_t>(value * scale);
}

std::optional<DateTime> Clock(const std::string& text) {
  DateTime time;
  char extra = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &time.year, &time.month, &time.day,
                  &time.hour, &time.minute, &extra) != 5 ||
      time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31 || time.hour < 0 ||
      time.hour > 23 || time.minute < 0 || time.minute > 59)
    return std::nullopt;
  return time;
}

/// Applies the machine that the command line describes to the platform layer.
void ApplyPlatformOptions(const CommandLine& line) {
  HostSystem() = SystemValues{line.bootDrive,
                              line.memoryUnknown ? std::nullopt
                              : line.memory      ? line.memory
                                                 : HostMemorySize(),
                              line.now};
  Drives().Clear();
  for (const auto& [letter, folder] : line.drives) Drives().Map(letter, folder);
  if (!line.drives.empty()) return;
  // Without a drive map, drive C: and the boot drive stand for the folder of the CONFIG.SYS
  // named on the command line, or for the current folder.
  std::filesystem::path folder = std::filesystem::current_path();
  const std::optional<std::string>& configSys = line.start.configSys;
  if (configSys && !(configSys->size() >= 2 && (*configSys)[1] == ':')) {
    std::filesystem::path parent = std::filesystem::absolute(*configSys).parent_path();
    if (!parent.empty()) folder = parent;
  }
  Drives().Map('C', folder);
  Drives().Map(static_cast<char>('A' + line.bootDrive - 1), folder);
}

}  // namespace

std::variant<CommandLine, std::string> ParseCommandLine(std::span<const std::string> arguments) {
  CommandLine line;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    if (option == "--") {
      files.insert(files.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                   arguments.end());
      break;
    }
    if (option == "--help") {
      line.showHelp = true;
      continue;
    }
    if (option == "--version") {
      line.showVersion = true;
      continue;
    }
    if (!option.starts_with("--") || option == "-") {
      files.push_back(option);
      continue;
    }
    std::string value;
    constexpr std::string_view kValueOptions[] = {
        "--boot-drive", "--drive", "--memory", "--now", "--profile", "--help-library", "--script"};
    std::string name = option.substr(0, option.find('='));
    if (std::find(std::begin(kValueOptions), std::end(kValueOptions), name) ==
        std::end(kValueOptions))
      return "unknown option " + name;
    if (std::size_t equals = option.find('='); equals != std::string::npos) {
      value = option.substr(equals + 1);
      option.erase(equals);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      return "option " + option + " needs a value";
    }
    if (option == "--boot-drive") {
      std::optional<char> letter = DriveLetter(value);
      if (!letter) return "--boot-drive needs a drive letter, not \"" + value + "\"";
      line.bootDrive = *letter - 'A' + 1;
    } else if (option == "--drive") {
      std::size_t equals = value.find('=');
      std::optional<char> letter = DriveLetter(value.substr(0, equals));
      if (equals == std::string::npos || !letter || equals + 1 == value.size())
        return "--drive needs LETTER=FOLDER, not \"" + value + "\"";
      line.drives.emplace_back(*letter, value.substr(equals + 1));
    } else if (option == "--memory") {
      line.memoryUnknown = value == "unknown";
      line.memory = MemorySize(value);
      if (!line.memory && !line.memoryUnknown)
        return "--memory needs a size below 4G such as 16M, not \"" + value + "\"";
    } else if (option == "--now") {
      line.now = Clock(value);
      if (!line.now) return "--now needs \"YYYY-MM-DD HH:MM\", not \"" + value + "\"";
    } else if (option == "--profile") {
      line.start.profilePath = value;
    } else if (option == "--help-library") {
      line.start.helpLibraryPath = value;
    } else {
      line.script = value;
    }
  }
  for (const std::string& file : files)
    if (file.size() > kMaxPathLength)
      return "path longer than " + std::to_string(kMaxPathLength) + " characters: " + file;
  if (!files.empty()) line.start.configSys = files[0];
  if (files.size() > 1) line.start.autoexec = files[1];
  return line;
}

int MarrowindMain(std::span<const std::string> arguments, const std::string& programFolder,
                  std::istream& input, std::ostream& output, std::ostream& errors,
                  const DesktopRunner& desktop, const ProgramWindows& windows) {
  auto parsed = ParseCommandLine(arguments);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    errors << "marrowind: " << *error << "\n" << kUsage;
    return 2;
  }
  CommandLine& line = std::get<CommandLine>(parsed);
  if (line.showHelp) {
    output << kUsage;
    return 0;
  }
  if (line.showVersion) {
    output << "marrowind " << MW_VERSION << "\n";
    return 0;
  }
  line.start.programFolder = programFolder;
  ApplyPlatformOptions(line);
  if (!line.script) return desktop(line.start, errors);

  std::ifstream file;
  if (*line.script != "-") {
    file.open(*line.script);
    if (!file) {
      errors << "marrowind: cannot read the script " << *line.script << "\n";
      return 2;
    }
  }
  ScriptRunner runner(*line.script == "-" ? input : file, output, ids::main_window::kExitButton);
  try {
    return RunMarrowind(line.start, runner, windows);
  } catch (const ScriptError& error) {
    errors << error.what() << "\n";
    return 2;
  }
}

}  // namespace mw
