#include "engine/line_index.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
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
constexpr std::size_t kMinGroupedLines = 8;
/// The files indexed at once, one version of each: CONFIG.SYS, AUTOEXEC.BAT and two more.
constexpr std::size_t kMaxIndexes = 4;
/// How much of a statement's beginning tells the dropped lines apart (see BeginningOf).
constexpr std::size_t kPrefixLength = 8;
/// The groups of lines that an index of a file too large to keep drops whole: the lines of one
/// group begin alike (BeginningOf), so that a lookup finds its key's group dropped only when
/// lines that begin as its statement were.
constexpr std::size_t kGroups = 1 << 16;
/// The bits of the filter of the dropped lines' beginnings (2 MiB), two for each beginning: a
/// lookup of a key that no dropped line begins with reads the file once in a hundred or so, even
/// after millions of lines of different beginnings.
constexpr std::size_t kFilterBits = std::size_t{1} << 24;
/// What a kept line costs besides its text: its view, hash, slot and places.
constexpr std::size_t kLineCost = 64;

/// A hash of a whole line, 8 bytes at a time, each mixed in so that lines that differ anywhere,
/// even only in the middle or in the high bytes of a word, spread over all the slots. The last
/// bytes are read as the last word, which may overlap the one before, or, of a short line, as two
/// halves or three bytes that cover it: no read of a length that varies.
std::size_t LineHash(std::string_view line) {
  const auto mix = [](std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0xbf58476d1ce4e5b9ull;
    return hash ^ (hash >> 29);
  };
  const char* const data = line.data();
  const std::size_t size = line.size();
  std::uint64_t hash = size * 0x9e3779b97f4a7c15ull;
  if (size >= 8) {
    std::uint64_t word;
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      std::memcpy(&word, data + at, 8);
      hash = mix(hash, word);
    }
    std::memcpy(&word, data + size - 8, 8);
    hash = mix(hash, word);
  } else if (size >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, data, 4);
    std::memcpy(&last, data + size - 4, 4);
    hash = mix(hash, std::uint64_t{first} << 32 | last);
  } else if (size > 0) {
    const auto byte = [&](std::size_t at) {
      return std::uint64_t{static_cast<unsigned char>(data[at])};
    };
    hash = mix(hash, byte(0) << 16 | byte(size / 2) << 8 | byte(size - 1));
  }
  hash *= 0x94d049bb133111ebull;
  return static_cast<std::size_t>(hash ^ (hash >> 31));
}

/// The beginning of the statement that a text may hold (BeginningOf): its characters, one a byte
/// from the low end, and how many there are.
struct Beginning {
  std::uint64_t head = 0;
  std::size_t length = 0;
  bool operator==(const Beginning&) const = default;
};

/// The beginning of the statement that `text` may hold, of up to kPrefixLength characters, as
/// MatchesKey reads it: in upper case, and with each run of blanks, tabs and equals signs as one
/// blank, as a key's blank or equals sign takes the whole run. A line that holds the statement
/// of a key begins as the key does, so read: its beginning of the key's length, or of
/// kPrefixLength, is the key's. A `line`'s blanks and tabs before its statement do not count.
Beginning BeginningOf(std::string_view text, bool line) {
  std::size_t at = 0;
  if (line)
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  const auto separates = [](char c) { return c == ' ' || c == '\t' || c == '='; };
  Beginning beginning;
  for (; beginning.length < kPrefixLength && at < text.size(); ++beginning.length) {
    char c = text[at++];
    if (separates(c)) {
      c = ' ';
      while (at < text.size() && separates(text[at])) ++at;
    }
    beginning.head |= std::uint64_t{static_cast<unsigned char>(UpperAscii(c))}
                      << (8 * beginning.length);
  }
  return beginning;
}

/// A hash of the first `length` characters of `beginning`.
std::uint64_t BeginningHash(const Beginning& beginning, std::size_t length) {
  std::uint64_t head = beginning.head;
  if (length < 8) head &= (std::uint64_t{1} << (8 * length)) - 1;
  const std::uint64_t hash = (head ^ (length * 0x9e3779b97f4a7c15ull)) * 0xbf58476d1ce4e5b9ull;
  return hash ^ (hash >> 31);
}

