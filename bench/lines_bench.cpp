// Times a Load and a one-statement Save through the whole program on a CONFIG.SYS of distinct
// short lines, from 1,000 lines to 1,024,000, doubling, and prints how each grows per doubling
// (linear: x2). The Load is a start and shutdown of the script runner with an empty script, which
// loads every page; the Save is bench/save_one.txt (BUFFERS= on the System page), Load included,
// and the Save alone is the time its last command takes, from the moment the program reads that
// line of the script to the moment it reads the end. The Statements page, which shows every line
// of the file and so holds them all, is left out: what is timed is the lookups and the rewrite.
// Each round runs both on a fresh copy of the file (a file of its own, so that nothing kept of an
// earlier round answers), in turns, so that a busy machine weighs on both alike; each figure is a
// median. Preload bench/no_flush.c to time them without the disk's flushes.
//
// lines_bench [--rounds=N]: the series.
// lines_bench --peak=LINES: one Save on a file of LINES lines; prints "peak_kib N", the peak
// memory of the process.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "app/programparts.h"
#include "pages/statements/ids.h"
#include "script/program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// A script that notes when the program reads each of its lines, and its end. The program reads
/// the next line once it has carried out the command before, so that the time from reading the
/// last line to reading the end is what the last command took.
class TimedScript : public std::streambuf {
 public:
  explicit TimedScript(const std::string& script) {
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) lines_.push_back(line + "\n");
  }
  /// When the last line was read, and then the end; zero for an empty script.
  double LastCommand() const {
    const std::size_t last = lines_.size();
    return last == 0 ? 0
                     : std::chrono::duration<double>(read_.at(last) - read_.at(last - 1)).count();
  }

 protected:
  int_type underflow() override {
    read_.push_back(Clock::now());
    if (next_ == lines_.size()) return traits_type::eof();
    std::string& line = lines_[next_++];
    setg(line.data(), line.data(), line.data() + line.size());
    return traits_type::to_int_type(line.front());
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::vector<Clock::time_point> read_;
};

/// What a run took in seconds: the whole program, and its script's last command.
struct Times {
  double whole, lastCommand;
};

constexpr const char* kSaveScript = "page System\ntext 3 40\nmain 990\n";

