#include "engine/entries.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/failures.h"
#include "engine/line_index.h"
#include "platform/change.h"
#include "platform/drivemap.h"
#include "platform/filesystem.h"
#include "platform/lines.h"

namespace mw {
namespace {

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

/// The lines an operation looks for: those that begin with `key` and, when `holds` is given,
/// of which it is true. Only a line that begins with the key is ever held whole, and only to be
/// tested by `holds` or to have its value read.
struct Selection {
  std::string_view key;
  std::function<bool(std::string_view)> holds = nullptr;
};

/// The host file of a program path. A step or a FileView resolves each path once, as it looks at
/// each file once (StatOnce).
std::optional<std::filesystem::path> HostFile(std::string_view programPath) {
  static std::uint64_t resolvedIn = 0;
  static std::vector<std::pair<std::string, std::optional<std::filesystem::path>>> resolved;
  const std::uint64_t view = CurrentView();
  if (view == 0) return Drives().Resolve(programPath);
  if (view != resolvedIn) resolved.clear();
  resolvedIn = view;
  for (const auto& [path, host] : resolved)
    if (path == programPath) return host;
  resolved.emplace_back(std::string(programPath), Drives().Resolve(programPath));
  return resolved.back().second;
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
  selected = MatchesKey(line, selection.key);
  if (!selected || !selection.holds) return true;
  whole.assign(line);
  if (!reader.ReadRestOfLine(whole)) return false;
  line = whole;
  selected = selection.holds(line);
  return true;
}

/// Whether `selection` takes a line held whole, as NextLine tells it.
bool Selects(const Selection& selection, std::string_view line) {
  return MatchesKey(line, selection.key) && (!selection.holds || selection.holds(line));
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
  auto host = HostFile(programPath);
  if (!host) return false;
  bool opened = false;
  if (const std::vector<std::string_view>* lines = IndexedLines(*host, selection.key, &opened)) {
    for (std::string_view candidate : *lines)
      if (Selects(selection, candidate) && !visit(candidate)) break;
    return true;
  }
  LineReader reader;
  if (!opened || reader.Open(*host) != 0) return false;
  VisitLines(reader, selection, visit);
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

/// The first line that matches `key` and holds `word` in upper case, upper-cased after the key.
std::string UpperValue(std::string_view file, std::string_view key, std::string_view word) {
  std::optional<std::string> line;
  const Selection selection = {
      key, [&](std::string_view candidate) { return Contains(ToUpperAscii(candidate), word); }};
  if (!FirstLine(file, selection, &line)) return "Error";
  return line ? ToUpperAscii(*line).substr(key.size()) : std::string();
}

/// What a rewrite does with the entry and with the lines it selects.
enum class Action {
  kInsert,           ///< the entry goes first; no line is selected
  kDrop,             ///< selected lines are dropped
  kReplace,          ///< selected lines are replaced by the entry
  kReplaceOrAppend,  ///< as kReplace, and the entry is appended when no line was selected
};

bool WriteLine(OutputFile& out, std::string_view line, bool ended) {
  return out.Write(line) && (!ended || out.Write("\r\n"));
}

/// Copies the line that `in` has begun with `head` to `out`, its rest a block at a time, and its
/// line end as CR LF.
bool CopyLine(LineReader& in, std::string_view head, OutputFile& out) {
  return out.Write(head) && in.CopyRestOfLine(out) && (!in.ended() || out.Write("\r\n"));
}

/// Whether removing `temp` may remove `file` itself: it is the file under the file's own name,
/// or the file system cannot tell. A second name of the file, such as a temporary file that
/// became the file's new version keeps, is not the file.
bool MayBeSameFile(const std::filesystem::path& file, const std::filesystem::path& temp) {
  FileStatus fileStatus, tempStatus;
  int tempError = StatOnce(temp, &tempStatus);
  if (tempError == ENOENT) return false;
  if (tempError != 0 || StatOnce(file, &fileStatus) != 0) return true;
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

/// The lines of the file that `in` reads which `selection` takes (none without one), in their
/// order in the file, found by where the kept lines `read` stand (`places`) rather than by
/// reading every line; nothing when that cannot tell: the bytes of the file are not its lines as
/// a rewrite copies them, or a line taken stands in the file more often than its places are
/// kept. `*holds` is false when the file does not hold a line taken where it stood, or cannot be
/// read there: another program wrote it in place since, and the kept lines are not its lines.
std::optional<std::vector<Span>> SpansOf(const LineReader& in,
                                         const std::vector<std::string_view>& read,
                                         const LinePlaces& places, const Selection* selection,
                                         bool* holds) {
  *holds = true;
  if (!places.exact) return std::nullopt;
  std::vector<Span> spans;
  for (std::size_t kept = 0; selection && kept < read.size(); ++kept) {
    if (!Selects(*selection, read[kept])) continue;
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

/// Pass 1 by the places of the lines it changes: the bytes before, between and after them (up
/// to where an entry is appended) go to `out` as they stand, and each line changed goes or
/// becomes the entry. False when reading or writing failed.
bool CopyAround(LineReader& in, const std::vector<Span>& spans, const LinePlaces& places,
                Action action, std::string_view entry, bool entryWhole, MadeVersion* made,
                OutputFile& out) {
  for (const Span& span : spans) {
    if (!in.CopyBytesTo(span.at, &out) || !in.CopyBytesTo(span.at + span.length, nullptr))
      return false;
    made->differs = made->differs || ChangesLine(action, span.line, entry, entryWhole);
    if (action != Action::kDrop && !WriteLine(out, entry, true)) return false;
  }
  return action != Action::kReplaceOrAppend || !spans.empty() ||
         in.CopyBytesTo(places.linesEnd, &out);
}

/// Pass 1: writes the new version of `file` to `temp`, created afresh; `made` is left open on it
/// for pass 2, and `written` holds its lines: when the lines of `file` are kept, those that the
/// rewrite makes of them, else each line as it is written.
EngineResult WriteTemp(const std::filesystem::path& file,
                       const std::optional<std::filesystem::path>& temp, Action action,
                       const Selection& selection, std::string_view entry, const Messages& messages,
                       MadeVersion* made, LineIndexBuilder& written) {
  LineReader in;
  if (in.Open(file) != 0) return messages[kOpenFile];
  // Removing a temporary file that is the file itself would lose the file.
  OutputFile out;
  if (!temp || MayBeSameFile(file, *temp) || CreateScratchFile(*temp, out) != 0)
    return messages[kOpenTemp];
  // Whether the entry reads back as one whole line: the program's own entries always do, as no
  // line end or Ctrl-Z passes into them.
  const bool entryWhole =
      entry.size() < kLineHeadSize && entry.find_first_of("\n\x1a") == std::string_view::npos;
  // A line added or dropped, or one replaced by other text, makes the new version differ from
  // the file (line ends only ever gain a CR).
  made->differs = action == Action::kInsert;
  // When the lines of the version read are kept, the lines written follow from them, and none
  // is looked up as it is written; where they stand tells which bytes the rewrite changes.
  const LinePlaces* places = nullptr;
  const std::vector<std::string_view>* read =
      written.complete() ? KeptLines(file, in, &places) : nullptr;
  std::optional<std::vector<Span>> spans;
  if (read && places) {
    bool holds = true;
    spans = SpansOf(in, *read, *places, action == Action::kInsert ? nullptr : &selection, &holds);
    if (!holds) read = nullptr;
  }
  // Where the lines changed stand tells where every line written stands: where it stood, moved
  // by the entry inserted and by each line changed before it.
  const std::uint64_t entryLength = entry.size() + 2;
  const std::function<std::uint64_t(std::uint64_t)> moved = [&](std::uint64_t at) {
    std::uint64_t to = at + (action == Action::kInsert ? entryLength : 0);
    for (const Span& span : *spans) {
      if (span.at >= at) break;
      to = to + (action == Action::kDrop ? 0 : entryLength) - span.length;
    }
    return to;
  };
  if (spans) written.KeepPlaces();
  if (action == Action::kInsert) {
    if (spans)
      written.AddAt(entry, entryWhole, {1, {0}});
    else
      written.Add(entry, entryWhole);
    if (!WriteLine(out, entry, true)) return messages[kWriteTemp];
  }
  if (read) {
    std::function<bool(std::string_view)> selects = nullptr;
    if (action != Action::kInsert)
      selects = [&](std::string_view kept) { return Selects(selection, kept); };
    std::optional<LineIndexBuilder::Moved> movedPlaces;
    if (spans) movedPlaces.emplace(LineIndexBuilder::Moved{*places, moved});
    written.AddRewritten(*read, selects,
                         action == Action::kDrop ? std::nullopt : std::optional(entry), entryWhole,
                         movedPlaces ? &*movedPlaces : nullptr);
  }
  bool replaced = false;
  bool lastEnded = true;
  if (spans) {
    if (!CopyAround(in, *spans, *places, action, entry, entryWhole, made, out))
      return messages[in.error() != 0 || out.error() == 0 ? kOpenFile : kWriteTemp];
    replaced = !spans->empty();
    lastEnded = places->lastEnded;
  } else {
    // Where no line needs to be kept one by one, the lines after a copied one that no selection
    // could take are copied with it, together.
    const bool together = read != nullptr || !written.complete();
    const std::function<bool(std::string_view)> unselected = [&](std::string_view next) {
      return action == Action::kInsert || !MatchesKey(next, selection.key);
    };
    std::string whole;
    std::string_view line;
    for (bool selected; NextLine(in, selection, whole, line, selected);) {
      bool copied;
      if (action == Action::kInsert || !selected) {
        if (!read) written.Add(line, in.whole() && line.size() < kLineHeadSize);
        copied = CopyLine(in, line, out) && (!together || in.CopyLinesWhile(unselected, out));
        lastEnded = in.ended();
      } else if (action == Action::kDrop) {
        made->differs = true;
        continue;
      } else {
        made->differs = made->differs || ChangesLine(action, line, entry, entryWhole);
        if (!read) written.Add(entry, entryWhole);
        copied = WriteLine(out, entry, true);
        replaced = lastEnded = true;
      }
      if (!copied) return messages[in.error() != 0 ? kOpenFile : kWriteTemp];
    }
    // A file that cannot be read to its end must not be replaced by what was read of it.
    if (in.error() != 0) return messages[kOpenFile];
  }
  // The tail from a Ctrl-Z on follows the last line as it stands, after an appended entry.
  FailurePoint writing = kWriteTemp;
  const bool appends = action == Action::kReplaceOrAppend && !replaced;
  // An appended entry goes on a line of its own, never onto a last line that has no line end.
  const std::uint64_t appendedAt = spans ? places->linesEnd + (lastEnded ? 0 : 2) : 0;
  if (appends) {
    if (!out.Flush()) return messages[kWriteTemp];
    writing = kAppendEntry;
    made->differs = true;
    if (spans)
      written.AddAt(entry, entryWhole, {1, {appendedAt}});
    else
      written.Add(entry, entryWhole);
    if (!(lastEnded || out.Write("\r\n")) || !WriteLine(out, entry, true))
      return messages[kAppendEntry];
  }
  if (spans) {
    // The last line has a line end once an entry follows it or takes its place.
    const bool lastChanged =
        !spans->empty() && spans->back().at + spans->back().length == places->linesEnd;
    if (appends)
      written.EndPlaces(appendedAt + entryLength, true);
    else
      written.EndPlaces(moved(places->linesEnd), places->lastEnded || lastChanged);
  }
  if (!in.CopyRest(out)) return messages[in.error() != 0 ? kOpenFile : writing];
  made->size = out.size();
  return (made->fd = out.Release()) < 0 ? messages[writing] : "";
}

/// The two passes of a rewrite: `file` to `temp`, then `temp` in place of `file`.
EngineResult Rewrite(std::string_view file, std::string_view temp, Action action,
                     const Selection& selection, std::string_view entry, const Messages& messages) {
  auto fileHost = HostFile(file);
  if (!fileHost) return messages[kOpenFile];
  auto tempHost = HostFile(temp);
  MadeVersion made;
  // Only a step keeps what a rewrite wrote: a rewrite of its own puts its file in place at once.
  LineIndexBuilder written(InStep());
  EngineResult result =
      WriteTemp(*fileHost, tempHost, action, selection, entry, messages, &made, written);
  if (!result.empty()) return result;

  // Pass 2 reads the temporary file through the descriptor it was written with, when the file
  // system cannot make the temporary file itself the new version.
  LineReader back;
  back.Attach(made.fd);
  ReplaceResult replaced = ReplaceFile(
      *fileHost, file, [&](OutputFile& out) { return back.CopyRest(out); }, &made);
  if (made.fd >= 0) Files().Close(made.fd);
  switch (replaced) {
    case ReplaceResult::kReplaced:
      KeepWrittenLines(*fileHost, std::move(written));
      return "";
    case ReplaceResult::kNotCreated:
      return messages[kCreateFile];
    case ReplaceResult::kNotWritten:
      break;
  }
  return messages[back.error() != 0 ? kReopenTemp : kWriteFile];
}

std::string Entry(std::string_view key, std::string_view value) {
  return std::string(key) + std::string(value);
}

}  // namespace

bool MatchesKey(std::string_view line, std::string_view key) {
  return line.size() >= key.size() && EqualIgnoringCase(line.substr(0, key.size()), key);
}

std::string ToUpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

EntryValue GetEntryValue(std::string_view file, std::string_view key) {
  std::optional<std::string> line;
  if (!FirstLine(file, {key}, &line) || !line) return {};
  return {line->substr(key.size()), true};
}

std::vector<std::string> GetEntryValues(std::string_view file, std::string_view key) {
  std::vector<std::string> values;
  VisitLines(file, {key}, [&](std::string_view line) {
    std::string_view value = line.substr(key.size());
    if (std::find(values.begin(), values.end(), value) == values.end()) values.emplace_back(value);
    return true;
  });
  return values;
}

std::string GetEntryArgs(std::string_view file, std::string_view key) {
  std::optional<std::string> line;
  FirstLine(file, {key, [](std::string_view candidate) { return Contains(candidate, " "); }},
            &line);
  return line ? line->substr(line->find(' ') + 1) : std::string();
}

std::string GetHpfsIfsValue(std::string_view file) {
  return UpperValue(file, "IFS=", "HPFS");
}

std::string GetCacheRunValue(std::string_view file) {
  return UpperValue(file, "RUN=", "CACHE.EXE");
}

EngineResult DeleteEntry(std::string_view file, std::string_view temp, std::string_view key) {
  return Rewrite(file, temp, Action::kDrop, {key}, "", kDeleteEntryMessages);
}

EngineResult SetEntry(std::string_view file, std::string_view temp, std::string_view key,
                      std::string_view value) {
  return Rewrite(file, temp, Action::kReplaceOrAppend, {key}, Entry(key, value), kSetMessages);
}

EngineResult InsertEntry(std::string_view file, std::string_view temp, std::string_view key,
                         std::string_view value) {
  return Rewrite(file, temp, Action::kInsert, {}, Entry(key, value), kSetMessages);
}

EngineResult CopyFileLines(std::string_view source, std::string_view destination,
                           LinkAtTarget links) {
  auto sourceHost = HostFile(source);
  LineReader in;
  if (!sourceHost || in.Open(*sourceHost) != 0) return kCopyMessages[kOpenFile];
  auto destinationHost = HostFile(destination);
  if (!destinationHost) return kCopyMessages[kOpenTemp];
  auto copy = [&](OutputFile& out) {
    for (std::string_view head; in.NextHead(head);)
      if (!CopyLine(in, head, out)) return false;
    return in.error() == 0 && in.CopyRest(out);
  };
  switch (ReplaceFile(*destinationHost, destination, copy, nullptr, links)) {
    case ReplaceResult::kReplaced:
      return "";
    case ReplaceResult::kNotCreated:
      return kCopyMessages[kOpenTemp];
    case ReplaceResult::kNotWritten:
      break;
  }
  return in.error() != 0 ? kCopyMessages[kOpenFile] : kCopyMessages[kWriteTemp];
}

EngineResult SetHpfsIfsEntry(std::string_view file, std::string_view temp, std::string_view value) {
  return Rewrite(file, temp, Action::kReplace, kHpfsLine, Entry("IFS=", value), kSetMessages);
}

EngineResult InsertHpfsIfsEntry(std::string_view file, std::string_view temp,
                                std::string_view value) {
  return Rewrite(file, temp, Action::kInsert, {}, Entry("IFS=", value), kSetMessages);
}

EngineResult DeleteHpfsIfsEntry(std::string_view file, std::string_view temp) {
  return Rewrite(file, temp, Action::kDrop, kHpfsLine, "", kDeleteMessages);
}

EngineResult SetCacheRunEntry(std::string_view file, std::string_view temp,
                              std::string_view value) {
  return Rewrite(
      file, temp, Action::kReplaceOrAppend,
      {"RUN=", [](std::string_view line) { return Contains(ToUpperAscii(line), "CACHE.EXE "); }},
      Entry("RUN=", value), kSetMessages);
}

EngineResult DeleteCacheRunEntry(std::string_view file, std::string_view temp) {
  return Rewrite(file, temp, Action::kDrop,
                 {"RUN=", [](std::string_view line) { return Contains(line, "CACHE.EXE"); }}, "",
                 kDeleteMessages);
}

}  // namespace mw
