#include "engine/file_lines.h"

#include "platform/change.h"
#include "platform/drivemap.h"
#include "platform/lines.h"

namespace mw {
namespace {

bool ReadLine(LineReader& reader, std::vector<FileLine>& lines) {
  std::string text;
  if (!reader.Next(text)) return false;
  lines.push_back({std::move(text), reader.ended() ? std::string(reader.lineEnd()) : ""});
  return true;
}

}  // namespace

std::optional<std::vector<FileLine>> ReadFileLines(std::string_view file) {
  const auto host = Drives().Resolve(file);
  LineReader reader;
  if (!host || reader.Open(*host) != 0) return std::nullopt;
  std::vector<FileLine> lines;
  while (ReadLine(reader, lines)) {
  }
  if (reader.error() != 0) return std::nullopt;
  return lines;
}

EngineResult WriteFileLines(std::string_view file, const std::vector<FileLine>& lines) {
  std::string failure = "Unable to write " + std::string(file) + ".";
  const auto host = Drives().Resolve(file);
  LineReader reader;
  if (!host || reader.Open(*host) != 0) return failure;
  // The tail is what the reader has left once it skipped every line.
  const auto write = [&](OutputFile& out) {
    for (std::string_view head; reader.NextHead(head);)
      if (!reader.SkipRestOfLine()) return false;
    if (reader.error() != 0) return false;
    for (const FileLine& line : lines)
      if (!out.Write(line.text) || !out.Write(line.lineEnd)) return false;
    return reader.CopyRest(out);
  };
  return Changes().ReplaceFile(*host, file, write) == ReplaceResult::kReplaced ? "" : failure;
}

}  // namespace mw
