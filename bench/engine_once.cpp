// Runs every engine operation once on a CONFIG.SYS of a given size and prints the peak memory
// of the process, so that a small and a large file can be compared: the engine holds one line
// at a time, so the peak must not grow with the file.
//
// engine_once SAMPLE SIZE FOLDER: the file, made from the CONFIG.SYS SAMPLE, is FOLDER/CONFIG.SYS
// (drive C:). Prints "peak_kib N" on standard output.
#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <string>

#include "bench/workload.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: engine_once SAMPLE SIZE FOLDER\n");
    return 2;
  }
  try {
    std::filesystem::path folder = argv[3];
    mw::bench::WriteBenchFile(argv[1], folder / "CONFIG.SYS", std::stoull(argv[2]));
    mw::bench::MapDriveC(folder);
    for (const auto& op : mw::bench::Operations()) {
      std::string failure = op.run();
      if (!failure.empty()) {
        std::fprintf(stderr, "engine_once: %s: %s\n", op.name.c_str(), failure.c_str());
        return 1;
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "engine_once: %s\n", error.what());
    return 1;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak_kib %ld\n", usage.ru_maxrss);
  return 0;
}
