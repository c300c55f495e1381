// What the engine benchmarks run: every engine operation on a CONFIG.SYS of a chosen size, and
// the floors they are measured against, written with plain system calls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mw::bench {

/// Writes `file` with exactly `size` bytes (at least the sample's size): the sample's lines
/// commented out with "REM " and repeated, then the sample itself, so that the live statements
/// come last and a lookup reads the whole file, as it does for a statement the file lacks.
void WriteBenchFile(const std::filesystem::path& sample, const std::filesystem::path& file,
                    std::uintmax_t size);

/// One engine operation on C:\CONFIG.SYS.
struct Operation {
  std::string name;
  bool writes;  ///< whether it writes a file (C:\CONFIG.SYS, or C:\CONFIG.SAV for CopyFileLines)
  /// Runs it once; the failure, or empty.
  std::function<std::string()> run;
};

/// Every lookup and rewriting operation of the engine, on C:\CONFIG.SYS with C:\~CONFIG.TMP.
const std::vector<Operation>& Operations();

/// The host folder that drive C: stands for; the engine's files lie in it.
void MapDriveC(const std::filesystem::path& folder);

/// The floor of a lookup: reads the whole file once. False on failure.
bool ReadFloor(const std::filesystem::path& file);
/// The floor of a rewrite: reads the file and writes it once to a new file beside it, flushes
/// that to the disk, renames it over the file and flushes the folder. False on failure.
bool RewriteFloor(const std::filesystem::path& file);

}  // namespace mw::bench
