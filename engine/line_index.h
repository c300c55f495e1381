// The lines of a file as the lookups see them, kept between lookups: a file is read once for all
// the statements looked up in it, and again only when it changed (another program wrote it). A
// rewrite within a step keeps the lines it wrote, so that the lookups after it need not read the
// version it staged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace mw {

class LineReader;

/// Where the lines of a file read from the disk stand in it, kept with its lines: a rewrite that
/// changes a few of them copies the bytes between those as they stand, without looking at each
/// line, when copying the bytes is copying the lines.
struct LinePlaces {
  /// How many places of each line are kept: a statement stands in a file once or twice.
  static constexpr std::size_t kKept = 2;
  struct Places {
    std::uint64_t count = 0;                ///< how many times the line stands in the file
    std::array<std::uint64_t, kKept> at{};  ///< the offsets of its first lines
  };
  std::vector<Places> lines;   ///< for each kept line, in the same order
  bool exact = true;           ///< every line that ends, ends in CR LF, as a rewrite writes it
  std::uint64_t linesEnd = 0;  ///< where the lines end: the end of the file or its Ctrl-Z
  bool lastEnded = true;       ///< whether the last line has a line end (true for no line)
};

/// What an index of a file too large to keep whole knows of the lines it dropped: a filter of the
/// beginnings of their statements, so that a lookup whose key none of them can hold answers from
/// the lines kept, and only a lookup that one of them may answer reads the file.
class DroppedLines;

/// The lines of a file as they are read or written one after the other: all of them while they
/// are few, then the distinct ones, each once, in the order in which they first stand in it (the
/// first line that a test of its text picks is the same among them as among all the lines), so
/// that a long file of repeated lines costs little memory.
class LineIndexBuilder {
 public:
  /// Without `keeping`, for lines that no lookup will see, it keeps nothing. With `dropping`, a
  /// file that holds too much to keep keeps what fits, and the rest goes to DroppedLines.
  explicit LineIndexBuilder(bool keeping = true, bool dropping = false);
  ~LineIndexBuilder();
  LineIndexBuilder(const LineIndexBuilder&) = delete;
  LineIndexBuilder& operator=(const LineIndexBuilder&) = delete;

  /// Takes the next line, `whole` when it was not cut to a line head; false once the file holds
  /// too much to keep: more distinct lines than a few MiB, or a line longer than a line head.
  /// While `dropping`, it drops lines instead and is true.
  bool Add(std::string_view line, bool whole);
  /// Takes the lines that a rewrite writes for the lines of a file of which `read` are the kept
  /// ones (a complete index of it), without looking at each line of the file: each line of those
  /// numbered `selected`, in their order, is dropped, or written as `entry` when there is one,
  /// `entryWhole` when that reads back as one whole line; every other line stands as it is. The
  /// same as Add for each line written, for the first line that a test picks; false as Add.
  /// `moved`, when given, keeps where the lines written stand, for a rewrite that copied the bytes
  /// around the lines it changed: `read` are the places of the lines read, and `to` tells where
  /// the line that began at an offset of the file read begins in the file written.
  struct Moved {
    const LinePlaces& read;
    std::function<std::uint64_t(std::uint64_t)> to;
  };
  bool AddRewritten(const std::vector<std::string_view>& read,
                    std::span<const std::uint32_t> selected, std::optional<std::string_view> entry,
                    bool entryWhole, const Moved* moved = nullptr);
  /// As Add, for a line that stands at `places` in the file, once KeepPlaces was called.
  bool AddAt(std::string_view line, bool whole, const LinePlaces::Places& places);
  /// Where the lines of the file end, and whether the last of them has a line end.
  void EndPlaces(std::uint64_t linesEnd, bool lastEnded);
  /// As Add, for the next line of a file read from its start, with where it stands: it began at
  /// `at` and its line end, if any, ended before `end`. The cheaper for a line seen before.
  bool AddPlaced(std::string_view line, bool whole, std::uint64_t at, std::uint64_t end,
                 bool ended);
  /// From now on keeps where each line stands (AddPlaced).
  void KeepPlaces() { placing_ = true; }
  /// The kept line that followed the line last added where that one stood before, once lines are
  /// kept once each with their places: the next line of a file of repeated lines is likely that
  /// one again. Null when there is none.
  const std::string_view* Expected() const {
    return previous_ != kNoLine && previous_ < follows_.size() && follows_[previous_] != kNoLine
               ? &lines_[follows_[previous_]]
               : nullptr;
  }
  /// As AddPlaced for the next line, when it is Expected() with a CR LF line end.
  void AddExpected(std::uint64_t at, std::uint64_t end);
  /// Whether every line so far was kept.
  bool complete() const { return complete_; }
  /// Takes the lines that AddRewritten is given for those kept of a file of which `dropped` tells
  /// what was dropped: the lines written are those and the ones dropped.
  void Carry(std::shared_ptr<const DroppedLines> dropped) { carried_ = std::move(dropped); }