/// A hash of a beginning's hash whose high bits, which a group or a bucket takes, all tell.
std::uint64_t Spread(std::uint64_t hash) {
  return (hash ^ (hash >> 29)) * 0xbf58476d1ce4e5b9ull;
}

/// The group of the lines whose statements begin as `beginning`.
std::size_t GroupOf(const Beginning& beginning) {
  return beginning.length == 0
             ? 0
             : static_cast<std::size_t>(Spread(BeginningHash(beginning, beginning.length)) >> 48);
}

/// The kept lines of an index by how their statements begin, so that a lookup looks only
/// through the lines that may hold its key, whatever the lines and the key: for each of a few
/// lengths, the lines whose beginning of that length (BeginningOf) hashes to one bucket,
/// in the order in which they stand. A key is looked for among those that begin alike for the
/// longest of those lengths that it reaches.
class LineBeginnings {
 public:
  explicit LineBeginnings(const std::vector<std::string_view>& lines)
      : mask_(std::bit_ceil(std::max<std::size_t>(lines.size(), 1)) - 1) {
    // The bucket of each line at each length, or none when the line is shorter.
    constexpr std::uint32_t kNone = UINT32_MAX;
    std::vector<std::uint32_t> buckets(lines.size() * kLengths.size(), kNone);
    for (std::size_t line = 0; line < lines.size(); ++line) {
      const Beginning beginning = BeginningOf(lines[line], true);
      for (std::size_t level = 0; level < kLengths.size() && kLengths[level] <= beginning.length;
           ++level)
        buckets[line * kLengths.size() + level] = Bucket(BeginningHash(beginning, kLengths[level]));
    }
    // A counting sort, which keeps the lines of a bucket in their order.
    for (std::size_t level = 0; level < kLengths.size(); ++level) {
      std::vector<std::uint32_t>& starts = levels_[level].starts;
      starts.assign(mask_ + 2, 0);
      for (std::size_t line = 0; line < lines.size(); ++line)
        if (const std::uint32_t bucket = buckets[line * kLengths.size() + level]; bucket != kNone)
          ++starts[bucket + 1];
      for (std::size_t bucket = 0; bucket <= mask_; ++bucket) starts[bucket + 1] += starts[bucket];
      std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
      levels_[level].lines.resize(starts.back());
      for (std::size_t line = 0; line < lines.size(); ++line)
        if (const std::uint32_t bucket = buckets[line * kLengths.size() + level]; bucket != kNone)
          levels_[level].lines[next[bucket]++] = static_cast<std::uint32_t>(line);
    }
  }

  /// Into `*numbers`, the numbers of the lines that may hold a statement of one of the forms
  /// `keys`, in their order; false when a key is too short to tell, and any line may.
  bool Candidates(std::span<const std::string_view> keys,
                  std::vector<std::uint32_t>* numbers) const {
    std::vector<std::span<const std::uint32_t>> runs;
    runs.reserve(keys.size());
    for (std::string_view key : keys) {
      const Beginning beginning = BeginningOf(key, false);
      if (beginning.length < kLengths.front()) return false;
      const std::size_t level = LevelOf(beginning.length);
      const Level& lines = levels_[level];
      const std::uint32_t bucket = Bucket(BeginningHash(beginning, kLengths[level]));
      runs.emplace_back(lines.lines.data() + lines.starts[bucket],
                        lines.starts[bucket + 1] - lines.starts[bucket]);
    }
    // The runs, each in the order of the lines, merged into one, each line once.
    numbers->clear();
    for (;;) {
      std::span<const std::uint32_t>* first = nullptr;
      for (std::span<const std::uint32_t>& run : runs)
        if (!run.empty() && (!first || run.front() < first->front())) first = &run;
      if (!first) return true;
      if (numbers->empty() || numbers->back() != first->front()) numbers->push_back(first->front());
      *first = first->subspan(1);
    }
  }

