// A start-up file as all its lines, each with its own line end, for a page that shows and
// rearranges every line: read whole into one text, and written back whole with its tail kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entries.h"

namespace mw {

/// The line end of a line: none (a last line without one), LF or CR LF.
enum class LineEnd : std::uint8_t { kNone, kLF, kCRLF };

/// The bytes of a line end.
constexpr std::string_view LineEndBytes(LineEnd end) {
  return end == LineEnd::kCRLF ? "\r\n" : end == LineEnd::kLF ? "\n" : "";
}

/// One line of a file: where its bytes stand in the text that holds them, and its line end. Twelve
/// bytes: a file of many lines is held in little memory.
struct TextLine {
  std::uint32_t at = 0;
  std::uint32_t size = 0;
  LineEnd end = LineEnd::kNone;
};

/// Every line of a file, up to its Ctrl-Z, in one text: a file of many lines costs two
/// allocations, not two for each line. A file of 4 GiB or more is not held.
struct FileLines {
  std::string bytes;            ///< the lines' bytes, each line with its line end
  std::vector<TextLine> lines;  ///< the lines in file order
  std::string_view Text(const TextLine& line) const {
    return std::string_view(bytes).substr(line.at, line.size);
  }
};

/// Every line of the file at a program path, in file order, up to its Ctrl-Z; nothing when its
/// drive is not mapped, it cannot be read (a file that does not exist included) or it is too
/// large to hold.
std::optional<FileLines> ReadFileLines(std::string_view file);
/// Replaces the lines of the file at a program path with `lines`, the bytes of every line with
/// its own line end; what follows the lines from a Ctrl-Z on stays at the end as it stands. A file
/// whose new version is what it holds is not touched.
EngineResult WriteFileLines(std::string_view file, std::string_view lines);

}  // namespace mw
