#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"

namespace {

/// The folder of the running program, where MW.INI and MW.HLP are looked for.
std::string ProgramFolder(const char* argument0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argument0, error);
  return self.parent_path().string();
}

int NoDesktop(const mw::StartOptions&, std::ostream& errors) {
  errors << "marrowind: this build has no desktop front end; run a script with --script FILE\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return mw::MarrowindMain(arguments, ProgramFolder(argv[0]), std::cin, std::cout, std::cerr,
                           NoDesktop);
}