 private:
  /// The lengths of the beginnings by which the lines are sorted, the longest kPrefixLength.
  static constexpr std::array<std::size_t, 3> kLengths = {2, 4, kPrefixLength};
  /// The longest of kLengths that a beginning of `length` characters reaches, `length` at least
  /// the first of them.
  static std::size_t LevelOf(std::size_t length) {
    std::size_t level = 0;
    while (level + 1 < kLengths.size() && kLengths[level + 1] <= length) ++level;
    return level;
  }
  std::uint32_t Bucket(std::uint64_t hash) const {
    return static_cast<std::uint32_t>(Spread(hash) >> 32 & mask_);
  }
  struct Level {
    std::vector<std::uint32_t> starts;  ///< where each bucket's lines begin in `lines`
    std::vector<std::uint32_t> lines;   ///< the numbers of the lines, bucket after bucket
  };
  std::size_t mask_;  ///< the buckets of each level, less one: as many as the lines, or more
  std::array<Level, kLengths.size()> levels_;
};

}  // namespace

class DroppedLines {
 public:
  /// Notes a line dropped, whose statement begins as `beginning`: a lookup whose key it may hold
  /// reads the file.
  void Drop(const Beginning& beginning, bool whole) {
    // The lines dropped one after the other often begin alike: the beginnings of a line that
    // begins as the one before are set already.
    if (!some_ || beginning != last_)
      for (std::size_t length = 1; length <= beginning.length; ++length)
        Set(BeginningHash(beginning, length));
    last_ = beginning;
    // A line that ended earlier is as long as its beginnings, but a line cut to a line head may
    // go on as anything.
    any_ = any_ || !(whole || beginning.length == kPrefixLength);
    blocks_ = blocks_ || (beginning.length > 0 && (beginning.head & 0xff) == '[');
    some_ = true;
  }
  /// Whether a line dropped may hold the statement `key`.
  bool MayHold(std::string_view key) const {
    if (!some_) return false;
    if (any_) return true;
    const Beginning beginning = BeginningOf(key, false);
    // An empty key is held by every line.
    return beginning.length == 0 || IsSet(BeginningHash(beginning, beginning.length));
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
  Beginning last_;  ///< how the statement of the line dropped last begins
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

/// The indexes kept, each the lines of one version of one file, known by its host path as the drive
/// map spells it (the same file, the same spelling).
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
    /// The lines by their beginnings; made by the first lookup that asks for them.
    std::optional<LineBeginnings> beginnings;
  };

  static Index* Find(const std::filesystem::path& file, const FileVersion& version) {
    std::vector<std::unique_ptr<Index>>& indexes = Indexes();
    for (auto each = indexes.begin(); each != indexes.end(); ++each) {
      Index& index = **each;
      if (index.file.native() != file.native()) continue;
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
    std::erase_if(indexes,
                  [&](const auto& index) { return index->file.native() == file.native(); });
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

namespace {

/// Into `*numbers`, the numbers of the lines of `index` that may hold a statement of one of the
/// forms `keys`, in their order: none without keys. A few lines are looked through faster than
/// they are sorted by their beginnings, and a key too short to tell may be held by any line.
void CandidatesOf(LineIndexKeeper::Index& index, std::span<const std::string_view> keys,
                  std::vector<std::uint32_t>* numbers) {
  numbers->clear();
  if (keys.empty()) return;
  if (index.lines.size() >= kMinGroupedLines) {
    if (!index.beginnings) index.beginnings.emplace(index.lines);
    if (index.beginnings->Candidates(keys, numbers)) return;
  }
  numbers->resize(index.lines.size());
  std::iota(numbers->begin(), numbers->end(), 0);
}

}  // namespace

LineIndexBuilder::LineIndexBuilder(bool keeping, bool dropping)
    : text_(std::make_unique<std::pmr::monotonic_buffer_resource>()),
      complete_(keeping),
      dropping_(keeping && dropping) {}

LineIndexBuilder::~LineIndexBuilder() = default;

inline void LineIndexBuilder::Place(std::size_t line, std::uint64_t hash) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at] != 0) at = (at + 1) & mask;
  slots_[at] = SlotOf(line, hash);
}

void LineIndexBuilder::EmptySlots(std::size_t lines) {
  slots_.assign(std::max<std::size_t>(64, std::bit_ceil(lines) * 2), 0);
}

