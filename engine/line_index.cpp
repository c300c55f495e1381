#include "engine/line_index.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/change.h"
#include "platform/filesystem.h"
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
/// The files indexed at once, one version of each: CONFIG.SYS, AUTOEXEC.BAT and two more.
constexpr std::size_t kMaxIndexes = 4;

/// A hash of a line from its length and its first and last 8 bytes: cheap whatever its length,
/// and enough to tell the lines of a file apart, which are then compared whole.
std::size_t LineHash(std::string_view line) {
  std::uint64_t head = 0, tail = 0;
  if (!line.empty()) std::memcpy(&head, line.data(), std::min<std::size_t>(line.size(), 8));
  if (line.size() > 8) std::memcpy(&tail, line.data() + line.size() - 8, 8);
  std::uint64_t hash =
      (head ^ (tail * 0x9e3779b97f4a7c15ull) ^ line.size()) * 0xbf58476d1ce4e5b9ull;
  return static_cast<std::size_t>(hash ^ (hash >> 31));
}

}  // namespace

/// The indexes kept, each the lines of one version of one file.
class LineIndexKeeper {
 public:
  static const std::vector<std::string_view>* Find(const std::filesystem::path& file,
                                                   const FileVersion& version) {
    std::vector<std::unique_ptr<Index>>& indexes = Indexes();
    for (auto each = indexes.begin(); each != indexes.end(); ++each) {
      Index& index = **each;
      if (index.file != file) continue;
      // The lines of a staged version are those of the file it became.
      if (CommittedVersion(index.version) == version) index.version = version;
      FileVersion seen = index.version;
      seen.step = version.step;
      if (seen == version && index.version != version) {
        // A new step sees the file anew: the lines serve it when the inode's generation tells
        // that it is the same file, and no more otherwise.
        if (!index.generation || GenerationOf(file) != index.generation) {
          indexes.erase(each);
          return nullptr;
        }
        index.version = version;
      }
      if (index.version == version) return &index.lines;
    }
    return nullptr;
  }
  static const std::vector<std::string_view>* Keep(const std::filesystem::path& file,
                                                   const FileVersion& version,
                                                   std::optional<std::uint64_t> generation,
                                                   LineIndexBuilder&& built) {
    std::vector<std::unique_ptr<Index>>& indexes = Indexes();
    std::erase_if(indexes, [&](const auto& index) { return index->file == file; });
    if (indexes.size() == kMaxIndexes) indexes.erase(indexes.begin());
    indexes.push_back(std::make_unique<Index>(
        Index{file, version, generation, std::move(built.text_), std::move(built.lines_)}));
    return &indexes.back()->lines;
  }

 private:
  struct Index {
    std::filesystem::path file;
    FileVersion version;
    std::optional<std::uint64_t> generation;  ///< of the file on the disk that was read
    std::unique_ptr<std::pmr::monotonic_buffer_resource> text;
    std::vector<std::string_view> lines;
  };
  static std::vector<std::unique_ptr<Index>>& Indexes() {
    static std::vector<std::unique_ptr<Index>> indexes;
    return indexes;
  }
};

LineIndexBuilder::LineIndexBuilder(bool keeping)
    : text_(std::make_unique<std::pmr::monotonic_buffer_resource>()), complete_(keeping) {}

void LineIndexBuilder::Grow() {
  slots_.assign(std::max<std::size_t>(64, slots_.size() * 2), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t kept = 0; kept < hashes_.size(); ++kept) {
    std::size_t slot = hashes_[kept] & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(kept + 1);
  }
}

void LineIndexBuilder::Insert(std::size_t hash, std::size_t slot) {
  hashes_.push_back(hash);
  slots_[slot] = static_cast<std::uint32_t>(hashes_.size());
  // At most half the slots in use, so that a line is found in a probe or two.
  if (2 * hashes_.size() > slots_.size()) Grow();
}

// Inline: most lines of a long file are found among the kept ones, and finding them is the
// index's whole cost per line.
inline bool LineIndexBuilder::Seen(std::string_view line) {
  const std::size_t hash = LineHash(line);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
    std::size_t kept = slots_[slot] - 1;
    if (hashes_[kept] == hash && lines_[kept] == line) return true;
  }
  Insert(hash, slot);
  return false;
}

bool LineIndexBuilder::Add(std::string_view line, bool whole) {
  if (!complete_) return false;
  if (!whole) {
    complete_ = false;
  } else if (!distinct_ || !Seen(line)) {
    bytes_ += line.size();
    complete_ = bytes_ <= kMaxIndexBytes && lines_.size() < kMaxIndexLines;
    if (complete_) {
      char* text = static_cast<char*>(text_->allocate(line.size(), 1));
      lines_.emplace_back(text, line.size());
      line.copy(text, line.size());
    }
    if (complete_ && !distinct_ && (bytes_ > kMaxPlainBytes || lines_.size() > kMaxPlainLines)) {
      // From now on only distinct lines: the repeated ones so far go.
      distinct_ = true;
      Grow();
      std::vector<std::string_view> all = std::exchange(lines_, {});
      for (std::string_view kept : all)
        if (!Seen(kept)) lines_.push_back(kept);
    }
  }
  if (!complete_) {
    lines_ = {};
    hashes_ = {};
    slots_ = {};
    text_->release();
  }
  return complete_;
}

bool LineIndexBuilder::AddRewritten(const std::vector<std::string_view>& read,
                                    const std::function<bool(std::string_view)>& selected,
                                    std::optional<std::string_view> entry, bool entryWhole) {
  // Each line of the file is one of those kept, and a test picks the same first line among them
  // as among all the lines: the kept lines as the rewrite writes them, repeats going as Add drops
  // them, are those of what it writes.
  for (std::string_view line : read) {
    const bool replaced = selected && selected(line);
    if (replaced && !entry) continue;
    if (!(replaced ? Add(*entry, entryWhole) : Add(line, true))) return false;
  }
  return complete_;
}

const std::vector<std::string_view>* KeptLines(const std::filesystem::path& file,
                                               const LineReader& reader) {
  std::optional<FileVersion> version = VersionOf(file);
  if (!version) return nullptr;
  if (version->staged == 0) {
    FileStatus opened;
    if (!reader.onDisk() || reader.Status(&opened) != 0 || opened.device != version->device ||
        opened.inode != version->inode || opened.size != version->size ||
        opened.modified != version->modified)
      return nullptr;
  }
  return LineIndexKeeper::Find(file, *version);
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
  std::optional<std::uint64_t> generation = reader.Generation();
  LineIndexBuilder built;
  for (std::string_view line; reader.NextHead(line);)
    if (!built.Add(line, reader.whole())) return nullptr;
  // A file that changed while it was read is read again next time.
  if (reader.error() != 0 || VersionOf(file) != version) return nullptr;
  return LineIndexKeeper::Keep(file, *version, generation, std::move(built));
}

void KeepWrittenLines(const std::filesystem::path& file, LineIndexBuilder&& written) {
  std::optional<FileVersion> version;
  if (written.complete() && (version = VersionOf(file)) && version->staged != 0)
    LineIndexKeeper::Keep(file, *version, std::nullopt, std::move(written));
}

}  // namespace mw
