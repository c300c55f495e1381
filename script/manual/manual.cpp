// Writes the manual page to standard output from its source, given as the argument: the line
// @OPTIONS@ becomes the program's options, @CONTROLS@ the tables of the windows' controls, and
// @VERSION@ its version. With --markdown FILE it writes FILE with the tables between its lines
// <!-- controls --> and <!-- end of controls --> written anew.
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "app/options.h"
#include "script/scriptreference.h"

namespace {

constexpr std::string_view kBegin = "<!-- controls -->";
constexpr std::string_view kEnd = "<!-- end of controls -->";

int WriteManualPage(std::istream& source) {
  for (std::string line; std::getline(source, line);) {
    if (line == "@OPTIONS@") {
      mw::WriteManualOptions(std::cout);
      continue;
    }
    if (line == "@CONTROLS@") {
      mw::WriteControlTables(std::cout, mw::ReferenceFormat::kManualPage);
      continue;
    }
    for (std::size_t at; (at = line.find("@VERSION@")) != std::string::npos;)
      line.replace(at, 9, MW_VERSION);
    std::cout << line << "\n";
  }
  return 0;
}

int WriteMarkdown(std::istream& source) {
  bool inTables = false;
  for (std::string line; std::getline(source, line);) {
    if (line == kEnd) inTables = false;
    if (inTables) continue;
    std::cout << line << "\n";
    if (line == kBegin) {
      mw::WriteControlTables(std::cout, mw::ReferenceFormat::kMarkdown);
      std::cout << "\n";
      inTables = true;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool markdown = argc == 3 && std::string_view(argv[1]) == "--markdown";
  if (argc != 2 && !markdown) {
    std::cerr << "usage: mw_manual MARROWIND.1.IN | mw_manual --markdown SCRIPTS.MD\n";
    return 2;
  }
  const char* name = argv[argc - 1];
  std::ifstream source(name);
  if (!source) {
    std::cerr << "mw_manual: cannot read " << name << "\n";
    return 1;
  }
  int status = markdown ? WriteMarkdown(source) : WriteManualPage(source);
  return std::cout.flush() ? status : 1;
}