 private:
  friend class LineIndexKeeper;
  /// Gives up keeping lines: nothing is kept from now on.
  bool GiveUp();
  /// From now on keeps no places.
  void StopPlacing();
  /// From now on keeps what fits and drops the rest (`dropping`); places are no longer kept.
  void StartDropping();
  /// Drops the lines of the groups that cost the most until what is kept takes three quarters of
  /// what an index may hold, so that a long file drops lines a few times, not at every line.
  void Evict();
  /// Keeps the slots for `lines` lines, and finds each line kept its slot from its hash.
  void Rehash(std::size_t lines);
  /// Makes the slots empty, as many as `lines` lines take.
  void EmptySlots(std::size_t lines);
  /// The text of the lines, kept with the index; a line costs no allocation of its own.
  std::unique_ptr<std::pmr::monotonic_buffer_resource> text_;
  std::vector<std::string_view> lines_;
  /// Where a line was looked for among the kept ones, which are distinct, and not found: its
  /// hash, and the free slot where it goes while no line is kept meanwhile.
  struct Absent {
    std::uint64_t hash;
    std::size_t slot;
  };
  /// Whether the line, of hash `hash` (LineHash), is one of those kept: `*kept`, else `*absent`
  /// tells where it goes.
  bool Find(std::string_view line, std::uint64_t hash, std::size_t* kept, Absent* absent) const;
  /// Whether the line is one of those kept, as `*kept`; keeps it when it is not. `absent`, when
  /// given, is where Find did not find it, just before.
  bool Seen(std::string_view line, std::size_t* kept, const Absent* absent = nullptr);
  /// As Add, for a line that Find did not find at `absent` when one is given.
  bool Add(std::string_view line, bool whole, const Absent* absent);
  /// Adds the place `at` to those of the kept line `kept`.
  void Placed(std::size_t kept, std::uint64_t at);
  /// Adds the places of `from` to those of `to`, wherever they stand.
  static void Merge(const LinePlaces::Places& from, LinePlaces::Places& to);
  /// Keeps the line about to be added to lines_, of hash `hash`, in the free slot `slot`.
  void Insert(std::uint64_t hash, std::size_t slot);
  /// A slot of the table of kept lines holds the number of its line from 1 (0 for none) in its
  /// low bits, and bits of the line's hash in the others, which tell most lines apart without a
  /// look at the line. Small slots keep the table in the processor's cache.
  static constexpr std::uint32_t kSlotLine = (1u << 17) - 1;
  static std::uint32_t SlotOf(std::size_t line, std::uint64_t hash) {
    return static_cast<std::uint32_t>(line) | (static_cast<std::uint32_t>(hash >> 32) & ~kSlotLine);
  }
  /// Puts line `line` (from 1), of hash `hash`, in the first free slot from where its hash goes.
  void Place(std::size_t line, std::uint64_t hash);
  /// Keeps only distinct lines from now on: the repeated ones so far go, their places to the
  /// first.
  void MakeDistinct();

  /// Once the lines are many, only distinct ones are kept, each found by its hash in an
  /// open-addressed table of slots.
  bool distinct_ = false;
  std::vector<std::uint32_t> slots_;
  std::size_t bytes_ = 0;     ///< the text kept
  std::size_t expected_ = 0;  ///< how many lines are to come, when that is known
  /// Whether the lines that come are known to be distinct, and need not be looked for.
  bool trusted_ = false;
  /// Whether lines were kept without slots, which are to be made before a line is looked for.
  bool unslotted_ = false;
  bool complete_;
  bool dropping_;
  std::shared_ptr<DroppedLines> dropped_;  ///< once lines are dropped
  /// What the index of the lines that a rewrite read dropped, which stand in what it writes.
  std::shared_ptr<const DroppedLines> carried_;
  bool placing_ = false;
  std::size_t last_ = 0;  ///< the kept line that the last line added is
  LinePlaces places_;
  static constexpr std::uint32_t kNoLine = UINT32_MAX;
  /// For each kept line once they are distinct and placed, the kept line that followed it last.
  std::vector<std::uint32_t> follows_;
  std::size_t previous_ = kNoLine;  ///< the kept line of the last line placed
};

/// Into `*lines`, the lines of the host file `file` (see LineIndexBuilder) that may hold a
/// statement of the forms `keys` (MatchesKey), in their order: of more than a few lines, those
/// whose statements begin as one of the keys does, read as MatchesKey reads them; else all of
/// them. Read now or kept from an earlier call while the file is unchanged. False when the file
/// cannot be opened (`*opened` false), or when a line that the index of a file too large to keep
/// dropped may hold one of the keys; it is then to be read line by line. A file that is there but
/// cannot be looked at, opened or read is not opened, and the error is noted (NoteReadError).
bool IndexedLines(const std::filesystem::path& file, std::span<const std::string_view> keys,
                  bool* opened, std::vector<std::string_view>* lines);
/// The lines kept of the version of `file` that `reader`, open on it, reads, as IndexedLines has
/// them, without reading the file; null when none are kept. Kept lines of the file on the disk
/// serve only when what the reader opened is still that file, unchanged: another program, which
/// takes no lock, may have written it since the step first looked at it. `*places`, when asked
/// for, is where they stand in it, or null when that is not kept (a staged version). Of a file
/// too large to keep whole, whose index dropped lines, the lines kept serve a rewrite only when
/// none of those dropped may hold a statement of the forms `keys` or begin a configuration block;
/// `*dropped` is then what was dropped (else null), for the lines the rewrite writes (Carry).
/// `*candidates`, when asked for, are the numbers of the lines kept that may hold a statement of
/// the forms `keys`, in their order, as IndexedLines picks them (none without keys).
const std::vector<std::string_view>* KeptLines(
    const std::filesystem::path& file, const LineReader& reader,
    std::span<const std::string_view> keys = {}, const LinePlaces** places = nullptr,
    std::shared_ptr<const DroppedLines>* dropped = nullptr,
    std::vector<std::uint32_t>* candidates = nullptr);

/// Keeps the lines that a rewrite wrote as those of the version of `file` that a step staged;
/// nothing when the file has no staged version, or when `written` is not complete.
void KeepWrittenLines(const std::filesystem::path& file, LineIndexBuilder&& written);

}  // namespace mw
