#include "app/program.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "framework/diff.h"
#include "os/change.h"
#include "os/drivemap.h"

namespace mw {
namespace {

/// Refuses a command line: the message and where to look, with status 2.
int UsageError(std::ostream& errors, const std::string& message) {
  errors << "marrowind: " << message << "\nTry 'marrowind --help'.\n";
  return 2;
}

/// The status of a run whose standard output took `output`: a run that could not write it failed.
int WithOutputWritten(int status, std::ostream& output, std::ostream& errors) {
  if (output.flush()) return status;
  errors << "marrowind: write error on standard output\n";
  return status == 0 ? 1 : status;
}

/// A file named on the command line as the program names it: on a mapped drive by its drive path
/// (C:\CONFIG.SYS), else by its absolute host path, so that the profile that remembers it means
/// the same file from any folder.
void StoreAbsolute(std::optional<std::string>& name) {
  if (!name || HasDriveLetter(*name)) return;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(*name, error);
  if (!error) *name = ProgramPathOf(absolute.lexically_normal());
}

/// Applies the machine that the command line describes to the system layer (os/).
void ApplyPlatformOptions(const CommandLine& line) {
  HostSystem() = SystemValues{line.bootDrive,
                              line.memoryUnknown ? std::nullopt
                              : line.memory      ? line.memory
                                                 : HostMemorySize(),
                              line.now};
  Drives().Clear();
  // A folder is taken as it stands now: the file dialog then answers with paths on its drive.
  for (const auto& [letter, folder] : line.drives)
    Drives().Map(letter, std::filesystem::absolute(folder).lexically_normal());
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

/// The lines of a file's content as `diff -u` shows them: each with its CR, if any, and a last
/// line without a line end marked as such.
std::vector<std::string> DiffLines(std::string_view content) {
  std::vector<std::string> lines;
  while (!content.empty()) {
    std::size_t end = content.find('\n');
    if (end == std::string_view::npos) {
      lines.push_back(std::string(content) + "\n\\ No newline at end of file");
      break;
    }
    lines.emplace_back(content.substr(0, end));
    content.remove_prefix(end + 1);
  }
  return lines;
}

/// Prints a unified diff of each file the run changed, from its first to its last version.
void PrintChanges(std::ostream& output) {
  for (const ChangedFile& changed : Changes().ChangedFiles())
    output << UnifiedDiff(DiffLines(changed.before), DiffLines(changed.after), changed.name,
                          changed.name);
}

}  // namespace

int RunCommandLine(std::span<const std::string> arguments, const std::string& programFolder,
                   std::istream& input, std::ostream& output, std::ostream& errors,
                   const FrontEndRunner& desktop, const ScriptFrontEndRunner& script,
                   const ProgramWindows& windows) {
  auto parsed = ParseCommandLine(arguments);
  if (auto* error = std::get_if<std::string>(&parsed)) return UsageError(errors, *error);
  CommandLine& line = std::get<CommandLine>(parsed);
  if (line.showHelp) {
    WriteUsage(output);
    return WithOutputWritten(0, output, errors);
  }
  if (line.script && !script)
    return UsageError(errors, "this program runs no scripts; run marrowind --script");
  if (line.showVersion) {
    output << "marrowind " << MW_VERSION << "\n";
    return WithOutputWritten(0, output, errors);
  }
  // The engine's temporary files are always on drive C:, whatever the boot drive.
  if (!line.drives.empty() && std::none_of(line.drives.begin(), line.drives.end(),
                                           [](const auto& drive) { return drive.first == 'C'; }))
    return UsageError(errors, "drive C: must be mapped: it holds the temporary files");
  line.start.programFolder = programFolder;
  line.start.errors = &errors;
  line.start.drivesGiven = !line.drives.empty();
  line.start.configSysRequired = line.script.has_value() && line.start.configSys.has_value();
  for (const auto& [letter, folder] : line.drives) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
      return UsageError(
          errors, std::string("the folder of drive ") + letter + ": does not exist: " + folder);
  }
  std::ifstream file;
  if (line.script && *line.script != "-") {
    std::error_code error;
    if (std::filesystem::is_directory(*line.script, error))
      return UsageError(errors, "the script " + *line.script + " is a folder");
    file.open(*line.script);
    if (!file) return UsageError(errors, "cannot read the script " + *line.script);
  }
  ApplyPlatformOptions(line);
  StoreAbsolute(line.start.configSys);
  StoreAbsolute(line.start.autoexec);
  ChangeRun changes({.dryRun = line.dryRun, .keepOriginals = line.diff});
  ScopedChangeRun changesInUse(changes);
  int status = 0;
  if (!line.script) {
    status = desktop(line.start, errors);
  } else {
    status = script(line.start, *line.script == "-" ? input : file, output, errors, windows);
  }
  if (line.diff) PrintChanges(output);
  // Events or a diff that did not reach standard output leave the caller without the record of
  // what the run did.
  return WithOutputWritten(status, output, errors);
}

}  // namespace mw
