#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/frontends.h"
#include "script/program.h"

namespace {

/// The folder of the user's own settings: $XDG_CONFIG_HOME/marrowind, else ~/.config/marrowind.
std::filesystem::path UserSettingsFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/') return std::filesystem::path(config) / "marrowind";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".config" / "marrowind";
}

/// A program run from its build folder keeps MW.INI and MW.HLP beside it. An installed one finds
/// its help library where the installation put it and keeps the profile among the user's
/// settings, since the program's own folder is not the user's to write. Options on the command
/// line still name others.
std::vector<std::string> WithInstalledFiles(std::vector<std::string> arguments,
                                            const std::string& programFolder) {
  std::filesystem::path folder(programFolder);
  std::filesystem::path installed = folder / MW_INSTALLED_HELP_FOLDER / "MW.HLP";
  std::error_code error;
  if (std::filesystem::exists(folder / "MW.HLP", error) ||
      !std::filesystem::exists(installed, error))
    return arguments;
  std::filesystem::path settings = UserSettingsFolder();
  std::filesystem::create_directories(settings, error);
  arguments.insert(arguments.begin(), {"--help-library=" + installed.lexically_normal().string(),
                                       "--profile=" + (settings / "MW.INI").string()});
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = mw::ProgramFolder(argv[0]);
  std::vector<std::string> arguments =
      WithInstalledFiles(std::vector<std::string>(argv + 1, argv + argc), folder);
  return mw::MarrowindMain(arguments, folder, std::cin, std::cout, std::cerr,
                           mw::InteractiveFrontEnd(folder, arguments));
}
