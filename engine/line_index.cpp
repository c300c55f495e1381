#include "engine/line_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "os/change.h"
#include "os/drivemap.h"
#include "os/filesystem.h"
#include "os/lines.h"
#include "os/paths.h"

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
/// From this many lines on, a lookup looks only through the lines that begin as its key does.
constexpr std::size_t kMinHeadedLines = 1024;
/// The files indexed at once, one version of each: CONFIG.SYS, AUTOEXEC.BAT and two more.
constexpr std::size_t kMaxIndexes = 4;
/// How much of a statement's beginning tells the dropped lines apart (see StatementPrefixes).
constexpr std::size_t kPrefixLength = 8;
/// The groups of lines that an index of a file too large to keep drops whole: the lines of one
/// group begin alike (StatementPrefixes), so that a lookup finds its key's group dropped only when
/// lines that begin as its statement were.
constexpr std::size_t kGroups = 1 << 16;
/// The bits of the filter of the dropped lines' beginnings (2 MiB), two for each beginning: a
/// lookup of a key that no dropped line begins with reads the file once in a hundred or so, even
/// after millions of lines of different beginnings.
constexpr std::size_t kFilterBits = std::size_t{1} << 24;
/// What a kept line costs besides its text: its view, hash, slot and places.
constexpr std::size_t kLineCost = 64;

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

/// The first two characters of a text of two or more, in upper case, as one number: a line can
/// begin with a key only when both begin with the same two.
std::uint16_t Head(std::string_view text) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(UpperAscii(text[0])) << 8 |
                                    static_cast<unsigned char>(UpperAscii(text[1])));
}

/// Calls `each` with a hash of every beginning of the statement that `text` may hold, of 1 to
/// kPrefixLength characters, as MatchesKey reads it: in upper case, and with each run of blanks,
/// tabs and equals signs as one blank, as a key's blank or equals sign takes the whole run. A
/// line that holds the statement of a key begins as the key does, so read: its beginning of the
/// key's length, or of kPrefixLength, is one of the key's. A line's blanks and tabs before it do
/// not count. False when `text` ends before kPrefixLength characters.
template <typename Each>
bool StatementPrefixes(std::string_view text, bool line, Each each) {
  std::size_t at = 0;
  if (line)
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  const auto separates = [](char c) { return c == ' ' || c == '\t' || c == '='; };
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::size_t length = 1; length <= kPrefixLength; ++length) {
    if (at == text.size()) return false;
    char c = text[at++];
    if (separates(c)) {
      c = ' ';
      while (at < text.size() && separates(text[at])) ++at;
    }
    hash = (hash ^ static_cast<unsigned char>(UpperAscii(c))) * 0x100000001b3ull;
    each(length, hash);
  }
  return true;
}

/// The group of the lines that begin as `line` does: by its longest beginning.
std::size_t GroupOf(std::string_view line) {
  std::uint64_t longest = 0;
  StatementPrefixes(line, true, [&](std::size_t, std::uint64_t hash) { longest = hash; });
  return static_cast<std::size_t>((longest ^ (longest >> 29)) * 0xbf58476d1ce4e5b9ull >> 48);
}

}  // namespace

class DroppedLines {
 public:
  /// Notes a line dropped: a lookup whose key it may hold reads the file.
  void Drop(std::string_view line, bool whole) {
    const bool longEnough =
        StatementPrefixes(line, true, [&](std::size_t, std::uint64_t hash) { Set(hash); });
    // A line that ended earlier is as long as its beginnings, but a line cut to a line head may
    // go on as anything.
    any_ = any_ || !(whole || longEnough);
    const std::size_t start = line.find_first_not_of(" \t");
    blocks_ = blocks_ || (start != std::string_view::npos && line[start] == '[');
    some_ = true;
  }
  /// Whether a line dropped may hold the statement `key`.
  bool MayHold(std::string_view key) const {
    if (!some_) return false;
    if (any_) return true;
    std::uint64_t longest = 0;
    bool found = false;
    StatementPrefixes(key, false, [&](std::size_t, std::uint64_t hash) {
      longest = hash;
      found = true;
    });
    // An empty key is held by every line.
    return !found || IsSet(longest);
  }
  /// Whether a line dropped may begin a configuration block, "[NAME]", by which a rewrite places
  /// the line it adds.
  bool MayBeginBlock() const { return blocks_; }

