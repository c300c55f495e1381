// A start-up file as all its lines, each with its own line end, for a page that shows and
// rearranges every line: read whole, and written back whole with its tail kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entries.h"

namespace mw {

/// One line of a file: its bytes and its own line end (CR LF, LF, or none for a last line
/// without one).
struct FileLine {
  std::string text;
  std::string lineEnd;
  bool operator==(const FileLine&) const = default;
};

/// Every line of the file at a program path, in file order, up to its Ctrl-Z; nothing when its
/// drive is not mapped or it cannot be read (a file that does not exist included).
std::optional<std::vector<FileLine>> ReadFileLines(std::string_view file);
/// Replaces the lines of the file at a program path with `lines`, each with its own line end; what
/// follows the lines from a Ctrl-Z on stays at the end as it stands. A file whose new version is
/// what it holds is not touched.
EngineResult WriteFileLines(std::string_view file, const std::vector<FileLine>& lines);

}  // namespace mw
