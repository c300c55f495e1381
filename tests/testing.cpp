/*
 * Runs the whole program inside the test process against string streams and a throwaway folder,
 * and sorts what it printed for comparison. RunScript turns a folder into command-line arguments
 * and passes them to RunProgram, which calls MarrowindMain and splits its events into a RunResult;
 * StatusForBoxes then works on the output part of that result. DriveCTest instead maps its folder
 * in the shared drive map behind Drives(), which it clears before and after a test so that no
 * mapping carries over.
 */
#include "tests/testing.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "os/drivemap.h"
#include "script/program.h"

namespace mw::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mw-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so the pattern has to be a writable string and holds
  // the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = std::filesystem::canonical(pattern);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Tests may leave read-only folders behind; make them writable so that they can go.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  // The loop visits only what lies below the folder; the folder needs write permission too before
  // its entries can be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& name, const std::string& content) const {
  std::filesystem::path file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  // Binary mode keeps line ends as given. The stream closes on return, so the content is flushed
  // before the caller gets the path.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  return file;
}

std::string TempFolder::Read(const std::string& name) const {
  return ReadFile(path_ / name);
}

bool TempFolder::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

void DriveCTest::SetUp() {
  Drives().Clear();
  Drives().Map('C', folder_.path());
}

void DriveCTest::TearDown() {
  Drives().Clear();
}

RunResult RunProgram(const std::vector<std::string>& arguments, const std::string& script,
                     const ProgramWindows& windows) {
  std::istringstream input(script);
  std::ostringstream output, errors;
  auto noDesktop = [](const StartOptions&, std::ostream& out) {
    out << "no desktop in tests\n";
    return 1;
  };
  RunResult result;
  result.status =
      MarrowindMain(arguments, MW_BINARY_DIR, input, output, errors, noDesktop, windows);
  // The files a run writes are compared byte for byte by the tests; the write events that name
  // them are kept apart, so that a test states the boxes and dialogs it expects.
  std::istringstream events(output.str());
  // getline drops the newline, so it is put back; a last line without one gains it. The
  // conditional picks the string itself, not a copy, for += to extend.
  for (std::string line; std::getline(events, line);)
    (line.starts_with("write\t") ? result.writes : result.output) += line + "\n";
  result.errors = errors.str();
  return result;
}

RunResult RunScript(const TempFolder& drive, const std::string& script,
                    const std::vector<std::string>& extraArguments, const ProgramWindows& windows) {
  std::vector<std::string> arguments = {"--script",  "-",
                                        "--drive",   "C=" + drive.path().string(),
                                        "--profile", (drive.path() / "MW.INI").string(),
                                        "--now",     "2026-12-22 09:05"};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  // A CONFIG.SYS named on the command line must be there; the drive's own is what the start
  // takes anyway.
  std::error_code error;
  // symlink_status does not follow links, so a CONFIG.SYS that is a dangling link still counts as
  // present.
  if (std::filesystem::symlink_status(drive.path() / "CONFIG.SYS", error).type() !=
      std::filesystem::file_type::not_found) {
    arguments.push_back("C:\\CONFIG.SYS");
    arguments.push_back("C:\\AUTOEXEC.BAT");
  }
  return RunProgram(arguments, script, windows);
}

int StatusForBoxes(const RunResult& result) {
  std::istringstream events(result.output);
  for (std::string line; std::getline(events, line);)
    if ((line.starts_with("box\tError\t") || line.starts_with("box\tWarning\t")) &&
        line.ends_with("\tok"))
      return 1;
  return 0;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream content;
  // An empty file gives "", which keeps it distinct from a missing one.
  content << in.rdbuf();
  return content.str();
}

}  // namespace mw::testing
