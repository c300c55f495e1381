#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"
#ifdef MW_HAVE_GUI
#include "gui/desktop.h"
#endif

namespace {

/// The folder of the running program, where MW.INI and MW.HLP are looked for.
std::string ProgramFolder(const char* argument0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argument0, error);
  return self.parent_path().string();
}

/// An installed program finds its help library beside it, or else where the installation put
/// it; a --help-library option on the command line still names another one.
std::vector<std::string> WithInstalledHelp(std::vector<std::string> arguments,
                                           const std::string& programFolder) {
  std::filesystem::path folder(programFolder);
  std::filesystem::path installed = folder / MW_INSTALLED_HELP_FOLDER / "MW.HLP";
  std::error_code error;
  if (!std::filesystem::exists(folder / "MW.HLP", error) &&
      std::filesystem::exists(installed, error))
    arguments.insert(arguments.begin(), "--help-library=" + installed.lexically_normal().string());
  return arguments;
}

#ifndef MW_HAVE_GUI
int NoDesktop(const mw::StartOptions&, std::ostream& errors) {
  errors << "marrowind: this build has no desktop front end; run a script with --script FILE\n";
  return 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::string folder = ProgramFolder(argv[0]);
  std::vector<std::string> arguments =
      WithInstalledHelp(std::vector<std::string>(argv + 1, argv + argc), folder);
#ifdef MW_HAVE_GUI
  return mw::MarrowindMain(arguments, folder, std::cin, std::cout, std::cerr, mw::RunDesktop);
#else
  return mw::MarrowindMain(arguments, folder, std::cin, std::cout, std::cerr, NoDesktop);
#endif
}