/// Writes `file`: `lines` distinct short lines, the last of them the sample's.
void WriteLines(const fs::path& sample, const fs::path& file, std::size_t lines) {
  std::ifstream in(sample, std::ios::binary);
  std::vector<std::string> tail;
  for (std::string line; std::getline(in, line);) tail.push_back(line + "\n");
  if (tail.size() > lines) throw std::runtime_error("fewer lines than the sample");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (std::size_t each = 0; each < lines - tail.size(); ++each)
    out << "REM line " << each << "\r\n";
  for (const std::string& line : tail) out << line;
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

/// A drive C: of the sample's files, its CONFIG.SYS made of `lines` lines.
struct Drive {
  fs::path folder, pristine;

  Drive(const fs::path& root, std::size_t lines)
      : folder(root / std::to_string(lines)), pristine(root / ("CONFIG-" + std::to_string(lines))) {
    fs::copy(MW_SOURCE_DIR "/examples", folder, fs::copy_options::recursive);
    WriteLines(MW_SOURCE_DIR "/examples/CONFIG.SYS", pristine, lines);
    std::ofstream(folder / "MW.INI", std::ios::binary) << "[MW]\r\nEnable Comments=0\r\n";
  }

  /// Runs the program once with `script` on a fresh copy of the file.
  Times Run(const std::string& script, const mw::ProgramWindows& windows) const {
    fs::remove(folder / "CONFIG.SYS");
    fs::copy_file(pristine, folder / "CONFIG.SYS");
    const std::vector<std::string> arguments = {"--script",       "-",
                                                "--drive",        "C=" + folder.string(),
                                                "--profile",      (folder / "MW.INI").string(),
                                                "C:\\CONFIG.SYS", "C:\\AUTOEXEC.BAT"};
    TimedScript timed(script);
    std::istream input(&timed);
    std::ostringstream output, errors;
    const auto noDesktop = [](const mw::StartOptions&, std::ostream&) { return 1; };
    const auto start = Clock::now();
    const int status =
        mw::MarrowindMain(arguments, MW_BINARY_DIR, input, output, errors, noDesktop, windows);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (status != 0) throw std::runtime_error("the program failed: " + errors.str());
    if (!script.empty() && output.str() != "write\tC:\\CONFIG.SYS\n")
      throw std::runtime_error("the Save wrote more or less than C:\\CONFIG.SYS:\n" + output.str());
    return {seconds, timed.LastCommand()};
  }
};

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

mw::ProgramWindows WithoutStatementsPage() {
  mw::ProgramWindows windows = mw::ProgramParts;
  windows.pages[mw::PageRow(mw::ids::statements::kDialog, &windows)].proc = nullptr;
  return windows;
}

fs::path MakeRoot() {
  std::string pattern = (fs::temp_directory_path() / "lines_bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
  return pattern;
}

int Series(int rounds) {
  const fs::path root = MakeRoot();
  const mw::ProgramWindows windows = WithoutStatementsPage();
  std::printf("Load and one-statement Save on a CONFIG.SYS of distinct short lines, %d rounds\n",
              rounds);
  std::printf("  %9s %10s  %11s %7s  %11s %7s  %11s %7s\n", "lines", "bytes", "Load", "growth",
              "Load + Save", "growth", "Save alone", "growth");
  double lastLoad = 0, lastSave = 0, lastBoth = 0;
  for (std::size_t lines = 1000; lines <= 1024000; lines *= 2) {
    const Drive drive(root, lines);
    std::vector<double> loads, boths, saves;
    for (int round = 0; round <= rounds; ++round) {
      Times load{}, save{};
      if (round % 2 == 0) {
        load = drive.Run("", windows);
        save = drive.Run(kSaveScript, windows);
      } else {
        save = drive.Run(kSaveScript, windows);
        load = drive.Run("", windows);
      }
      if (round == 0) continue;  // warms up
      loads.push_back(load.whole);
      boths.push_back(save.whole);
      saves.push_back(save.lastCommand);
    }
    const double load = Median(loads), both = Median(boths), save = Median(saves);
    std::printf("  %9zu %10ju  %8.3f ms", lines, fs::file_size(drive.pristine), load * 1e3);
    if (lastLoad > 0)
      std::printf("  x%5.2f  %8.3f ms  x%5.2f  %8.3f ms  x%5.2f\n", load / lastLoad, both * 1e3,
                  both / lastBoth, save * 1e3, save / lastSave);
    else
      std::printf("  %6s  %8.3f ms  %6s  %8.3f ms\n", "", both * 1e3, "", save * 1e3);
    std::fflush(stdout);
    lastLoad = load;
    lastBoth = both;
    lastSave = save;
    fs::remove_all(drive.folder);
    fs::remove(drive.pristine);
  }
  fs::remove_all(root);
  return 0;
}

int Peak(std::size_t lines) {
  const fs::path root = MakeRoot();
  {
    const Drive drive(root, lines);
    drive.Run(kSaveScript, WithoutStatementsPage());
  }
  fs::remove_all(root);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak_kib %ld\n", usage.ru_maxrss);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    int rounds = 9;
    for (int each = 1; each < argc; ++each) {
      const std::string argument = argv[each];
      if (argument.starts_with("--peak=")) return Peak(std::stoul(argument.substr(7)));
      if (argument.starts_with("--rounds="))
        rounds = std::stoi(argument.substr(9));
      else
        throw std::runtime_error("usage: lines_bench [--rounds=N] | --peak=LINES");
    }
    return Series(rounds);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lines_bench: %s\n", error.what());
    return 1;
  }
}
