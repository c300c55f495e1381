#include "engine/entries.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/failures.h"
#include "engine/line_index.h"
#include "os/change.h"
#include "os/drivemap.h"
#include "os/filesystem.h"
#include "os/lines.h"
#include "os/paths.h"

namespace mw {
namespace {

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

/// The lines an operation looks for: those that hold the statement `key` (MatchesKey), or one of
/// its other `forms`, and, when `holds` is given, of which it is true. Only a line that holds the
/// statement is ever held whole, and only to be tested by `holds` or to have its value read.
struct Selection {
  std::string_view key;
  std::function<bool(std::string_view)> holds = nullptr;
  std::span<const std::string_view> forms = {};
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

/// Where the value of statement `key` begins in `line`, as MatchesKey reads the line; nothing when
/// the line does not hold the statement.
std::optional<std::size_t> ValueStart(std::string_view line, std::string_view key) {
  std::size_t at = SkipBlanks(line, 0);
  for (const char c : key) {
    if (c == ' ') {
      if (at >= line.size() || !IsBlank(line[at])) return std::nullopt;
      at = SkipBlanks(line, at);
    } else if (c == '=') {
      at = SkipBlanks(line, at);
      if (at >= line.size() || line[at] != '=') return std::nullopt;
      at = SkipBlanks(line, at + 1);
    } else {
      if (at >= line.size() || UpperAscii(line[at]) != UpperAscii(c)) return std::nullopt;
      ++at;
    }
  }
  return at;
}

/// Where the value begins in `line` of the form of the selection's statement that the line holds;
/// of two that it holds ("PATH = X" holds "PATH " and "PATH="), the one that reads the most of it.
/// Nothing when it holds none.
std::optional<std::size_t> ValueAt(const Selection& selection, std::string_view line) {
  std::optional<std::size_t> found = ValueStart(line, selection.key);
  for (std::string_view form : selection.forms)
    if (auto at = ValueStart(line, form); at && (!found || *at > *found)) found = at;
  return found;
}

/// The forms of the selection's statement, its key first.
std::vector<std::string_view> FormsOf(const Selection& selection) {
  std::vector<std::string_view> forms = {selection.key};
  forms.insert(forms.end(), selection.forms.begin(), selection.forms.end());
  return forms;
}

/// Whether `line` holds the selection's statement in one of its forms, whatever `holds` says.
bool Matches(const Selection& selection, std::string_view line) {
  return ValueAt(selection, line).has_value();
}

/// The line that loads the HPFS file system.
const Selection kHpfsLine = {
    "IFS=", [](std::string_view line) { return Contains(ToUpperAscii(line), "HPFS"); }};

/// Reads the next line of `reader` into `line` and tells whether `selection` takes it. A line
/// that `holds` must test is read whole into `whole`, which `line` then shows; any other line is
/// read as its head, its rest left for the caller to copy or skip. False at the end of the lines
/// or on a read error.
bool NextLine(LineReader& reader, const Selection& selection, std::string& whole,
              std::string_view& line, bool& selected) {
  if (!reader.NextHead(line)) return false;
  selected = Matches(selection, line);
  if (!selected || !selection.holds) return true;
  whole.assign(line);
  if (!reader.ReadRestOfLine(whole)) return false;
  line = whole;
  selected = selection.holds(line);
  return true;
}

/// Whether `selection` takes a line held whole, as NextLine tells it.
bool Selects(const Selection& selection, std::string_view line) {
  return Matches(selection, line) && (!selection.holds || selection.holds(line));
}

/// Shows `visit` each line of the file that `selection` takes, whole, until it returns false. The
/// file must be open.
void VisitLines(LineReader& reader, const Selection& selection,
                const std::function<bool(std::string_view)>& visit) {
  std::string whole;
  std::string_view line;
  for (bool selected; NextLine(reader, selection, whole, line, selected);) {
    if (!selected) continue;
    std::string found(line);
    if (!reader.ReadRestOfLine(found) || !visit(found)) break;
  }
}

/// Shows `visit` each line of the file at a program path that `selection` takes, whole, until it
/// returns false; false when its drive is not mapped or it cannot be opened. The lines kept by
/// IndexedLines answer when they can, each distinct line once; else the file is read.
bool VisitLines(std::string_view programPath, const Selection& selection,
                const std::function<bool(std::string_view)>& visit) {
  auto host = Drives().Resolve(programPath);
  if (!host) return false;
  bool opened = false;
  if (std::vector<std::string_view> lines;
      IndexedLines(*host, FormsOf(selection), &opened, &lines)) {
    for (std::string_view candidate : lines)
      if (Selects(selection, candidate) && !visit(candidate)) break;
    return true;
  }
  LineReader reader;
  if (!opened) return false;
  if (int error = reader.Open(*host); error != 0) {
    NoteReadError(*host, error);
    return false;
  }
  VisitLines(reader, selection, visit);
  NoteReadError(*host, reader.error());
  return true;
}

/// The first line of the file at a program path that `selection` takes, or nullopt when there is
/// none, into `*line`; false when its drive is not mapped or it cannot be opened.
bool FirstLine(std::string_view programPath, const Selection& selection,
               std::optional<std::string>* line) {
  *line = std::nullopt;
  return VisitLines(programPath, selection, [&](std::string_view found) {
    *line = std::string(found);
    return false;
  });
}

/// The first line that matches `key` and holds `word` in upper case, upper-cased after the key;
/// empty when there is none or the file cannot be opened.
std::string UpperValue(std::string_view file, std::string_view key, std::string_view word) {
  std::optional<std::string> line;
  const Selection selection = {
      key, [&](std::string_view candidate) { return Contains(ToUpperAscii(candidate), word); }};
  FirstLine(file, selection, &line);
  return line ? ToUpperAscii(*line).substr(*ValueAt(selection, *line)) : std::string();
}

/// Whether `text`, written as a line, reads back as that one whole line: the program's own entries
/// always do, as no line end, Ctrl-Z or CR (which would join a LF line end) passes into them.
bool ReadsBackWhole(std::string_view text) {
  // One test per character, not a search of a set for each.
  return text.size() < kLineHeadSize &&
         std::ranges::none_of(text, [](char c) { return c == '\n' || c == '\x1a'; }) &&
         !text.ends_with('\r');
}

/// What a rewrite does with the entry and with the lines it selects.
enum class Action {
  kInsert,           ///< the entry goes first; no line is selected
  kDrop,             ///< selected lines are dropped
  kReplace,          ///< the first selected line takes the new value
  kReplaceOrAppend,  ///< as kReplace, and the entry is added when no line was selected
};

bool WriteLine(OutputFile& out, std::string_view line, std::string_view lineEnd) {
  return out.Write(line) && out.Write(lineEnd);
}

/// Copies the line that `in` has begun with `head` to `out`, its rest a block at a time, and its
/// own line end.
bool CopyLine(LineReader& in, std::string_view head, OutputFile& out) {
  return out.Write(head) && in.CopyRestOfLine(out) && (!in.ended() || out.Write(in.lineEnd()));
}

/// The line end that an added line takes in the file at host path `file`: the one that most of
/// its lines end with, or `none` when no line has one; nothing when it cannot be read.
std::optional<std::string_view> MostUsedLineEnd(const std::filesystem::path& file,
                                                std::string_view none) {
  LineReader reader;
  if (reader.Open(file) != 0) return std::nullopt;
  for (std::string_view head; reader.NextHead(head);) {
  }
  if (reader.error() != 0) return std::nullopt;
  return reader.MostUsedLineEnd(none);
}

/// Whether removing `temp` may remove `file` itself: it is the file under the file's own name,
/// or the file system cannot tell. A second name of the file, such as a temporary file that
/// became the file's new version keeps, is not the file.
bool MayBeSameFile(const std::filesystem::path& file, const std::filesystem::path& temp) {
  FileStatus fileStatus, tempStatus;
  int tempError = Changes().StatOnce(temp, &tempStatus);
  if (tempError == ENOENT) return false;
  if (tempError != 0 || Changes().StatOnce(file, &fileStatus) != 0) return true;
  return fileStatus.device == tempStatus.device && fileStatus.inode == tempStatus.inode &&
         EqualIgnoringCase(file.filename().string(), temp.filename().string());
}

/// Whether dropping `line`, or writing `entry` in its place, surely changes the bytes of the file:
/// an entry that is not one whole line may read back as the line it replaced.
bool ChangesLine(Action action, std::string_view line, std::string_view entry, bool entryWhole) {
  return action == Action::kDrop || (entryWhole && line != entry);
}

/// A line that a rewrite changes, where it stands in the file: its text, and its length with its
/// line end.
struct Span {
  std::uint64_t at, length;
  std::string_view line;
};

/// The lines of the file that `in` reads which are the kept lines `read` numbered `selected`, in
/// their order in the file, found by where the kept lines stand (`places`) rather than by
/// reading every line; nothing when that cannot tell: the bytes of the file are not its lines as
/// a rewrite copies them, or a line taken stands in the file more often than its places are
/// kept. `*holds` is false when the file does not hold a line taken where it stood, or cannot be
/// read there: another program wrote it in place since, and the kept lines are not its lines.
std::optional<std::vector<Span>> SpansOf(const LineReader& in,
                                         const std::vector<std::string_view>& read,
                                         const LinePlaces& places,
                                         std::span<const std::uint32_t> selected, bool* holds) {
  *holds = true;
  if (!places.exact) return std::nullopt;
  std::vector<Span> spans;
  for (std::uint32_t kept : selected) {
    const LinePlaces::Places& line = places.lines[kept];
    if (line.count > LinePlaces::kKept) return std::nullopt;
    for (std::uint64_t each = 0; each < line.count; ++each) {
      const std::uint64_t at = line.at[each];
      // Only the last line may lack a line end.
      const bool ended = places.lastEnded || at + read[kept].size() < places.linesEnd;
      if (!(*holds = in.Holds(at, std::string(read[kept]) + (ended ? "\r\n" : ""))))
        return std::nullopt;
      spans.push_back({at, read[kept].size() + (ended ? 2 : 0), read[kept]});
    }
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.at < b.at; });
  return spans;
}

/// What a rewrite writes: the line it adds (the key and the value), and the value that the line
/// it replaces takes, after that line's own key and the blanks around it.
struct Change {
  Action action;
  const Selection& selection;
  std::string_view added;
  std::string_view value;
  /// The line that takes the place of `line`, a line that the selection takes.
  std::string Replacement(std::string_view line) const {
    return std::string(line.substr(0, ValueAt(selection, line).value_or(line.size()))) +
           std::string(value);
  }
  bool replaces() const { return action == Action::kReplace || action == Action::kReplaceOrAppend; }
};

/// Pass 1 by the places of the lines it changes: the bytes before, between and after them (up
/// to where an entry is appended) go to `out` as they stand, and each line changed goes or
/// becomes `replacement`, with its own line end. False when reading or writing failed.
bool CopyAround(LineReader& in, const std::vector<Span>& spans, const LinePlaces& places,
                const Change& change, std::string_view replacement, MadeVersion* made,
                OutputFile& out) {
  const bool replacementWhole = !replacement.empty() && ReadsBackWhole(replacement);
  for (const Span& span : spans) {
    if (!in.CopyBytesTo(span.at, &out) || !in.CopyBytesTo(span.at + span.length, nullptr))
      return false;
    made->differs =
        made->differs || ChangesLine(change.action, span.line, replacement, replacementWhole);
    if (change.action != Action::kDrop &&
        !WriteLine(out, replacement, span.length > span.line.size() ? "\r\n" : ""))
      return false;
  }
  return change.action != Action::kReplaceOrAppend || !spans.empty() ||
         in.CopyBytesTo(places.linesEnd, &out);
}

/// Whether `line` begins a configuration block, "[NAME]"; NAME into `*name`.
bool BlockHead(std::string_view line, std::string_view* name) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos || line[start] != '[') return false;
  const std::size_t end = line.find(']', start);
  if (end == std::string_view::npos) return false;
  *name = line.substr(start + 1, end - start - 1);
  return true;
}