  /// Whether the lines of a group (GroupOf) are dropped.
  bool Dropped(std::size_t group) const { return groups_[group / 64] >> (group % 64) & 1; }
  void DropGroup(std::size_t group) { groups_[group / 64] |= std::uint64_t{1} << (group % 64); }
  /// Frees what only building the index needs.
  void Built() { groups_ = {}; }

 private:
  /// The beginnings are kept as their hashes while they are few, then as two bits of the filter
  /// each.
  static constexpr std::size_t kFewBeginnings = 1024;
  /// The two bits of a beginning's hash.
  static std::pair<std::size_t, std::size_t> Bits(std::uint64_t hash) {
    hash = (hash ^ (hash >> 31)) * 0x94d049bb133111ebull;
    return {static_cast<std::size_t>(hash) & (kFilterBits - 1),
            static_cast<std::size_t>(hash >> 40) & (kFilterBits - 1)};
  }
  void Set(std::uint64_t hash) {
    if (bits_.empty()) {
      if (std::ranges::find(few_, hash) != few_.end()) return;
      if (few_.size() < kFewBeginnings) {
        few_.push_back(hash);
        return;
      }
      bits_.resize(kFilterBits / 64);
      for (std::uint64_t each : std::exchange(few_, {})) Set(each);
    }
    const auto [a, b] = Bits(hash);
    bits_[a / 64] |= std::uint64_t{1} << (a % 64);
    bits_[b / 64] |= std::uint64_t{1} << (b % 64);
  }
  bool IsSet(std::uint64_t hash) const {
    if (bits_.empty()) return std::ranges::find(few_, hash) != few_.end();
    const auto [a, b] = Bits(hash);
    return (bits_[a / 64] >> (a % 64) & 1) && (bits_[b / 64] >> (b % 64) & 1);
  }

  std::vector<std::uint64_t> few_;
  std::vector<std::uint64_t> bits_;
  std::vector<std::uint64_t> groups_ = std::vector<std::uint64_t>(kGroups / 64);
  bool some_ = false;    ///< whether any line was dropped
  bool any_ = false;     ///< whether a line dropped may hold any key
  bool blocks_ = false;  ///< whether a line dropped begins with "["
};

namespace {

bool MayHoldAny(const DroppedLines& dropped, std::span<const std::string_view> keys) {
  return std::ranges::any_of(keys, [&](std::string_view key) { return dropped.MayHold(key); });
}

}  // namespace

/// The indexes kept, each the lines of one version of one file.
class LineIndexKeeper {
 public:
  struct Index {
    std::filesystem::path file;
    FileVersion version;
    std::optional<std::uint64_t> generation;  ///< of the file on the disk that was read
    std::unique_ptr<std::pmr::monotonic_buffer_resource> text;
    std::vector<std::string_view> lines;
    std::optional<LinePlaces> places;  ///< where the lines stand in the file that was read
    /// What was dropped of a file too large to keep, when its lines are not all kept.
    std::shared_ptr<const DroppedLines> dropped;
    /// The lines of two characters or more by the first two in upper case (Head), in their
    /// order; made by the first lookup that asks for them.
    std::optional<std::unordered_map<std::uint16_t, std::vector<std::string_view>>> byHead;
  };