void LineIndexBuilder::Rehash(std::size_t lines) {
  EmptySlots(lines);
  for (std::size_t kept = 0; kept < lines_.size(); ++kept) Place(kept + 1, LineHash(lines_[kept]));
}

void LineIndexBuilder::Insert(std::uint64_t hash, std::size_t slot) {
  static_assert(kMaxIndexLines + 1 <= kSlotLine, "a slot holds the number of every line kept");
  // At most half the slots in use, so that a line is found in a probe or two.
  const std::size_t lines = lines_.size() + 1;
  if (2 * lines <= slots_.size()) {
    slots_[slot] = SlotOf(lines, hash);
    return;
  }
  Rehash(lines);
  Place(lines, hash);
}

// Inline: most lines of a long file are found among the kept ones, and finding them is the
// index's whole cost per line. The slot alone tells most lines of another hash, without a look
// at the line.
inline bool LineIndexBuilder::Find(std::string_view line, std::uint64_t hash, std::size_t* kept,
                                   Absent* absent) const {
  assert(!unslotted_ && "the slots are made before a line is looked for");
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t tag = SlotOf(0, hash);
  std::size_t at = hash & mask;
  for (; slots_[at] != 0; at = (at + 1) & mask) {
    if ((slots_[at] & ~kSlotLine) != tag) continue;
    const std::string_view candidate = lines_[(slots_[at] & kSlotLine) - 1];
    if (candidate.size() == line.size() && SameBytes(candidate.data(), line.data(), line.size())) {
      *kept = (slots_[at] & kSlotLine) - 1;
      return true;
    }
  }
  *absent = {hash, at};
  return false;
}

inline bool LineIndexBuilder::Seen(std::string_view line, std::size_t* kept, const Absent* absent) {
  if (unslotted_) {
    Rehash(lines_.size());
    unslotted_ = false;
  }
  Absent found{};
  if (!absent) {
    if (Find(line, LineHash(line), kept, &found)) return true;
    absent = &found;
  }
  *kept = lines_.size();
  Insert(absent->hash, absent->slot);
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
  slots_ = {};
  places_ = {};
  text_->release();
  return false;
}