/// Where the line that a rewrite adds goes in a file of configuration blocks: at the end of the
/// first [COMMON] block, or else before the first block, as line `before` (from 0) then stands;
/// after the last line when the file has no blocks, or [COMMON] is the last of them. With
/// whether a line of the file holds the statement, and the line end that most lines have.
struct Placement {
  std::optional<std::uint64_t> before;
  bool held = false;
  std::string_view lineEnd;
};

/// The Placement of a line that `selection` takes in the file at host path `file`, read through
/// once; nothing when it cannot be read.
std::optional<Placement> PlacementOf(const std::filesystem::path& file,
                                     const Selection& selection) {
  LineReader reader;
  if (reader.Open(file) != 0) return std::nullopt;
  Placement placement;
  std::optional<std::uint64_t> firstBlock, afterCommon;
  bool inCommon = false, common = false;
  std::string whole;
  std::string_view line;
  std::uint64_t number = 0;
  for (bool selected; NextLine(reader, selection, whole, line, selected); ++number) {
    placement.held = placement.held || selected;
    std::string_view name;
    if (!BlockHead(line, &name)) continue;
    if (!firstBlock) firstBlock = number;
    if (inCommon && !afterCommon) afterCommon = number;
    inCommon = EqualIgnoringCase(name, "COMMON");
    common = common || inCommon;
  }
  if (reader.error() != 0) return std::nullopt;
  placement.before = common ? afterCommon : firstBlock;
  placement.lineEnd = reader.MostUsedLineEnd("\r\n");
  return placement;
}