  static Index* Find(const std::filesystem::path& file, const FileVersion& version) {
    std::vector<std::unique_ptr<Index>>& indexes = Indexes();
    for (auto each = indexes.begin(); each != indexes.end(); ++each) {
      Index& index = **each;
      if (index.file != file) continue;
      // The lines of a staged version are those of the file it became.
      if (Changes().CommittedVersion(index.version) == version) index.version = version;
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
      if (index.version == version) return &index;
    }
    return nullptr;
  }
  static Index* Keep(const std::filesystem::path& file, const FileVersion& version,
                     std::optional<std::uint64_t> generation, LineIndexBuilder&& built) {
    std::vector<std::unique_ptr<Index>>& indexes = Indexes();
    std::erase_if(indexes, [&](const auto& index) { return index->file == file; });
    if (indexes.size() == kMaxIndexes) indexes.erase(indexes.begin());
    std::optional<LinePlaces> places;
    if (built.placing_) places = std::move(built.places_);
    std::shared_ptr<const DroppedLines> dropped = std::move(built.carried_);
    if (built.dropped_) {
      built.dropped_->Built();
      dropped = std::move(built.dropped_);
    }
    indexes.push_back(std::make_unique<Index>(
        Index{file, version, generation, std::move(built.text_), std::move(built.lines_),
              std::move(places), std::move(dropped), std::nullopt}));
    return indexes.back().get();
  }

 private:
  static std::vector<std::unique_ptr<Index>>& Indexes() {
    static std::vector<std::unique_ptr<Index>> indexes;
    return indexes;
  }
};

LineIndexBuilder::LineIndexBuilder(bool keeping, bool dropping)
    : text_(std::make_unique<std::pmr::monotonic_buffer_resource>()),
      complete_(keeping),
      dropping_(keeping && dropping) {}

LineIndexBuilder::~LineIndexBuilder() = default;

void LineIndexBuilder::Grow() {
  Rehash(slots_.size());
}

