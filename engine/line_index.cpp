#include "engine/line_index.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/change.h"
#include "platform/lines.h"

namespace mw {
namespace {

/// What an index may hold, so that memory stays small whatever the file: a file of more distinct
/// lines than this is read for each lookup instead.
constexpr std::size_t kMaxIndexBytes = 4 << 20;
constexpr std::size_t kMaxIndexLines = 1 << 16;
/// The files indexed at once: CONFIG.SYS, AUTOEXEC.BAT and a staged version of each.
constexpr std::size_t kMaxIndexes = 4;

}  // namespace

/// The indexes kept, each the lines of one version of one file.
class LineIndexKeeper {
 public:
  static const std::deque<std::string>* Find(const std::filesystem::path& file,
                                             const FileVersion& version) {
    for (const auto& index : Indexes())
      if (index->file == file && index->version == version) return &index->lines;
    return nullptr;
  }
  static const std::deque<std::string>* Keep(const std::filesystem::path& file,
                                             const FileVersion& version, LineIndexBuilder&& built) {
    std::vector<std::unique_ptr<Index>>& indexes = Indexes();
    std::erase_if(indexes, [&](const auto& index) { return index->file == file; });
    if (indexes.size() == kMaxIndexes) indexes.erase(indexes.begin());
    indexes.push_back(std::make_unique<Index>(Index{file, version, std::move(built.lines_)}));
    return &indexes.back()->lines;
  }

 private:
  struct Index {
    std::filesystem::path file;
    FileVersion version;
    std::deque<std::string> lines;
  };
  static std::vector<std::unique_ptr<Index>>& Indexes() {
    static std::vector<std::unique_ptr<Index>> indexes;
    return indexes;
  }
};

bool LineIndexBuilder::Add(std::string_view line, bool whole) {
  if (!complete_) return false;
  if (!whole) {
    complete_ = false;
  } else if (!seen_.contains(line)) {
    bytes_ += line.size();
    complete_ = bytes_ <= kMaxIndexBytes && lines_.size() < kMaxIndexLines;
    if (complete_) {
      lines_.emplace_back(line);
      seen_.insert(lines_.back());
    }
  }
  if (!complete_) {
    lines_.clear();
    seen_.clear();
  }
  return complete_;
}

const std::deque<std::string>* IndexedLines(const std::filesystem::path& file, bool* opened) {
  *opened = true;
  std::optional<FileVersion> version = VersionOf(file);
  if (!version) {
    *opened = false;
    return nullptr;
  }
  if (const std::deque<std::string>* lines = LineIndexKeeper::Find(file, *version)) return lines;
  LineReader reader;
  *opened = reader.Open(file) == 0;
  if (!*opened) return nullptr;
  LineIndexBuilder built;
  for (std::string_view line; reader.NextHead(line);)
    if (!built.Add(line, reader.whole())) return nullptr;
  // A file that changed while it was read is read again next time.
  if (reader.error() != 0 || VersionOf(file) != version) return nullptr;
  return LineIndexKeeper::Keep(file, *version, std::move(built));
}

void KeepWrittenLines(const std::filesystem::path& file, LineIndexBuilder&& written) {
  std::optional<FileVersion> version;
  if (InStep() && written.complete() && (version = VersionOf(file)) && version->staged != 0)
    LineIndexKeeper::Keep(file, *version, std::move(written));
}

}  // namespace mw