/// The size of the version of the host file `file` that `in` reads, for a step's scratch file
/// (CreateScratchFile), as far as it is known without reading it: of a version in memory, or else
/// of the file as the step first saw it. Outside a step, which does not ask, 0, and the file is
/// not looked at.
std::uint64_t SizeOf(const std::filesystem::path& file, const LineReader& in) {
  if (in.memory()) return in.memory()->size();
  if (!Changes().InStep()) return 0;
  FileStatus status;
  return Changes().StatOnce(file, &status) == 0 ? status.size : 0;
}

/// Hands the version that `out` wrote whole to `made`: its bytes in memory, or its open file;
/// false when writing it out failed.
bool Made(OutputFile& out, MadeVersion* made) {
  made->size = out.size();
  if (out.inMemory()) {
    made->memory = std::make_shared<const std::string>(out.TakeMemory());
    return true;
  }
  return (made->fd = out.Release()) >= 0;
}

/// Pass 1: writes the new version of `file` to `temp`, created afresh, or within a step into
/// memory; `made` holds it for pass 2, and `written` holds its lines: when the lines of `file` are
/// kept, those that the rewrite makes of them, else each line as it is written. A file that does
/// not exist becomes, when `lineEndsOf` names a file, a new file of the added line alone, with the
/// line end that file mostly uses.
EngineResult WriteTemp(const std::filesystem::path& file,
                       const std::optional<std::filesystem::path>& temp, const Change& change,
                       std::string_view lineEndsOf, MadeVersion* made, LineIndexBuilder& written) {
  const Action action = change.action;
  const Selection& selection = change.selection;
  const std::string_view entry = change.added;
  LineReader in;
  const int openError = in.Open(file);
  const bool creates =
      openError == ENOENT && !lineEndsOf.empty() && action == Action::kReplaceOrAppend;
  if (openError != 0 && !creates) return kOpenFile;
  // Removing a temporary file that is the file itself would lose the file.
  OutputFile out;
  if (!temp || MayBeSameFile(file, *temp) ||
      Changes().CreateScratchFile(*temp, out, SizeOf(file, in)) != 0)
    return kOpenTemp;
  const bool entryWhole = ReadsBackWhole(entry);
  // A line emptied may have taken a line end: the lines kept of the new version are not told.
  const auto replacementWhole = [](std::string_view text) {
    return ReadsBackWhole(text) && !text.empty();
  };
  if (creates) {
    made->differs = true;
    written.Add(entry, entryWhole);
    const auto model = Drives().Resolve(lineEndsOf);
    const auto lineEnd = model ? MostUsedLineEnd(*model, "\r\n") : std::nullopt;
    if (!WriteLine(out, entry, lineEnd.value_or("\r\n")) || !Made(out, made)) return kAppendEntry;
    return std::nullopt;
  }
  // A line added or dropped, or one replaced by other text, makes the new version differ from
  // the file: every line keeps its own line end.
  made->differs = action == Action::kInsert;
  // When the lines of the version read are kept, the lines written follow from them, and none
  // is looked up as it is written; where they stand tells which bytes the rewrite changes.
  // Of a file too large to keep whole, the lines kept tell what the rewrite writes only when none
  // of the lines dropped holds the statement; an entry inserted takes no line's place.
  const LinePlaces* places = nullptr;
  std::shared_ptr<const DroppedLines> dropped;
  const std::vector<std::string_view> forms =
      action == Action::kInsert ? std::vector<std::string_view>() : FormsOf(selection);
  std::vector<std::uint32_t> taken;
  const std::vector<std::string_view>* read =
      written.complete() ? KeptLines(file, in, forms, &places, &dropped, &taken) : nullptr;
  // The kept lines that the selection takes, of those that may hold its statement.
  if (read)
    std::erase_if(taken, [&](std::uint32_t kept) { return !Selects(selection, (*read)[kept]); });
  // A rewrite replaces only the first line of the statement, and adds a line to a file of blocks
  // where its blocks tell: the kept lines tell what it writes when the line it replaces stands
  // once, or it adds a line to a file without blocks.
  std::optional<std::string> replacement;
  // Whether the file may hold configuration blocks, where a line added goes by them.
  bool blocks = read == nullptr;
  if (read && change.replaces()) {
    blocks = std::ranges::any_of(*read, [](std::string_view line) {
      std::string_view name;
      return BlockHead(line, &name);
    });
    if (taken.size() == 1 && places && places->lines[taken.front()].count == 1)
      replacement = change.Replacement((*read)[taken.front()]);
    // A line emptied is written line by line, as it may take a line end.
    if (taken.size() > 1 || (taken.size() == 1 && (!replacement || replacement->empty())) ||
        (taken.empty() && blocks))
      read = nullptr;
  }
  std::optional<std::vector<Span>> spans;
  if (read && places) {
    bool holds = true;
    spans = SpansOf(in, *read, *places, taken, &holds);
    if (!holds) read = nullptr;
  }
  // Where the lines changed stand tells where every line written stands: where it stood, moved
  // by the entry inserted and by each line changed before it, which keeps its line end. Where
  // they stand, every line that ends, ends in CR LF.
  const std::uint64_t entryLength = entry.size() + 2;
  const std::function<std::uint64_t(std::uint64_t)> moved = [&](std::uint64_t at) {
    std::uint64_t to = at + (action == Action::kInsert ? entryLength : 0);
    for (const Span& span : *spans) {
      if (span.at >= at) break;
      to = action == Action::kDrop ? to - span.length : to + replacement->size() - span.line.size();
    }
    return to;
  };
  if (spans) written.KeepPlaces();
  if (action == Action::kInsert) {
    if (spans)
      written.AddAt(entry, entryWhole, {1, {0}});
    else
      written.Add(entry, entryWhole);
    // A line added takes the line end that the file mostly uses.
    const auto lineEnd = spans ? "\r\n" : MostUsedLineEnd(file, "\r\n");
    if (!lineEnd) return kOpenFile;
    if (!WriteLine(out, entry, *lineEnd)) return kWriteTemp;
  }
  if (read) {
    std::optional<LineIndexBuilder::Moved> movedPlaces;
    if (spans) movedPlaces.emplace(LineIndexBuilder::Moved{*places, moved});
    written.Carry(std::move(dropped));
    written.AddRewritten(
        *read, taken,
        action == Action::kDrop ? std::nullopt : std::optional<std::string_view>(replacement),
        replacement && replacementWhole(*replacement), movedPlaces ? &*movedPlaces : nullptr);
  }
  bool replaced = false;
  bool lastEnded = true;
  std::optional<Placement> placement;
  if (spans) {
    if (!CopyAround(in, *spans, *places, change, replacement.value_or(""), made, out))
      return in.error() != 0 || out.error() == 0 ? kOpenFile : kWriteTemp;
    replaced = !spans->empty();
    lastEnded = places->lastEnded;
  } else {
    if (action == Action::kReplaceOrAppend && blocks && !(placement = PlacementOf(file, selection)))
      return kOpenFile;
    // The line before which the entry is added, when it goes before a line (none: UINT64_MAX).
    const std::uint64_t addBefore =
        placement && !placement->held && placement->before ? *placement->before : UINT64_MAX;
    // Where no line needs to be kept or counted one by one, the lines after a copied one that no
    // selection could take are copied with it, together.
    const bool together = (read != nullptr || !written.complete()) && addBefore == UINT64_MAX;
    const std::function<bool(std::string_view)> unselected = [&](std::string_view next) {
      return action == Action::kInsert || !Matches(selection, next);
    };
    std::string held;
    std::string_view line;
    std::uint64_t number = 0;
    for (bool selected; NextLine(in, selection, held, line, selected); ++number) {
      if (addBefore == number) {
        made->differs = true;
        if (!read) written.Add(entry, entryWhole);
        if (!WriteLine(out, entry, placement->lineEnd)) return kWriteTemp;
        replaced = true;
      }
      bool copied;
      if (action == Action::kInsert || !selected || (replaced && action != Action::kDrop)) {
        if (!read) written.Add(line, in.whole() && line.size() < kLineHeadSize);
        copied = CopyLine(in, line, out) && (!together || in.CopyLinesWhile(unselected, out));
        lastEnded = in.ended();
      } else if (action == Action::kDrop) {
        made->differs = true;
        continue;
      } else {
        const std::string rewritten = change.Replacement(line);
        made->differs =
            made->differs || ChangesLine(action, line, rewritten, replacementWhole(rewritten));
        if (!read) written.Add(rewritten, replacementWhole(rewritten));
        // The line keeps its line end, or its lack of one; emptied, it would be no line at all
        // without one, and takes the one the other lines mostly have.
        copied = in.SkipRestOfLine() && WriteLine(out, rewritten,
                                                  in.ended()          ? in.lineEnd()
                                                  : rewritten.empty() ? in.MostUsedLineEnd("\r\n")
                                                                      : "");
        replaced = true;
        lastEnded = in.ended() || rewritten.empty();
      }
      if (!copied) return in.error() != 0 ? kOpenFile : kWriteTemp;
    }
    // A file that cannot be read to its end must not be replaced by what was read of it.
    if (in.error() != 0) return kOpenFile;
  }
  // The tail from a Ctrl-Z on follows the last line as it stands, after an appended entry.
  FailurePoint writing = kWriteTemp;
  const bool appends = action == Action::kReplaceOrAppend && !replaced;
  // An appended entry goes on a line of its own, never onto a last line that has no line end,
  // with the line end that the file mostly uses, as the last line then gets.
  const std::uint64_t appendedAt = spans ? places->linesEnd + (lastEnded ? 0 : 2) : 0;
  if (appends) {
    if (!out.Flush()) return kWriteTemp;
    writing = kAppendEntry;
    made->differs = true;
    if (spans)
      written.AddAt(entry, entryWhole, {1, {appendedAt}});
    else
      written.Add(entry, entryWhole);
    const std::string_view lineEnd = spans       ? "\r\n"
                                     : placement ? placement->lineEnd
                                                 : in.MostUsedLineEnd("\r\n");
    if (!(lastEnded || out.Write(lineEnd)) || !WriteLine(out, entry, lineEnd)) return kAppendEntry;
  }
  if (spans) {
    // A last line replaced keeps its lack of a line end; once it is dropped, the line before it
    // is the last, and has one.
    const bool lastDropped = action == Action::kDrop && !spans->empty() &&
                             spans->back().at + spans->back().length == places->linesEnd;
    if (appends)
      written.EndPlaces(appendedAt + entryLength, true);
    else
      written.EndPlaces(moved(places->linesEnd), places->lastEnded || lastDropped);
  }
  if (!in.CopyRest(out)) return in.error() != 0 ? kOpenFile : writing;
  if (!Made(out, made)) return writing;
  return std::nullopt;
}

