// Writes a CONFIG.SYS of a given size for the whole-process benchmarks, made as the engine
// benchmarks make theirs: the sample's lines commented out and repeated, then the sample.
//
// usage: bench_file SAMPLE SIZE FILE
#include <cstdio>
#include <exception>
#include <string>

#include "bench/workload.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_file SAMPLE SIZE FILE\n");
    return 2;
  }
  try {
    mw::bench::WriteBenchFile(argv[1], argv[3], std::stoull(argv[2]));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_file: %s\n", error.what());
    return 1;
  }
  return 0;
}
