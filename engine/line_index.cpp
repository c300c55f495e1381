#include "engine/line_index.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/change.h"
#include "platform/lines.h"

namespace mw {
namespace {

/// A file's distinct lines, each once, in the order in which they first stand in it: the first
/// line that a test of its text picks is the same among them as among all the lines.
struct LineIndex {
  std::filesystem::path file;
  FileVersion version;
  std::deque<std::string> lines;  ///< a deque, so that a line stays where `seen` found it
};

/// What an index may hold, so that memory stays small whatever the file: a file of more distinct
/// lines than this is read for each lookup instead.
constexpr std::size_t kMaxIndexBytes = 4 << 20;
constexpr std::size_t kMaxIndexLines = 1 << 16;
/// The files indexed at once: CONFIG.SYS, AUTOEXEC.BAT and a staged version of each.
constexpr std::size_t kMaxIndexes = 4;

std::vector<std::unique_ptr<LineIndex>>& Indexes() {
  static std::vector<std::unique_ptr<LineIndex>> indexes;
  return indexes;
}

/// Reads the whole file into a new index; null when it has too many distinct lines to keep or
/// could not be read to its end, `*opened` false when it could not be opened.
std::unique_ptr<LineIndex> Build(const std::filesystem::path& file, const FileVersion& version,
                                 bool* opened) {
  LineReader reader;
  *opened = reader.Open(file) == 0;
  if (!*opened) return nullptr;
  auto index = std::make_unique<LineIndex>(LineIndex{file, version, {}});
  std::unordered_set<std::string_view> seen;
  std::size_t bytes = 0;
  for (std::string_view line; reader.NextHead(line);) {
    if (!reader.whole()) return nullptr;
    if (seen.contains(line)) continue;
    bytes += line.size();
    if (bytes > kMaxIndexBytes || index->lines.size() >= kMaxIndexLines) return nullptr;
    index->lines.emplace_back(line);
    seen.insert(index->lines.back());
  }
  if (reader.error() != 0) return nullptr;
  return index;
}

}  // namespace

const std::deque<std::string>* IndexedLines(const std::filesystem::path& file, bool* opened) {
  *opened = true;
  std::vector<std::unique_ptr<LineIndex>>& indexes = Indexes();
  std::optional<FileVersion> version = VersionOf(file);
  if (!version) {
    *opened = false;
    return nullptr;
  }
  for (const auto& index : indexes)
    if (index->file == file && index->version == *version) return &index->lines;
  std::erase_if(indexes, [&](const auto& index) { return index->file == file; });
  std::unique_ptr<LineIndex> index = Build(file, *version, opened);
  // A file that changed while it was read is read again next time.
  if (!index || VersionOf(file) != version) return nullptr;
  if (indexes.size() == kMaxIndexes) indexes.erase(indexes.begin());
  indexes.push_back(std::move(index));
  return &indexes.back()->lines;
}

}  // namespace mw
