// Writes the manual page to standard output from its source, given as the argument: the line
// @OPTIONS@ becomes the program's options and @VERSION@ its version.
#include <fstream>
#include <iostream>
#include <string>

#include "app/options.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: mw_manual MARROWIND.1.IN\n";
    return 2;
  }
  std::ifstream source(argv[1]);
  if (!source) {
    std::cerr << "mw_manual: cannot read " << argv[1] << "\n";
    return 1;
  }
  for (std::string line; std::getline(source, line);) {
    if (line == "@OPTIONS@") {
      mw::WriteManualOptions(std::cout);
      continue;
    }
    for (std::size_t at; (at = line.find("@VERSION@")) != std::string::npos;)
      line.replace(at, 9, MW_VERSION);
    std::cout << line << "\n";
  }
  return std::cout.flush() ? 0 : 1;
}