void LineIndexBuilder::MakeDistinct() {
  distinct_ = true;
  EmptySlots(std::max(lines_.size(), expected_));
  std::vector<std::string_view> all = std::exchange(lines_, {});
  lines_.reserve(all.size());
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
  // What the lines kept of each group take, and the groups that hold any of them: a file's
  // lines are often of a few groups, which are sorted faster than all the groups there may be.
  std::vector<std::uint32_t> bytes(kGroups), lines(kGroups);
  std::vector<std::uint16_t> groupOf(lines_.size()), groups;
  for (std::size_t each = 0; each < lines_.size(); ++each) {
    const std::uint16_t group = groupOf[each] =
        static_cast<std::uint16_t>(GroupOf(BeginningOf(lines_[each], true)));
    if (lines[group]++ == 0) groups.push_back(group);
    bytes[group] += static_cast<std::uint32_t>(lines_[each].size());
  }
  const auto cost = [&](std::size_t group) {
    return bytes[group] + std::uint64_t{lines[group]} * kLineCost;
  };
  std::ranges::sort(groups, [&](std::size_t a, std::size_t b) {
    return cost(a) != cost(b) ? cost(a) > cost(b) : a < b;
  });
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
  std::vector<LinePlaces::Places> placed = std::exchange(places_.lines, {});
  lines_.reserve(keptLines);
  if (placing_) places_.lines.reserve(keptLines);
  std::size_t last = kNoLine;
  for (std::size_t each = 0; each < all.size(); ++each) {
    if (dropped_->Dropped(groupOf[each])) {
      dropped_->Drop(BeginningOf(all[each], true), true);
      continue;
    }
    if (each == last_) last = lines_.size();
    char* kept = static_cast<char*>(text->allocate(all[each].size(), 1));
    all[each].copy(kept, all[each].size());
    lines_.emplace_back(kept, all[each].size());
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
  return Add(line, whole, nullptr);
}

bool LineIndexBuilder::Add(std::string_view line, bool whole, const Absent* absent) {
  if (!complete_ && !dropped_) return false;
  const bool dropping = dropped_ != nullptr;
  const Beginning beginning = dropping || !whole ? BeginningOf(line, true) : Beginning{};
  if (!whole || (dropping && dropped_->Dropped(GroupOf(beginning)))) {
    if (!dropping_) return GiveUp();
    if (!dropping) StartDropping();
    dropped_->Drop(beginning, whole);
    last_ = kNoLine;
    // Where the lines after a line cut to its head stand is not told.
    if (!whole) StopPlacing();
    return true;
  }
  if (distinct_ && !trusted_ && Seen(line, &last_, absent)) return true;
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
  std::size_t kept = 0;
  const bool found = distinct_ && (complete_ || dropped_) && whole;
  Absent absent{};
  if (!(found && Find(line, LineHash(line), &kept, &absent))) {
    if (!Add(line, whole, found ? &absent : nullptr)) return false;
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
                                    std::span<const std::uint32_t> selected,
                                    std::optional<std::string_view> entry, bool entryWhole,
                                    const Moved* moved) {
  expected_ = read.size();
  // What is written is the lines read, one of them added or dropped: their room is made once.
  lines_.reserve(lines_.size() + read.size() + 1);
  if (placing_) places_.lines.reserve(places_.lines.size() + read.size() + 1);
  // Each line of the file is one of those kept, and a test picks the same first line among them
  // as among all the lines: the kept lines as the rewrite writes them, repeats going as Add drops
  // them, are those of what it writes. A line replaced stands where it stood, as the entry.
  // The lines of an index of more lines than are kept as they stand are distinct, and so are
  // those written unless the entry is one of them: they are then kept without a look for each,
  // and the slots are made only if another line comes. A builder that fails keeps nothing more.
  trusted_ = lines_.empty() && !dropping_ && read.size() > kMaxPlainLines &&
             (!entry || std::ranges::find(read, *entry) == read.end());
  if (trusted_) distinct_ = unslotted_ = true;
  for (std::size_t kept = 0; kept < read.size(); ++kept) {
    const bool replaced = !selected.empty() && selected.front() == kept;
    if (replaced) selected = selected.subspan(1);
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
  trusted_ = false;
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
                                               std::shared_ptr<const DroppedLines>* dropped,
                                               std::vector<std::uint32_t>* candidates) {
  std::optional<FileVersion> version = Changes().VersionOf(file);
  if (!version) return nullptr;
  if (version->staged == 0) {
    FileStatus opened;
    if (!reader.onDisk() || reader.Status(&opened) != 0 || opened.device != version->device ||
        opened.inode != version->inode || opened.size != version->size ||
        opened.modified != version->modified)
      return nullptr;
  }
  LineIndexKeeper::Index* index = LineIndexKeeper::Find(file, *version);
  if (index && index->dropped &&
      (index->dropped->MayBeginBlock() || MayHoldAny(*index->dropped, keys)))
    index = nullptr;
  if (places) *places = index && index->places ? &*index->places : nullptr;
  if (dropped) *dropped = index ? index->dropped : nullptr;
  if (candidates && index) CandidatesOf(*index, keys, candidates);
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

bool IndexedLines(const std::filesystem::path& file, std::span<const std::string_view> keys,
                  bool* opened, std::vector<std::string_view>* lines) {
  LineIndexKeeper::Index* index = IndexOf(file, opened);
  if (index == nullptr || (index->dropped && MayHoldAny(*index->dropped, keys))) return false;
  std::vector<std::uint32_t> numbers;
  CandidatesOf(*index, keys, &numbers);
  lines->clear();
  lines->reserve(numbers.size());
  for (std::uint32_t number : numbers) lines->push_back(index->lines[number]);
  return true;
}

void KeepWrittenLines(const std::filesystem::path& file, LineIndexBuilder&& written) {
  std::optional<FileVersion> version;
  if (written.complete() && (version = Changes().VersionOf(file)) && version->staged != 0)
    LineIndexKeeper::Keep(file, *version, std::nullopt, std::move(written));
}

}  // namespace mw
