// Times the start of the program (every page loads its statements, then the shutdown) on a
// CONFIG.SYS of 100,000 lines with the Statements page and without it, in the same iterations,
// so that a busy machine weighs on both alike: once for a run that never turns to the page, and
// once for a run that opens it (`page Statements`: the page reads both files and shows what
// fits). Each ratio counter is the page's cost: the run with it over the start without it, which
// is to stay below 1.5.
//
// statements_bench [benchmark options]; the help library is the one the build made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/programparts.h"
#include "framework/settings.h"
#include "pages/statements/ids.h"
#include "script/program.h"

namespace {

constexpr int kLines = 100000;

/// Lines as start-up files hold them: drivers, remarked drivers, settings, comments and blanks.
/// The settings and comments differ from line to line, as in a real file; the drivers repeat.
constexpr const char* kPattern[] = {
    "DEVICE=C:\\OS2\\BOOT\\IBMKBD.SYS",
    "REM DEVICE=C:\\OS2\\MDOS\\VEMM.SYS",
    "BASEDEV=IBM1S506.ADD /A:0 /U:0",
    "SET HELP%=C:\\OS2\\HELP;C:\\OS2\\HELP\\TUTORIAL",
    "REM A comment that explains the lines below it, number %",
    "",
    "RUN=C:\\OS2\\CACHE.EXE /LAZY:ON",
    "SET VALUE%=.;C:\\OS2\\DLL;C:\\OS2\\MDOS",
};

std::filesystem::path Drive() {
  static const std::filesystem::path drive = [] {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "mw-statements-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "OS2" / "BOOT");
    std::ofstream(folder / "OS2" / "BOOT" / "IBMKBD.SYS");
    std::ofstream(folder / "MW.INI") << "[MW]\r\nEnable Comments=0\r\n";
    std::ofstream(folder / "AUTOEXEC.BAT") << "@ECHO OFF\r\nPATH C:\\OS2;C:\\\r\n";
    std::ofstream config(folder / "CONFIG.SYS", std::ios::binary);
    for (int i = 0; i < kLines; ++i) {
      std::string line = kPattern[static_cast<std::size_t>(i) % std::size(kPattern)];
      if (std::size_t at = line.find('%'); at != std::string::npos)
        line.replace(at, 1, std::to_string(i));
      config << line << "\r\n";
    }
    return folder;
  }();
  return drive;
}

/// One run of `commands` from start to shutdown on the drive with `windows`; its time in
/// seconds.
double Run(const mw::ProgramWindows& windows, const std::string& commands) {
  const std::filesystem::path drive = Drive();
  const std::vector<std::string> arguments = {"--script",
                                              "-",
                                              "--drive",
                                              "C=" + drive.string(),
                                              "--profile",
                                              (drive / "MW.INI").string(),
                                              (drive / "CONFIG.SYS").string(),
                                              (drive / "AUTOEXEC.BAT").string()};
  std::istringstream script(commands);
  std::ostringstream output, errors;
  const auto noDesktop = [](const mw::StartOptions&, std::ostream&) { return 1; };
  const auto start = std::chrono::steady_clock::now();
  if (mw::MarrowindMain(arguments, MW_BINARY_DIR, script, output, errors, noDesktop, windows) != 0)
    throw std::runtime_error("the program failed: " + errors.str());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The start without the page against a run of `commands` with it.
void WithAndWithoutThePage(benchmark::State& state, const std::string& commands) {
  mw::ProgramWindows without = mw::ProgramParts;
  without.pages[mw::PageRow(mw::ids::statements::kDialog, &without)].proc = nullptr;
  double withPage = 0, withoutPage = 0;
  for (auto _ : state) {
    withoutPage += Run(without, "");
    const double time = Run(mw::ProgramParts, commands);
    withPage += time;
    state.SetIterationTime(time);
  }
  state.counters["without page (s)"] = withoutPage / static_cast<double>(state.iterations());
  state.counters["ratio"] = withPage / withoutPage;
}

void StartWithAndWithoutThePage(benchmark::State& state) {
  WithAndWithoutThePage(state, "");
}

void OpenThePage(benchmark::State& state) {
  WithAndWithoutThePage(state, "page Statements\n");
}

BENCHMARK(StartWithAndWithoutThePage)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(OpenThePage)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
