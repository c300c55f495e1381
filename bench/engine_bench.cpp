// Times every engine operation on a CONFIG.SYS of 4 KiB, 1 MiB and 16 MiB against its floor, the
// least a program must do for the same result: a lookup against reading the file once, a
// rewrite against reading the file and writing it once to a new file that is flushed and renamed
// over it. Every iteration times the floor and then the operation, so that a busy machine or
// disk weighs on both alike, and an operation's ratio is to the floor of its own iterations; the
// floor's row gathers the floors of all operations of its kind. Prints, per size, each
// operation's median time with its spread, its throughput and its ratio to the floor, then how
// the time grows from 1 MiB to 16 MiB.
//
// engine_bench [--folder=FOLDER] [benchmark options]: the files go to a new folder in FOLDER
// (by default the system's temporary folder), which is removed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/workload.h"

namespace {

using mw::bench::Operation;

struct Size {
  const char* label;
  std::uintmax_t bytes;
  std::filesystem::path folder;  ///< drive C: for this size
};

std::vector<Size> sizes = {
    {"4 KiB", 4 << 10, {}}, {"1 MiB", 1 << 20, {}}, {"16 MiB", 16 << 20, {}}};

constexpr const char* kReadFloor = "floor: read";
constexpr const char* kRewriteFloor = "floor: read + write";

std::filesystem::path Pristine(const Size& size) {
  return size.folder / "pristine";
}
std::filesystem::path File(const Size& size) {
  return size.folder / "CONFIG.SYS";
}
std::string Key(const Size& size, const std::string& name) {
  return name + " / " + size.label;
}
/// Puts a copy of the original file in place and flushes it to the disk, as a CONFIG.SYS is
/// when a program comes to change it: replacing it then frees blocks on the disk.
void Restore(const Size& size) {
  std::filesystem::remove(File(size));
  std::filesystem::copy_file(Pristine(size), File(size));
  int fd = ::open(File(size).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("cannot flush " + File(size).string());
  ::close(fd);
}

/// Times the floor and then `run` on the file of `size` in every iteration, each from a fresh
/// copy of the file when it writes. The iteration's time is the operation's; the floor's goes to
/// the counter "floor".
void Time(benchmark::State& state, const Size& size, bool writes,
          const std::function<std::string()>& run) {
  mw::bench::MapDriveC(size.folder);
  auto floor = [&size, writes] {
    bool done = writes ? mw::bench::RewriteFloor(File(size)) : mw::bench::ReadFloor(File(size));
    return done ? "" : std::string("the floor failed");
  };
  auto timed = [&](const std::function<std::string()>& job, double& seconds) {
    if (writes) Restore(size);
    auto start = std::chrono::steady_clock::now();
    std::string failure = job();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!failure.empty()) state.SkipWithError(failure.c_str());
    return failure.empty();
  };
  double floorSeconds = 0;
  for (auto _ : state) {
    double floorTime, runTime;
    if (!timed(floor, floorTime) || !timed(run, runTime)) break;
    floorSeconds += floorTime;
    state.SetIterationTime(runTime);
  }
  state.counters["floor"] = benchmark::Counter(floorSeconds, benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size.bytes));
}

/// The times of every repetition of one benchmark, in seconds.
struct Times {
  std::vector<double> seconds;
  bool failed = false;

  double Median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
  double Min() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double Max() const { return *std::max_element(seconds.begin(), seconds.end()); }
};

