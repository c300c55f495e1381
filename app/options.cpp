/*
 * Reads the command line into a CommandLine and prints the options as usage text and as manual
 * page source. All of it runs on one table, kOptions, whose rows hold an option's names, its help
 * and a function that checks the value and stores it. ParseCommandLine finds the row through
 * LongOption or ShortOption, calls that function and stops at the first error, which it returns as
 * text; the operands are checked only after the loop. WriteUsage and WriteManualOptions walk the
 * same table, so a new row shows up in both outputs.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <ostream>
#include <string_view>

#include "framework/settings.h"

namespace mw {
namespace {

/// One option: its name, the name of its value (empty for an option without one), what it does
/// (lines joined by '\n'), and how its value goes into the command line: the error message when
/// the value is not valid, else the empty text.
struct Option {
  // Includes the leading dashes, since LongOption compares it with the argument as typed.
  std::string_view name;
  char shortName;  ///< the letter of its short form, or 0
  // Also decides the parsing: when it is empty, ParseCommandLine refuses a value, otherwise it
  // demands one.
  std::string_view value;
  std::string_view help;
  // A plain function pointer, so the functions in the table cannot capture anything; all they
  // learn comes through the two parameters.
  std::string (*apply)(CommandLine& line, const std::string& value);
};

// Accepts a letter with or without a colon and gives it in upper case: "c" and "C:" both become
// 'C', while "1:" and "CD" give nothing.
std::optional<char> DriveLetter(std::string_view text) {
  if (text.size() == 2 && text[1] == ':') text.remove_suffix(1);
  // The cast matters because isalpha and toupper are undefined for a negative char, which a byte
  // above 127 can be.
  if (text.size() != 1 || !std::isalpha(static_cast<unsigned char>(text[0]))) return std::nullopt;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

// Reads digits and at most one unit letter. For "16M" the number is 16 and the rest "M", so the
// scale is 1048576 and the result 16777216; "16MB" leaves an unknown unit and gives nothing.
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
  // The zero test must come first, as the scale is the divisor. Dividing the limit avoids an
  // overflow in the product: for G the quotient is 3, so "3G" passes and "4G" is refused.
  if (scale == 0 || value > 0xFFFFFFFFull / scale) return std::nullopt;
  return static_cast<std::uint32_t>(value * scale);
}

std::optional<DateTime> Clock(const std::string& text) {
  DateTime time;
  char extra = 0;
  // Exactly five conversions must succeed. The sixth, `extra`, catches text after the minutes: in
  // "12:345" the minutes read 34, the 5 lands in `extra`, the count is 6 and the clock is refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &time.year, &time.month, &time.day,
                  &time.hour, &time.minute, &extra) != 5 ||
      time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31 || time.hour < 0 ||
      time.hour > 23 || time.minute < 0 || time.minute > 59)
    return std::nullopt;
  return time;
}

/// Every option, in the order --help lists them.
constexpr Option kOptions[] = {
    {"--boot-drive", 0, "LETTER", "the boot drive (default C)",
     [](CommandLine& line, const std::string& value) -> std::string {
       std::optional<char> letter = DriveLetter(value);
       if (!letter) return "--boot-drive needs a drive letter, not \"" + value + "\"";
       // Drives are counted from 1: A is 1 and the default C is 3.
       line.bootDrive = *letter - 'A' + 1;
       return "";
     }},
    {"--drive", 0, "LETTER=FOLDER",
     "the host folder that stands for the root of a drive (repeatable)",
     [](CommandLine& line, const std::string& value) -> std::string {
       // The first equals sign splits the value, so the folder may contain more of them. Without
       // one, `equals` is npos and the whole value goes to DriveLetter, but the next test refuses
       // it anyway.
       std::size_t equals = value.find('=');
       std::optional<char> letter = DriveLetter(value.substr(0, equals));
       if (equals == std::string::npos || !letter || equals + 1 == value.size())
         return "--drive needs LETTER=FOLDER, not \"" + value + "\"";
       // DriveLetter has already made the letters upper case, so "c=/a" and "C:=/b" count as the
       // same drive.
       if (std::ranges::find(line.drives, *letter, &std::pair<char, std::string>::first) !=
           line.drives.end())
         return std::string("--drive maps ") + *letter + ": twice";
       line.drives.emplace_back(*letter, value.substr(equals + 1));
       return "";
     }},
    {"--memory", 0, "SIZE",
     "the total physical memory, in bytes or with K, M or G;\n"
     "unknown: as on a machine that cannot tell",
     [](CommandLine& line, const std::string& value) -> std::string {
       // Both fields are set each time, so a later --memory replaces an earlier one completely.
       // "unknown" is no size, which leaves `memory` empty with the flag set.
       line.memoryUnknown = value == "unknown";
       line.memory = MemorySize(value);
       if (!line.memory && !line.memoryUnknown)
         return "--memory needs a size below 4G such as 16M, not \"" + value + "\"";
       return "";
     }},
    {"--now", 0, "\"YYYY-MM-DD HH:MM\"", "a fixed clock for the comment lines",
     [](CommandLine& line, const std::string& value) -> std::string {
       line.now = Clock(value);
       if (!line.now) return "--now needs \"YYYY-MM-DD HH:MM\", not \"" + value + "\"";
       return "";
     }},
    {"--profile", 0, "FILE", "the profile to use instead of MW.INI beside the program",
     [](CommandLine& line, const std::string& value) -> std::string {
       line.start.profilePath = value;
       return "";
     }},
    {"--help-library", 0, "FILE", "the help library to use instead of MW.HLP beside the program",
     [](CommandLine& line, const std::string& value) -> std::string {
       line.start.helpLibraryPath = value;
       return "";
     }},
    {"--script", 0, "FILE", "run the script FILE (- for standard input) without a display",
     [](CommandLine& line, const std::string& value) -> std::string {
       line.script = value;
       return "";
     }},
    {"--terminal", 0, "", "run in the terminal, even where there is a display",
     [](CommandLine& line, const std::string&) -> std::string {
       line.start.terminal = true;
       return "";
     }},
    {"--dry-run", 0, "", "write nothing: every step is only staged, and later steps see it",
     [](CommandLine& line, const std::string&) -> std::string {
       line.dryRun = true;
       return "";
     }},
    {"--diff", 0, "",
     "at the end, print a unified diff of every file the run changed\n"
     "(or, with --dry-run, would have changed)",
     [](CommandLine& line, const std::string&) -> std::string {
       line.diff = true;
       return "";
     }},
    {"--help", 'h', "", "show this help and exit",
     [](CommandLine& line, const std::string&) -> std::string {
       // Only a flag: parsing goes on, so a wrong option after --help still ends in an error.
       line.showHelp = true;
       return "";
     }},
    {"--version", 'V', "", "show the version and exit",
     [](CommandLine& line, const std::string&) -> std::string {
       line.showVersion = true;
       return "";
     }},
};

/// The option with its value, as --help shows it: "--drive LETTER=FOLDER".
std::string Synopsis(const Option& option) {
  std::string text(option.name);
  if (!option.value.empty()) text.append(" ").append(option.value);
  return text;
}

/// The option that a long argument names, by its whole name or by a beginning that only one
/// option has; else the error message.
std::variant<const Option*, std::string> LongOption(const std::string& name) {
  // A whole name is looked for first, so that an option stays usable even if its name is also the
  // beginning of a longer one.
  if (const Option* exact = std::ranges::find(kOptions, name, &Option::name);
      exact != std::end(kOptions))
    return exact;
  std::vector<const Option*> found;
  for (const Option& option : kOptions)
    if (option.name.starts_with(name)) found.push_back(&option);
  if (found.empty()) return "unknown option '" + name + "'";
  // "--mem" can only be --memory, whereas "--dr" fits both --drive and --dry-run and is reported
  // with the two names.
  if (found.size() == 1) return found.front();
  std::string error = "option '" + name + "' is ambiguous; possibilities:";
  for (const Option* option : found) error.append(" '").append(option->name).append("'");
  return error;
}

/// The option of a short letter, or nullptr.
const Option* ShortOption(char letter) {
  const Option* option = std::ranges::find(kOptions, letter, &Option::shortName);
  // Rows without a short form hold 0, so a letter of 0 would match the first of them.
  return letter != 0 && option != std::end(kOptions) ? option : nullptr;
}

}  // namespace

std::variant<CommandLine, std::string> ParseCommandLine(std::span<const std::string> arguments) {
  CommandLine line;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      // Whatever follows "--" is an operand, even when it begins with a dash.
      files.insert(files.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                   arguments.end());
      break;
    }
    // "-" alone is a name, as standard input is elsewhere.
    if (argument.size() < 2 || argument[0] != '-') {
      files.push_back(argument);
      continue;
    }
    if (argument[1] != '-') {
      // Short options take no value, and several may stand together: -hV.
      for (char letter : std::string_view(argument).substr(1)) {
        const Option* option = ShortOption(letter);
        if (option == nullptr) return std::string("unknown option '-") + letter + "'";
        // The result can be dropped because the rows with a short letter take no value and always
        // return the empty text. A short form for an option that can fail would need its error
        // returned here.
        option->apply(line, "");
      }
      continue;
    }
    // The name is cut at the equals sign before the lookup, so a shortened name works with a value
    // too: "--mem=16M" gives "--mem" and "16M".
    std::size_t equals = argument.find('=');
    std::string name = argument.substr(0, equals);
    auto found = LongOption(name);
    if (auto* error = std::get_if<std::string>(&found)) return *error;
    const Option& option = *std::get<const Option*>(found);
    std::string value;
    if (option.value.empty()) {
      if (equals != std::string::npos)
        return "option '" + std::string(option.name) + "' takes no value";
    } else if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken as the value whatever it looks like, so "--script -" works and
      // "--script --diff" names a file "--diff". Advancing `i` keeps it from being parsed again.
      value = arguments[++i];
    } else {
      return "option '" + std::string(option.name) + "' needs a value";
    }
    if (std::string error = option.apply(line, value); !error.empty()) return error;
  }
  if (files.size() > 2) return "extra operand '" + files[2] + "'";
  // Only the two operands are measured against the limit, not paths given as option values.
  for (const std::string& file : files)
    if (file.size() > kMaxPathLength)
      return "path longer than " + std::to_string(kMaxPathLength) + " characters: " + file;
  // An operand that is not given leaves its field of `start` as it was initialized.
  if (!files.empty()) line.start.configSys = files[0];
  if (files.size() > 1) line.start.autoexec = files[1];
  return line;
}

// Escapes text for a manual page: "--dry-run" becomes "\-\-dry\-run". The double quote has to be
// replaced because WriteManualOptions puts names and values inside quoted macro arguments. Only
// the start of the whole text is guarded, so a later line of a help text must not begin with a dot
// or a single quote.
std::string Roff(std::string_view text) {
  // A line that begins with a dot or a quote would be a request.
  std::string out = text.starts_with('.') || text.starts_with('\'') ? "\\&" : "";
  for (char c : text) {
    if (c == '-')
      out += "\\-";
    else if (c == '\\')
      out += "\\e";
    else if (c == '"')
      out += "\\(dq";
    else
      out += c;
  }
  return out;
}

void WriteUsage(std::ostream& output) {
  constexpr std::size_t kColumn = 30;  // where the texts begin
  output << "Usage: marrowind [OPTION]... [CONFIG.SYS [AUTOEXEC.BAT]]\n"
            "Edit the start-up files CONFIG.SYS and AUTOEXEC.BAT through a notebook of settings "
            "pages.\n\n";
  for (const Option& option : kOptions) {
    std::string left =
        option.shortName != 0 ? std::string("  -") + option.shortName + ", " : "      ";
    left += Synopsis(option);
    // Pads to the column but always adds at least one space. "--memory SIZE" with its indent has
    // 19 characters and grows to 30; the --now entry already has 30, so its text begins one column
    // later.
    left.resize(std::max(left.size() + 1, kColumn), ' ');
    std::string_view help = option.help;
    // Prints the lines of the help text that end in a newline; the last one follows after the
    // loop. Once the first line is out, `left` is blank, so the others line up under it.
    for (std::size_t end; (end = help.find('\n')) != std::string_view::npos;
         help.remove_prefix(end + 1)) {
      output << left << help.substr(0, end) << "\n";
      left.assign(kColumn, ' ');
    }
    output << left << help << "\n";
  }
}

void WriteManualOptions(std::ostream& output) {
  for (const Option& option : kOptions) {
    output << ".TP\n";
    // .BR alternates bold and roman, which sets both names in bold and the comma between them in
    // roman; .BI sets the name in bold and its value in italics.
    if (option.shortName != 0)
      output << ".BR \\-" << option.shortName << " \", \" " << Roff(option.name) << "\n";
    else if (option.value.empty())
      output << ".B " << Roff(option.name) << "\n";
    else
      output << ".BI \"" << Roff(option.name) << " \" \"" << Roff(option.value) << "\"\n";
    output << Roff(option.help) << "\n";
  }
}

}  // namespace mw