/// The two passes of a rewrite: `file` to `temp`, then `temp` in place of `file`.
EngineResult Rewrite(std::string_view file, std::string_view temp, const Change& change,
                     std::string_view lineEndsOf = {}) {
  auto fileHost = Drives().Resolve(file);
  if (!fileHost) return kOpenFile;
  auto tempHost = Drives().Resolve(temp);
  MadeVersion made;
  // Only a step keeps what a rewrite wrote: a rewrite of its own puts its file in place at once.
  LineIndexBuilder written(Changes().InStep());
  EngineResult result = WriteTemp(*fileHost, tempHost, change, lineEndsOf, &made, written);
  if (result) return result;

  // Pass 2 reads the temporary file through the descriptor it was written with, when the file
  // system cannot make the temporary file itself the new version, or the version in memory, when
  // it does not become the staged version as it is.
  LineReader back;
  if (made.memory)
    back.Attach(made.memory);
  else
    back.Attach(made.fd);
  ReplaceResult replaced = Changes().ReplaceFile(
      *fileHost, file, [&](OutputFile& out) { return back.CopyRest(out); }, &made);
  if (made.fd >= 0) Files().Close(made.fd);
  switch (replaced) {
    case ReplaceResult::kReplaced:
      KeepWrittenLines(*fileHost, std::move(written));
      return std::nullopt;
    case ReplaceResult::kNotCreated:
      return kCreateFile;
    case ReplaceResult::kNotWritten:
      break;
  }
  return back.error() != 0 ? kReopenTemp : kWriteFile;
}