/// Collects the repetitions instead of printing each, and prints the tables at the end.
class Summary : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string& name = run.run_name.function_name;
      if (run.error_occurred) {
        times_[name].failed = true;
        std::fprintf(stderr, "%s: %s\n", name.c_str(), run.error_message.c_str());
        continue;
      }
      times_[name].seconds.push_back(run.GetAdjustedRealTime() /
                                     benchmark::GetTimeUnitMultiplier(run.time_unit));
      double floor = run.counters.at("floor");
      floors_[name].seconds.push_back(floor);
      times_[floorOf_.at(name)].seconds.push_back(floor);
    }
  }

  /// Names the floor whose row gathers the floors of benchmark `name`.
  void Gather(const std::string& name, const std::string& floor) { floorOf_[name] = floor; }

  void Finalize() override {
    for (const Size& size : sizes) {
      std::printf("\nengine on a %s CONFIG.SYS (%ju bytes), %zu runs each\n", size.label,
                  size.bytes, Runs(size));
      std::printf("  %-20s %11s  %-23s %9s  %-19s %6s\n", "operation", "median", "spread (min-max)",
                  "MB/s", "baseline", "ratio");
      Row(size, kReadFloor, nullptr);
      Row(size, kRewriteFloor, nullptr);
      for (const Operation& op : mw::bench::Operations())
        Row(size, op.name, op.writes ? kRewriteFloor : kReadFloor);
    }
    // A rewrite's time is a fixed part (opening, flushing, renaming) and a part that grows with
    // the file; the 4 KiB time stands for the fixed part.
    std::printf("\ngrowth from 1 MiB to 16 MiB (linear: 16)  %10s  %s\n", "median",
                "median less the 4 KiB median");
    for (const Operation& op : mw::bench::Operations()) {
      const Times* fixed = Find(sizes[0], op.name);
      const Times* small = Find(sizes[1], op.name);
      const Times* large = Find(sizes[2], op.name);
      if (!fixed || !small || !large) continue;
      std::printf("  %-38s %10.1f  %6.1f\n", op.name.c_str(), large->Median() / small->Median(),
                  (large->Median() - fixed->Median()) / (small->Median() - fixed->Median()));
    }
    std::fflush(stdout);
  }

 private:
  const Times* Find(const Size& size, const std::string& name) const {
    auto found = times_.find(Key(size, name));
    return found == times_.end() || found->second.failed || found->second.seconds.empty()
               ? nullptr
               : &found->second;
  }

  std::size_t Runs(const Size& size) const {
    const Times* first = Find(size, mw::bench::Operations().front().name);
    return first ? first->seconds.size() : 0;
  }

  void Row(const Size& size, const std::string& name, const char* floor) {
    if (!times_.contains(Key(size, name))) return;  // not run (--benchmark_filter)
    const Times* times = Find(size, name);
    if (!times) {
      std::printf("  %-20s failed\n", name.c_str());
      return;
    }
    double median = times->Median();
    std::printf("  %-20s %8.3f ms  %9.3f-%9.3f ms  %9.1f", name.c_str(), median * 1e3,
                times->Min() * 1e3, times->Max() * 1e3, size.bytes / median / 1e6);
    auto base = floors_.find(Key(size, name));
    if (floor && base != floors_.end())
      std::printf("  %-19s %6.2f", floor, median / base->second.Median());
    std::printf("\n");
  }

  std::map<std::string, Times> times_;
  std::map<std::string, Times> floors_;         ///< each operation's own floors
  std::map<std::string, std::string> floorOf_;  ///< which floor row gathers an operation's floors
};

void Register(Summary& summary, const Size& size, const Operation& op) {
  summary.Gather(Key(size, op.name), Key(size, op.writes ? kRewriteFloor : kReadFloor));
  benchmark::RegisterBenchmark(
      Key(size, op.name).c_str(),
      [&size, &op](benchmark::State& state) { Time(state, size, op.writes, op.run); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  // Our defaults first, so that the same options given on the command line win.
  std::vector<char*> arguments = {argv[0]};
  std::string repetitions = "--benchmark_repetitions=7";
  std::string minTime = "--benchmark_min_time=0.1";
  arguments.push_back(repetitions.data());
  arguments.push_back(minTime.data());
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument.starts_with("--folder="))
      base = argument.substr(9);
    else
      arguments.push_back(argv[i]);
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 2;

  std::string pattern = (base / "engine_bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror(pattern.c_str());
    return 1;
  }
  std::filesystem::path root = pattern;
  Summary summary;
  for (Size& size : sizes) {
    size.folder = root / std::to_string(size.bytes);
    std::filesystem::create_directory(size.folder);
    mw::bench::WriteBenchFile(MW_SOURCE_DIR "/examples/CONFIG.SYS", Pristine(size), size.bytes);
    Restore(size);
    for (const Operation& op : mw::bench::Operations()) Register(summary, size, op);
  }
  // What was written so far goes to the disk now, not while the first floors are timed.
  ::sync();
  benchmark::RunSpecifiedBenchmarks(&summary);
  benchmark::Shutdown();
  std::filesystem::remove_all(root);
  return 0;
}
