#include "engine/file_lines.h"

#include <cstdint>

#include "platform/change.h"
#include "platform/drivemap.h"
#include "platform/lines.h"

namespace mw {

std::optional<FileLines> ReadFileLines(std::string_view file) {
  const auto host = Drives().Resolve(file);
  LineReader reader;
  if (!host || reader.Open(*host) != 0) return std::nullopt;
  FileLines read;
  for (std::string_view text; reader.Next(text);) {
    // A line of 4 GiB or more is not one the page can show.
    if (text.size() > UINT32_MAX) return std::nullopt;
    const LineEnd end = !reader.ended()                ? LineEnd::kNone
                        : reader.lineEnd().size() == 2 ? LineEnd::kCRLF
                                                       : LineEnd::kLF;
    read.lines.push_back({read.bytes.size(), static_cast<std::uint32_t>(text.size()), end});
    read.bytes += text;
  }
  if (reader.error() != 0) return std::nullopt;
  return read;
}

EngineResult WriteFileLines(std::string_view file, std::string_view lines) {
  std::string failure = "Unable to write " + std::string(file) + ".";
  const auto host = Drives().Resolve(file);
  LineReader reader;
  if (!host || reader.Open(*host) != 0) return failure;
  // The tail is what the reader has left once it skipped every line.
  const auto write = [&](OutputFile& out) {
    for (std::string_view head; reader.NextHead(head);)
      if (!reader.SkipRestOfLine()) return false;
    if (reader.error() != 0) return false;
    return out.Write(lines) && reader.CopyRest(out);
  };
  return ReplaceFile(*host, file, write) == ReplaceResult::kReplaced ? "" : failure;
}

}  // namespace mw
