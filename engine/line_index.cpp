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
/// Up to this much a file's lines are kept as they stand, repeated ones too: finding a repeated
/// line among them would cost more than keeping it.
constexpr std::size_t kMaxPlainBytes = 64 << 10;
constexpr std::size_t kMaxPlainLines = 1 << 12;
/// The files indexed at once: CONFIG.SYS, AUTOEXEC.BAT and a staged version of each.
constexpr std::size_t kMaxIndexes = 4;

}  // namespace

/// The indexes kept, each the lines of one version of one file.
class LineIndexKeeper {
 public:
  static const std::vector<std::string_view>* Find(const std::filesystem::path& file,
                                                   const FileVersion& version) {
    for (const auto& index : Indexes()) {
      if (index->file != file) continue;
      // The lines of a staged version are those of the file it became.
      if (CommittedVersion(index->version) == version) index->version = version;
      if (index->version == version) return &index->lines;
    }
    return nullptr;
  }
  static const std::vector<std::string_view>* Keep(const std::filesystem::path& file,
                                                   const FileVersion& version,
                                                   LineIndexBuilder&& built) {
    std::vector<std::unique_ptr<Index>>& indexes = Indexes();
    std::erase_if(indexes, [&](const auto& index) { return index->file == file; });
    if (indexes.size() == kMaxIndexes) indexes.erase(indexes.begin());
    indexes.push_back(std::make_unique<Index>(
        Index{file, version, std::move(built.text_), std::move(built.lines_)}));
    return &indexes.back()->lines;
  }

 private:
  struct Index {
    std::filesystem::path file;
    FileVersion version;
    std::unique_ptr<std::pmr::monotonic_buffer_resource> text;
    std::vector<std::string_view> lines;
  };
  static std::vector<std::unique_ptr<Index>>& Indexes() {
    static std::vector<std::unique_ptr<Index>> indexes;
    return indexes;
  }
};

LineIndexBuilder::LineIndexBuilder()
    : text_(std::make_unique<std::pmr::monotonic_buffer_resource>()), seen_(&seenMemory_) {}

bool LineIndexBuilder::Add(std::string_view line, bool whole) {
  if (!complete_) return false;
  if (!whole) {
    complete_ = false;
  } else if (!distinct_ || !seen_.contains(line)) {
    bytes_ += line.size();
    complete_ = bytes_ <= kMaxIndexBytes && lines_.size() < kMaxIndexLines;
    if (complete_) {
      char* text = static_cast<char*>(text_->allocate(line.size(), 1));
      lines_.emplace_back(text, line.size());
      line.copy(text, line.size());
      if (distinct_) seen_.insert(lines_.back());
    }
    if (complete_ && !distinct_ && (bytes_ > kMaxPlainBytes || lines_.size() > kMaxPlainLines)) {
      // From now on only distinct lines: the repeated ones so far go.
      distinct_ = true;
      std::erase_if(lines_, [&](std::string_view kept) { return !seen_.insert(kept).second; });
    }
  }
  if (!complete_) {
    lines_ = {};
    seen_.clear();
    text_->release();
  }
  return complete_;
}

const std::vector<std::string_view>* IndexedLines(const std::filesystem::path& file, bool* opened) {
  *opened = true;
  std::optional<FileVersion> version = VersionOf(file);
  if (!version) {
    *opened = false;
    return nullptr;
  }
  if (const std::vector<std::string_view>* lines = LineIndexKeeper::Find(file, *version))
    return lines;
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
