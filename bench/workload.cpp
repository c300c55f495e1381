/*
 * Makes a CONFIG.SYS of an exact size and offers the engine's operations on it as a list to run
 * one by one. WriteBenchFile and MapDriveC have to come first, since the operations name the file
 * by its path on drive C:. An operation's run returns an empty string on success and otherwise the
 * text of the failure. ReadFloor and RewriteFloor do a bare read and a bare flushed rewrite
 * through system calls, without the engine or the drive map.
 */
#include "bench/workload.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <vector>

#include "engine/entries.h"
#include "os/drivemap.h"

namespace mw::bench {
namespace {

constexpr const char* kFile = "C:\\CONFIG.SYS";
constexpr const char* kTemp = "C:\\~CONFIG.TMP";
constexpr const char* kBackup = "C:\\CONFIG.SAV";

/// The sample's lines, each with its line end.
std::vector<std::string> ReadLines(const std::filesystem::path& sample) {
  std::ifstream in(sample, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + sample.string());
  std::vector<std::string> lines;
  // Opened as binary, the file keeps its CRs in the lines. A last line without a line end gains
  // "\n" here, which is why WriteBenchFile adds up these lines and does not ask for the size of
  // the file.
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  if (lines.empty()) throw std::runtime_error(sample.string() + " is empty");
  return lines;
}

/// A lookup as an operation: it fails when it does not find what the sample holds.
Operation Lookup(std::string name, std::function<std::string()> find, std::string expected) {
  return {std::move(name), false, [find = std::move(find), expected = std::move(expected)] {
            std::string found = find();
            return found == expected ? std::string() : "found \"" + found + "\"";
          }};
}

/// Reads a descriptor to its end in blocks of the engine's size.
bool ReadAll(int fd, const std::function<bool(const char*, std::size_t)>& take) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) return false;
    if (got == 0) return true;
    if (!take(buffer.data(), static_cast<std::size_t>(got))) return false;
  }
}

}  // namespace

void WriteBenchFile(const std::filesystem::path& sample, const std::filesystem::path& file,
                    std::uintmax_t size) {
  std::vector<std::string> lines = ReadLines(sample);
  std::uintmax_t sampleSize = 0;
  for (const auto& line : lines) sampleSize += line.size();
  if (size < sampleSize) throw std::runtime_error("the bench file is smaller than the sample");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // Commented-out lines fill the room before the sample; the last gap becomes one REM line of
  // blanks, so that the size is exact ("REM" and CR LF take 5 bytes).
  std::uintmax_t room = size - sampleSize;
  for (std::size_t next = 0;; next = (next + 1) % lines.size()) {
    std::uintmax_t length = 4 + lines[next].size();
    // A line goes in only if it fills the room exactly or leaves the 5 bytes of an empty REM line.
    // With a line of 10 bytes, length is 14: a room of 14 or of 19 takes it, a room of 18 stops
    // here and becomes "REM", 13 blanks and CR LF.
    if (room != length && room < length + 5) break;
    out << "REM " << lines[next];
    room -= length;
  }
  if (room > 0) out << "REM" << std::string(room - 5, ' ') << "\r\n";
  for (const auto& line : lines) out << line;
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

// The list is built on the first call and kept. The lookups stand first because they expect the
// sample's values, and the operations after them work on the same file.
const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      Lookup(
          "GetEntryValue", [] { return GetEntryValue(kFile, "FILES=").value; }, "20"),
      Lookup(
          "GetEntryArgs", [] { return GetEntryArgs(kFile, "SWAPPATH="); }, "2048 4096"),
      Lookup(
          "GetHpfsIfsValue", [] { return GetHpfsIfsValue(kFile); },
          "C:\\OS2\\HPFS.IFS /CACHE:512 /CRECL:4 /AUTOCHECK:C"),
      Lookup(
          "GetCacheRunValue", [] { return GetCacheRunValue(kFile); },
          "C:\\OS2\\CACHE.EXE /LAZY:ON /MAXAGE:5000"),
      {"SetEntry", true, [] { return SetEntry(kFile, kTemp, "FILES=", "40"); }},
      {"SetEntry append", true, [] { return SetEntry(kFile, kTemp, "LASTDRIVE=", "Z"); }},
      {"DeleteEntry", true, [] { return DeleteEntry(kFile, kTemp, "SET DELDIR="); }},
      {"InsertEntry", true,
       [] { return InsertEntry(kFile, kTemp, "", "REM Changed on 22.12.2026 09:05"); }},
      {"CopyFileLines", true, [] { return CopyFileLines(kFile, kBackup); }},
      {"SetHpfsIfsEntry", true,
       [] { return SetHpfsIfsEntry(kFile, kTemp, "C:\\OS2\\HPFS.IFS /CACHE:1024"); }},
      {"InsertHpfsIfsEntry", true,
       [] { return InsertHpfsIfsEntry(kFile, kTemp, "C:\\OS2\\HPFS.IFS /CACHE:1024"); }},
      {"DeleteHpfsIfsEntry", true, [] { return DeleteHpfsIfsEntry(kFile, kTemp); }},
      {"SetCacheRunEntry", true,
       [] { return SetCacheRunEntry(kFile, kTemp, "C:\\OS2\\CACHE.EXE /LAZY:OFF"); }},
      {"DeleteCacheRunEntry", true, [] { return DeleteCacheRunEntry(kFile, kTemp); }},
  };
  return operations;
}

void MapDriveC(const std::filesystem::path& folder) {
  Drives().Clear();
  Drives().Map('C', folder);
}

bool ReadFloor(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool read = ReadAll(fd, [](const char*, std::size_t) { return true; });
  return ::close(fd) == 0 && read;
}

bool RewriteFloor(const std::filesystem::path& file) {
  std::filesystem::path fresh = file;
  // The new file lies in the same folder, so that the rename stays within one file system.
  fresh += ".floor";
  int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  // A short write counts as a failure and ends the copy.
  bool written = out >= 0 && ReadAll(in, [out](const char* data, std::size_t size) {
                   return ::write(out, data, size) == static_cast<ssize_t>(size);
                 });
  ::close(in);
  // With O_EXCL a file already there makes the open fail; returning here leaves that file alone.
  if (out < 0) return false;
  // The flush and the close stand before "written", so that both run even after a failed copy.
  written = ::fsync(out) == 0 && written;
  written = ::close(out) == 0 && written;
  if (!written || ::rename(fresh.c_str(), file.c_str()) != 0) {
    ::unlink(fresh.c_str());
    return false;
  }
  // The rename is an entry in the folder, which needs its own flush. A false from here on comes
  // after the file has been replaced.
  int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  bool synced = ::fsync(folder) == 0;
  return ::close(folder) == 0 && synced;
}

}  // namespace mw::bench
