// The lines of a file as the lookups see them, kept between lookups: a file is read once for all
// the statements looked up in it, and again only when it changed (another program wrote it). A
// rewrite within a step keeps the lines it wrote, so that the lookups after it need not read the
// version it staged.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>

namespace mw {

/// The distinct lines of a file, each once, in the order in which they first stand in it (the
/// first line that a test of its text picks is the same among them as among all the lines), as
/// they are read or written one after the other.
class LineIndexBuilder {
 public:
  /// Takes the next line, `whole` when it was not cut to a line head; false once the file holds
  /// too much to keep: more distinct lines than a few MiB, or a line longer than a line head.
  bool Add(std::string_view line, bool whole);
  /// Whether every line so far was kept.
  bool complete() const { return complete_; }

 private:
  friend class LineIndexKeeper;
  std::deque<std::string> lines_;  ///< a deque, so that a line stays where `seen_` found it
  std::unordered_set<std::string_view> seen_;
  std::size_t bytes_ = 0;
  bool complete_ = true;
};

/// The distinct lines of the host file `file` (see LineIndexBuilder), read now or kept from an
/// earlier call while the file is unchanged. Null when the file cannot be opened (`*opened`
/// false) or holds too much to keep; it is then to be read line by line.
const std::deque<std::string>* IndexedLines(const std::filesystem::path& file, bool* opened);

/// Keeps the lines that a rewrite wrote as those of the version of `file` that the step in
/// progress staged; nothing outside a step, or when `written` is not complete.
void KeepWrittenLines(const std::filesystem::path& file, LineIndexBuilder&& written);

}  // namespace mw
