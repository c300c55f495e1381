#include "engine/file_lines.h"

#include <algorithm>
#include <cstdint>

#include "os/change.h"
#include "os/drivemap.h"
#include "os/filesystem.h"
#include "os/lines.h"

namespace mw {

std::optional<FileLines> ReadFileLines(std::string_view file) {
  const auto host = Drives().Resolve(file);
  LineReader reader;
  if (!host || reader.Open(*host) != 0) return std::nullopt;
  FileLines read;
  // The whole file at once, then its lines: a file of many lines is read at the speed of its
  // bytes.
  if (FileStatus status; reader.Status(&status) == 0) read.bytes.reserve(status.size);
  if (!reader.ReadLines(read.bytes) || read.bytes.size() > UINT32_MAX) return std::nullopt;
  const std::string_view bytes = read.bytes;
  read.lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t newline = std::min(bytes.find('\n', at), bytes.size());
    std::size_t size = newline - at;
    LineEnd end = LineEnd::kNone;
    if (newline < bytes.size()) {
      const bool crlf = size > 0 && bytes[newline - 1] == '\r';
      end = crlf ? LineEnd::kCRLF : LineEnd::kLF;
      size -= crlf ? 1 : 0;
    }
    read.lines.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(size), end});
    at = newline + 1;
  }
  return read;
}

EngineResult WriteFileLines(std::string_view file, std::string_view lines) {
  const auto host = Drives().Resolve(file);
  LineReader reader;
  if (!host || reader.Open(*host) != 0) return kOpenFile;
  // The tail is what the reader has left once it skipped every line.
  const auto write = [&](OutputFile& out) {
    for (std::string_view head; reader.NextHead(head);)
      if (!reader.SkipRestOfLine()) return false;
    if (reader.error() != 0) return false;
    return out.Write(lines) && reader.CopyRest(out);
  };
  if (Changes().ReplaceFile(*host, file, write) != ReplaceResult::kReplaced) return kWriteFile;
  return std::nullopt;
}

}  // namespace mw