std::string Entry(std::string_view key, std::string_view value) {
  return std::string(key) + std::string(value);
}

}  // namespace

bool MatchesKey(std::string_view line, std::string_view key) {
  return ValueStart(line, key).has_value();
}

EntryValue GetEntryValue(std::string_view file, std::string_view key) {
  return GetStatementValue(file, std::span(&key, 1));
}

EntryValue GetStatementValue(std::string_view file, std::span<const std::string_view> forms) {
  std::optional<std::string> line;
  const Selection selection = {forms.front(), nullptr, forms.subspan(1)};
  if (!FirstLine(file, selection, &line) || !line) return {};
  return {line->substr(*ValueAt(selection, *line)), true};
}

std::vector<std::string> GetEntryValues(std::string_view file, std::string_view key) {
  std::vector<std::string> values;
  VisitLines(file, {key}, [&](std::string_view line) {
    std::string_view value = line.substr(*ValueStart(line, key));
    if (std::find(values.begin(), values.end(), value) == values.end()) values.emplace_back(value);
    return true;
  });
  return values;
}

std::string GetEntryArgs(std::string_view file, std::string_view key) {
  std::optional<std::string> line;
  // The blank that counts is one after the key.
  const auto blankAfterKey = [&](std::string_view candidate) {
    return candidate.find(' ', *ValueStart(candidate, key)) != std::string_view::npos;
  };
  FirstLine(file, {key, blankAfterKey}, &line);
  return line ? line->substr(line->find(' ', *ValueStart(*line, key)) + 1) : std::string();
}