void LineIndexBuilder::Rehash(std::size_t count) {
  slots_.assign(std::max<std::size_t>(64, std::bit_ceil(count) * 2), 0);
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
inline bool LineIndexBuilder::Find(std::string_view line, std::size_t hash, std::size_t* kept,
                                   std::size_t* slot) const {
  const std::size_t mask = slots_.size() - 1;
  for (*slot = hash & mask; slots_[*slot] != 0; *slot = (*slot + 1) & mask) {
    *kept = slots_[*slot] - 1;
    const std::string_view candidate = lines_[*kept];
    if (hashes_[*kept] == hash && candidate.size() == line.size() &&
        SameBytes(candidate.data(), line.data(), line.size()))
      return true;
  }
  return false;
}

inline bool LineIndexBuilder::Seen(std::string_view line, std::size_t* kept) {
  const std::size_t hash = LineHash(line);
  std::size_t slot = 0;
  if (Find(line, hash, kept, &slot)) return true;
  *kept = hashes_.size();
  Insert(hash, slot);
  return false;
}

void LineIndexBuilder::Merge(const LinePlaces::Places& from, LinePlaces::Places& to) {
  // The places kept of each are its first, in order: the first of all are among them.
  const std::uint64_t toKept = std::min<std::uint64_t>(to.count, LinePlaces::kKept);
  const std::uint64_t fromKept = std::min<std::uint64_t>(from.count, LinePlaces::kKept);
  LinePlaces::Places merged{to.count + from.count, {}};
  std::uint64_t a = 0, b = 0;
  for (std::size_t each = 0; each < LinePlaces::kKept && (a < toKept || b < fromKept); ++each)
    merged.at[each] =
        b == fromKept || (a < toKept && to.at[a] <= from.at[b]) ? to.at[a++] : from.at[b++];
  to = merged;
}

bool LineIndexBuilder::GiveUp() {
  complete_ = false;
  lines_ = {};
  hashes_ = {};
  slots_ = {};
  places_ = {};
  text_->release();
  return false;
}

void LineIndexBuilder::MakeDistinct() {
  distinct_ = true;
  Grow();
  std::vector<std::string_view> all = std::exchange(lines_, {});
  std::vector<LinePlaces::Places> placed = std::exchange(places_.lines, {});
  for (std::size_t each = 0; each < all.size(); ++each) {
    if (!Seen(all[each], &last_)) {
      lines_.push_back(all[each]);
      if (placing_) places_.lines.emplace_back();
    }
    if (placing_) Merge(placed[each], places_.lines[last_]);
  }
}

void LineIndexBuilder::StopPlacing() {
  placing_ = false;
  places_ = {};
  follows_ = {};
  previous_ = kNoLine;
}

void LineIndexBuilder::StartDropping() {
  complete_ = false;
  dropped_ = std::make_shared<DroppedLines>();
}

void LineIndexBuilder::Evict() {
  // What the lines kept of each group take.
  std::vector<std::uint32_t> bytes(kGroups), lines(kGroups);
  for (std::string_view line : lines_) {
    const std::size_t group = GroupOf(line);
    bytes[group] += static_cast<std::uint32_t>(line.size());
    ++lines[group];
  }
  const auto cost = [&](std::size_t group) {
    return bytes[group] + std::uint64_t{lines[group]} * kLineCost;
  };
  std::vector<std::uint32_t> groups(kGroups);
  for (std::size_t group = 0; group < kGroups; ++group)
    groups[group] = static_cast<std::uint32_t>(group);
  std::ranges::sort(groups, [&](std::size_t a, std::size_t b) { return cost(a) > cost(b); });
  std::size_t keptBytes = bytes_, keptLines = lines_.size();
  for (std::size_t group : groups) {
    if (4 * keptBytes <= 3 * kMaxIndexBytes && 4 * keptLines <= 3 * kMaxIndexLines) break;
    keptBytes -= bytes[group];
    keptLines -= lines[group];
    dropped_->DropGroup(group);
  }
  // The lines kept move to a text of their own, so that what the dropped ones took is freed.
  auto text = std::make_unique<std::pmr::monotonic_buffer_resource>();
  std::vector<std::string_view> all = std::exchange(lines_, {});
  std::vector<std::size_t> hashes = std::exchange(hashes_, {});
  std::vector<LinePlaces::Places> placed = std::exchange(places_.lines, {});
  lines_.reserve(keptLines);
  hashes_.reserve(keptLines);
  if (placing_) places_.lines.reserve(keptLines);
  std::size_t last = kNoLine;
  for (std::size_t each = 0; each < all.size(); ++each) {
    if (dropped_->Dropped(GroupOf(all[each]))) {
      dropped_->Drop(all[each], true);
      continue;
    }
    if (each == last_) last = lines_.size();
    char* kept = static_cast<char*>(text->allocate(all[each].size(), 1));
    all[each].copy(kept, all[each].size());
    lines_.emplace_back(kept, all[each].size());
    hashes_.push_back(hashes[each]);
    if (placing_) places_.lines.push_back(placed[each]);
  }
  last_ = last;
  bytes_ = keptBytes;
  text_ = std::move(text);
  // The lines that followed others are told again from the lines kept.
  follows_ = {};
  previous_ = kNoLine;
  Rehash(lines_.size());
}

bool LineIndexBuilder::Add(std::string_view line, bool whole) {
  if (!complete_ && !dropped_) return false;
  const bool dropping = dropped_ != nullptr;
  if (!whole || (dropping && dropped_->Dropped(GroupOf(line)))) {
    if (!dropping_) return GiveUp();
    if (!dropping) StartDropping();
    dropped_->Drop(line, whole);
    last_ = kNoLine;
    // Where the lines after a line cut to its head stand is not told.
    if (!whole) StopPlacing();
    return true;
  }
  if (distinct_ && Seen(line, &last_)) return true;
  last_ = lines_.size();
  bytes_ += line.size();
  const bool fits = bytes_ <= kMaxIndexBytes && lines_.size() < kMaxIndexLines;
  if (!fits && !dropping_) return GiveUp();
  char* text = static_cast<char*>(text_->allocate(line.size(), 1));
  lines_.emplace_back(text, line.size());
  line.copy(text, line.size());
  if (placing_) places_.lines.emplace_back();
  if (!distinct_ && (bytes_ > kMaxPlainBytes || lines_.size() > kMaxPlainLines)) MakeDistinct();
  if (!fits) {
    if (!dropping) StartDropping();
    Evict();
  }
  return true;
}

void LineIndexBuilder::EndPlaces(std::uint64_t linesEnd, bool lastEnded) {
  places_.linesEnd = linesEnd;
  places_.lastEnded = lastEnded;
}

inline bool LineIndexBuilder::AddPlaced(std::string_view line, bool whole, std::uint64_t at,
                                        std::uint64_t end, bool ended) {
  std::size_t kept = 0, slot = 0;
  if (!(distinct_ && (complete_ || dropped_) && whole &&
        Find(line, LineHash(line), &kept, &slot))) {
    if (!Add(line, whole)) return false;
    kept = last_;
  }
  places_.exact = places_.exact && end - at == line.size() + (ended ? 2 : 0);
  EndPlaces(end, ended);
  if (kept == kNoLine || !placing_) {
    // Dropped: the next line follows none that is kept.
    previous_ = kNoLine;
    return true;
  }
  Placed(kept, at);
  if (distinct_) {
    follows_.resize(lines_.size(), kNoLine);
    if (previous_ != kNoLine) follows_[previous_] = static_cast<std::uint32_t>(kept);
    previous_ = kept;
  }
  return true;
}

inline void LineIndexBuilder::Placed(std::size_t kept, std::uint64_t at) {
  LinePlaces::Places& places = places_.lines[kept];
  if (places.count < LinePlaces::kKept) places.at[places.count] = at;
  ++places.count;
}

inline void LineIndexBuilder::AddExpected(std::uint64_t at, std::uint64_t end) {
  previous_ = follows_[previous_];
  EndPlaces(end, true);
  Placed(previous_, at);
}

bool LineIndexBuilder::AddRewritten(const std::vector<std::string_view>& read,
                                    const std::function<bool(std::string_view)>& selected,
                                    std::optional<std::string_view> entry, bool entryWhole,
                                    const Moved* moved) {
  // Each line of the file is one of those kept, and a test picks the same first line among them
  // as among all the lines: the kept lines as the rewrite writes them, repeats going as Add drops
  // them, are those of what it writes. A line replaced stands where it stood, as the entry.
  for (std::size_t kept = 0; kept < read.size(); ++kept) {
    const bool replaced = selected && selected(read[kept]);
    if (replaced && !entry) continue;
    const std::string_view line = replaced ? *entry : read[kept];
    const bool whole = !replaced || entryWhole;
    if (!moved) {
      if (!Add(line, whole)) return false;
      continue;
    }
    LinePlaces::Places places = moved->read.lines[kept];
    for (std::uint64_t each = 0; each < std::min<std::uint64_t>(places.count, LinePlaces::kKept);
         ++each)
      places.at[each] = moved->to(places.at[each]);
    if (!AddAt(line, whole, places)) return false;
  }
  return complete_;
}

bool LineIndexBuilder::AddAt(std::string_view line, bool whole, const LinePlaces::Places& places) {
  if (!Add(line, whole)) return false;
  Merge(places, places_.lines[last_]);
  return true;
}

const std::vector<std::string_view>* KeptLines(const std::filesystem::path& file,
                                               const LineReader& reader,
                                               std::span<const std::string_view> keys,
                                               const LinePlaces** places,
                                               std::shared_ptr<const DroppedLines>* dropped) {
  std::optional<FileVersion> version = Changes().VersionOf(file);
  if (!version) return nullptr;
  if (version->staged == 0) {
    FileStatus opened;
    if (!reader.onDisk() || reader.Status(&opened) != 0 || opened.device != version->device ||
        opened.inode != version->inode || opened.size != version->size ||
        opened.modified != version->modified)
      return nullptr;
  }
  const LineIndexKeeper::Index* index = LineIndexKeeper::Find(file, *version);
  if (index && index->dropped &&
      (index->dropped->MayBeginBlock() || MayHoldAny(*index->dropped, keys)))
    index = nullptr;
  if (places) *places = index && index->places ? &*index->places : nullptr;
  if (dropped) *dropped = index ? index->dropped : nullptr;
  return index ? &index->lines : nullptr;
}

namespace {

/// The index of the lines of `file` as it is now, read now or kept from an earlier call.
LineIndexKeeper::Index* IndexOf(const std::filesystem::path& file, bool* opened) {
  *opened = true;
  std::optional<FileVersion> version = Changes().VersionOf(file);
  if (!version) {
    // The file is not there, or cannot be looked at: the error is the lookup's. One that is
    // there when looked at again is read line by line.
    FileStatus status;
    const int error = Changes().StatOnce(file, &status);
    NoteReadError(file, error);
    *opened = error == 0;
    return nullptr;
  }
  if (LineIndexKeeper::Index* index = LineIndexKeeper::Find(file, *version)) return index;
  LineReader reader;
  const int openError = reader.Open(file);
  NoteReadError(file, openError);
  *opened = openError == 0;
  if (!*opened) return nullptr;
  std::optional<std::uint64_t> generation = reader.Generation();
  LineIndexBuilder built(true, true);
  built.KeepPlaces();
  std::uint64_t at = reader.Position();
  for (std::string_view line;; at = reader.Position()) {
    // A long file of repeated lines repeats them in runs: the line that followed the last one
    // where it stood before is tried first, without looking for the line end.
    const std::string_view* expected = built.Expected();
    if (expected && reader.TakeLineIf(*expected)) {
      built.AddExpected(at, reader.Position());
      continue;
    }
    if (!reader.NextHead(line)) break;
    if (!built.AddPlaced(line, reader.whole(), at, reader.Position(), reader.ended()))
      return nullptr;
  }
  // A file that changed while it was read is read again next time.
  NoteReadError(file, reader.error());
  if (reader.error() != 0 || Changes().VersionOf(file) != version) return nullptr;
  return LineIndexKeeper::Keep(file, *version, generation, std::move(built));
}

}  // namespace

const std::vector<std::string_view>* IndexedLines(const std::filesystem::path& file,
                                                  std::span<const std::string_view> keys,
                                                  bool* opened) {
  LineIndexKeeper::Index* index = IndexOf(file, opened);
  if (index == nullptr) return nullptr;
  if (index->dropped && MayHoldAny(*index->dropped, keys)) return nullptr;
  // A few lines are looked through faster than they are sorted by their heads. A key whose
  // first two characters hold a blank or an equals sign matches lines of other heads too, and the
  // lines of a statement of several forms may begin with any of them.
  const std::string_view key = keys.size() == 1 ? keys.front() : "";
  if (key.size() < 2 || key.substr(0, 2).find_first_of(" =") != std::string_view::npos ||
      index->lines.size() < kMinHeadedLines)
    return &index->lines;
  if (!index->byHead) {
    index->byHead.emplace();
    // A statement may stand after blanks and tabs: its head is that of what follows them.
    for (std::string_view line : index->lines) {
      const std::string_view statement =
          line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
      if (statement.size() >= 2) (*index->byHead)[Head(statement)].push_back(line);
    }
  }
  static const std::vector<std::string_view> kNone;
  auto found = index->byHead->find(Head(key));
  return found != index->byHead->end() ? &found->second : &kNone;
}

void KeepWrittenLines(const std::filesystem::path& file, LineIndexBuilder&& written) {
  std::optional<FileVersion> version;
  if (written.complete() && (version = Changes().VersionOf(file)) && version->staged != 0)
    LineIndexKeeper::Keep(file, *version, std::nullopt, std::move(written));
}

}  // namespace mw