std::string GetHpfsIfsValue(std::string_view file) {
  return UpperValue(file, "IFS=", "HPFS");
}

std::string GetCacheRunValue(std::string_view file) {
  return UpperValue(file, "RUN=", "CACHE.EXE");
}

EngineResult DeleteEntry(std::string_view file, std::string_view temp, std::string_view key) {
  return Rewrite(file, temp, {Action::kDrop, {key}, "", ""});
}

EngineResult SetEntry(std::string_view file, std::string_view temp, std::string_view key,
                      std::string_view value, std::string_view lineEndsOf) {
  return SetStatement(file, temp, std::span(&key, 1), value, lineEndsOf);
}

EngineResult SetStatement(std::string_view file, std::string_view temp,
                          std::span<const std::string_view> forms, std::string_view value,
                          std::string_view lineEndsOf) {
  const std::string added = Entry(forms.front(), value);
  return Rewrite(
      file, temp,
      {Action::kReplaceOrAppend, {forms.front(), nullptr, forms.subspan(1)}, added, value},
      lineEndsOf);
}

EngineResult InsertEntry(std::string_view file, std::string_view temp, std::string_view key,
                         std::string_view value) {
  return Rewrite(file, temp, {Action::kInsert, {}, Entry(key, value), value});
}

EngineResult CopyFileLines(std::string_view source, std::string_view destination,
                           LinkAtTarget links) {
  auto sourceHost = Drives().Resolve(source);
  LineReader in;
  if (!sourceHost || in.Open(*sourceHost) != 0) return kOpenFile;
  auto destinationHost = Drives().Resolve(destination);
  if (!destinationHost) return kOpenTemp;
  auto copy = [&](OutputFile& out) {
    for (std::string_view head; in.NextHead(head);)
      if (!CopyLine(in, head, out)) return false;
    return in.error() == 0 && in.CopyRest(out);
  };
  switch (Changes().ReplaceFile(*destinationHost, destination, copy, nullptr, links)) {
    case ReplaceResult::kReplaced:
      return std::nullopt;
    case ReplaceResult::kNotCreated:
      return kOpenTemp;
    case ReplaceResult::kNotWritten:
      break;
  }
  return in.error() != 0 ? kOpenFile : kWriteTemp;
}

EngineResult SetHpfsIfsEntry(std::string_view file, std::string_view temp, std::string_view value) {
  const std::string added = Entry("IFS=", value);
  return Rewrite(file, temp, {Action::kReplace, kHpfsLine, added, value});
}

EngineResult InsertHpfsIfsEntry(std::string_view file, std::string_view temp,
                                std::string_view value) {
  const std::string added = Entry("IFS=", value);
  return Rewrite(file, temp, {Action::kInsert, {}, added, value});
}

EngineResult DeleteHpfsIfsEntry(std::string_view file, std::string_view temp) {
  return Rewrite(file, temp, {Action::kDrop, kHpfsLine, "", ""});
}

EngineResult SetCacheRunEntry(std::string_view file, std::string_view temp,
                              std::string_view value) {
  const std::string added = Entry("RUN=", value);
  const Selection cacheLine = {
      "RUN=", [](std::string_view line) { return Contains(ToUpperAscii(line), "CACHE.EXE "); }};
  return Rewrite(file, temp, {Action::kReplaceOrAppend, cacheLine, added, value});
}

EngineResult DeleteCacheRunEntry(std::string_view file, std::string_view temp) {
  const Selection cacheLine = {"RUN=",
                               [](std::string_view line) { return Contains(line, "CACHE.EXE"); }};
  return Rewrite(file, temp, {Action::kDrop, cacheLine, "", ""});
}

}  // namespace mw
