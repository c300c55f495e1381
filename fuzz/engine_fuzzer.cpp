// Feeds arbitrary bytes to the entry engine as a file, a key and a value, runs one lookup or
// rewriting operation on them, and checks the result against a plain model of what it must do:
// every line the operation does not replace or drop comes out unchanged with its own line end, the
// first line of a statement takes the new value after its own key and blanks and keeps its line
// end, a line added takes the line end most lines have and goes where the configuration blocks
// say, and the tail from a Ctrl-Z on comes out byte for byte at the end; a value that a user typed
// ends no line and no file. A crash, a sanitizer report or a difference aborts.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entries.h"
#include "os/change.h"
#include "os/drivemap.h"
#include "windows/input.h"

namespace {

namespace fs = std::filesystem;

/// A line of the model: its text and the line end that followed it (none for a last line).
struct Line {
  std::string_view text;
  std::string_view end;
};

/// The lines of a file as the program reads them: up to a Ctrl-Z, ending at LF, a CR right
/// before the LF being part of the line end. The lines are views of `content`.
std::vector<Line> SplitLines(std::string_view content) {
  content = content.substr(0, content.find('\x1a'));
  std::vector<Line> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = content.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string_view text = content.substr(start, end - start);
    const bool crlf = !text.empty() && text.back() == '\r';
    if (crlf) text.remove_suffix(1);
    lines.push_back({text, crlf ? "\r\n" : "\n"});
  }
  if (start < content.size()) lines.push_back({content.substr(start), ""});
  return lines;
}

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = Upper(c);
  return upper;
}

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

/// Where the value of `key` begins in `line`: after blanks, the key's characters in any case,
/// each blank of the key one or more blanks or tabs, and blanks or tabs around each `=`.
std::optional<std::size_t> ValueStart(std::string_view line, std::string_view key) {
  std::size_t at = 0;
  auto skip = [&] {
    while (at < line.size() && Blank(line[at])) ++at;
  };
  skip();
  for (char c : key) {
    if (c == ' ') {
      if (at == line.size() || !Blank(line[at])) return std::nullopt;
      skip();
    } else if (c == '=') {
      skip();
      if (at == line.size() || line[at] != '=') return std::nullopt;
      ++at;
      skip();
    } else {
      if (at == line.size() || Upper(line[at]) != Upper(c)) return std::nullopt;
      ++at;
    }
  }
  return at;
}

bool Matches(std::string_view line, std::string_view key) {
  return ValueStart(line, key).has_value();
}

/// Whether `line` begins a configuration block: "[", after blanks, and a "]" after it.
bool BlockHead(std::string_view line, std::string_view* name) {
  std::size_t start = 0;
  while (start < line.size() && Blank(line[start])) ++start;
  if (start == line.size() || line[start] != '[') return false;
  std::size_t end = line.find(']', start);
  if (end == std::string_view::npos) return false;
  *name = line.substr(start + 1, end - start - 1);
  return true;
}

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string::npos;
}

bool IsHpfsLine(std::string_view line) {
  return Matches(line, "IFS=") && Contains(Upper(line), "HPFS");
}

bool IsCacheLine(std::string_view line) {
  return Matches(line, "RUN=") && Contains(Upper(line), "CACHE.EXE ");
}

bool IsCacheLineToDelete(std::string_view line) {
  return Matches(line, "RUN=") && Contains(line, "CACHE.EXE");
}

/// What a rewrite does in the model.
enum class Kind { kDrop, kReplace, kReplaceOrAppend, kInsert, kCopy };

/// The tail of a file: from its first Ctrl-Z to its end.
std::string Tail(const std::string& content) {
  std::size_t mark = content.find('\x1a');
  return mark == std::string::npos ? "" : content.substr(mark);
}

/// The new version of `content` as the model makes it: `key` + `value` is the line added, and the
/// first line selected keeps what stands before its value for `key`.
std::string Rewritten(const std::string& content, Kind kind,
                      const std::function<bool(std::string_view)>& selects, const std::string& key,
                      const std::string& value) {
  const std::string entry = key + value;
  const std::vector<Line> lines = SplitLines(content);
  const auto lf =
      std::count_if(lines.begin(), lines.end(), [](const Line& l) { return l.end == "\n"; });
  const auto crlf =
      std::count_if(lines.begin(), lines.end(), [](const Line& l) { return l.end == "\r\n"; });
  const std::string mostUsed = lf > crlf ? "\n" : "\r\n";
  std::string out = kind == Kind::kInsert ? entry + mostUsed : "";
  // A line added goes at the end of the first [COMMON] block, else before the first block.
  std::size_t addBefore = lines.size();
  bool held = false;
  if (kind == Kind::kReplaceOrAppend) {
    std::optional<std::size_t> firstBlock, afterCommon;
    bool inCommon = false, common = false;
    for (std::size_t at = 0; at < lines.size(); ++at) {
      held = held || selects(lines[at].text);
      std::string_view name;
      if (!BlockHead(lines[at].text, &name)) continue;
      if (!firstBlock) firstBlock = at;
      if (inCommon && !afterCommon) afterCommon = at;
      inCommon = Upper(name) == "COMMON";
      common = common || inCommon;
    }
    addBefore = (common ? afterCommon : firstBlock).value_or(lines.size());
  }
  bool replaced = false;
  bool lastEnded = true;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const Line& line = lines[at];
    if (!held && at == addBefore) {
      out += entry + mostUsed;
      replaced = true;
    }
    bool selected = kind != Kind::kInsert && kind != Kind::kCopy && selects(line.text);
    if (!selected || (replaced && kind != Kind::kDrop)) {
      out += line.text;
      out += line.end;
      lastEnded = !line.end.empty();
    } else if (kind != Kind::kDrop) {
      const std::string_view prefix = line.text.substr(0, *ValueStart(line.text, key));
      out += prefix;
      out += value;
      // A last line emptied takes a line end, so that it stays a line.
      const bool emptied = prefix.empty() && value.empty() && line.end.empty();
      out += emptied ? std::string_view(mostUsed) : line.end;
      replaced = true;
      lastEnded = !line.end.empty() || emptied;
    }
  }
  if (kind == Kind::kReplaceOrAppend && !replaced)
    out += (lastEnded ? "" : mostUsed) + entry + mostUsed;
  return out + Tail(content);
}

/// The first line for which `qualifies` holds.
std::optional<std::string> FirstLine(const std::vector<Line>& lines,
                                     const std::function<bool(std::string_view)>& qualifies) {
  for (const Line& line : lines)
    if (qualifies(line.text)) return std::string(line.text);
  return std::nullopt;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void Write(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "engine_fuzzer: %s\n", what);
  std::abort();
}

/// Drive C: of the runs: a folder in memory where the host has one, so that the flushes to the
/// disk cost nothing.
const fs::path& Drive() {
  static const fs::path drive = [] {
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "mw-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] { fs::remove_all(Drive()); });
    mw::Drives().Map('C', pattern);
    return fs::path(pattern);
  }();
  return drive;
}

constexpr const char* kFile = "C:\\CONFIG.SYS";
constexpr const char* kTemp = "C:\\~CONFIG.TMP";

/// Checks each of the four lookups on `file` against the model of `content`.
void CheckLookups(const std::string& content, const std::string& key, const char* when) {
  const std::vector<Line> lines = SplitLines(content);
  auto keyed = [&](std::string_view line) { return Matches(line, key); };
  mw::EntryValue found = mw::GetEntryValue(kFile, key);
  auto line = FirstLine(lines, keyed);
  Check(found.matched == line.has_value() &&
            found.value == (line ? line->substr(*ValueStart(*line, key)) : ""),
        when);
  // The arguments follow the first blank after the key.
  auto blank = [&](std::string_view l) { return l.find(' ', *ValueStart(l, key)); };
  line = FirstLine(lines, [&](auto l) { return keyed(l) && blank(l) != std::string::npos; });
  Check(mw::GetEntryArgs(kFile, key) == (line ? line->substr(blank(*line) + 1) : ""), when);
  line = FirstLine(lines, IsHpfsLine);
  Check(mw::GetHpfsIfsValue(kFile) == (line ? Upper(*line).substr(*ValueStart(*line, "IFS=")) : ""),
        when);
  line = FirstLine(lines,
                   [](auto l) { return Matches(l, "RUN=") && Contains(Upper(l), "CACHE.EXE"); });
  Check(
      mw::GetCacheRunValue(kFile) == (line ? Upper(*line).substr(*ValueStart(*line, "RUN=")) : ""),
      when);
}

/// The largest file that a rewrite after the first one starts from.
constexpr std::size_t kMaxRewrittenSize = std::size_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  int operation = input.ConsumeIntegralInRange(0, 9);
  std::string key = input.ConsumeRandomLengthString(40);
  std::string value = input.ConsumeRandomLengthString(300);
  // Half of the values are typed by a user, as a field takes them; the keys are the program's own
  // and hold no control character either.
  bool typed = input.ConsumeBool();
  if (typed) {
    key = mw::WithoutControlCharacters(key);
    value = mw::WithoutControlCharacters(value);
  }
  // Half of the rewrites come after the lookups have read the file, so that the lines they write
  // follow from the lines kept of it; half of those run twice, the second time on the lines that
  // the first kept.
  bool lookedUp = input.ConsumeBool();
  int times = lookedUp && input.ConsumeBool() ? 2 : 1;
  // One file in 32 is repeated into one of more lines or bytes than the lookups keep as
  // they stand: they then keep the distinct lines only.
  bool repeated = input.ConsumeIntegralInRange(0, 31) == 0;
  std::size_t repeats = repeated ? input.ConsumeIntegralInRange<std::size_t>(2, 5000) : 1;
  // Half of the files get a Ctrl-Z at a chosen place, so that most tails follow some lines.
  bool marked = input.ConsumeBool();
  std::size_t mark = input.ConsumeIntegral<std::uint16_t>();
  std::string content = input.ConsumeRemainingBytesAsString();
  repeats = std::min(repeats, (std::size_t{72} << 10) / (content.size() + 1));
  for (std::string once = content; repeats > 1; --repeats) content += once;
  if (marked) content.insert(std::min(mark, content.size()), "\x1a");
  const fs::path& drive = Drive();
  Write(drive / "CONFIG.SYS", content);

  auto keyed = [&](std::string_view line) { return Matches(line, key); };
  // The operation runs within a step, as the program's operations do: a lookup after a rewrite
  // in the same step answers from the lines that the rewrite kept.
  std::optional<mw::Transaction> step(std::in_place, std::vector<fs::path>{drive});
  if (operation == 0 || lookedUp) CheckLookups(content, key, "a lookup");
  auto rewrite = [&](const std::function<mw::EngineResult()>& run, Kind kind,
                     const std::function<bool(std::string_view)>& selects,
                     const std::string& entryKey, const std::string& entryValue,
                     const char* written = "CONFIG.SYS") {
    // The lines the rewrites make, and how many of them a typed value must make.
    std::string rewritten = content;
    std::size_t expected = 0;
    // An entry that holds line ends makes each line it replaces many: the second rewrite runs
    // only while the file is small enough to model, so that a run stays within its memory.
    for (int time = 0; time < times && (time == 0 || rewritten.size() <= kMaxRewrittenSize);
         ++time) {
      Check(!run(), "a rewrite failed");
      std::size_t lines = 0, selected = 0;
      for (const Line& line : SplitLines(rewritten)) {
        ++lines;
        if (kind != Kind::kInsert && kind != Kind::kCopy && selects(line.text)) ++selected;
      }
      expected = kind == Kind::kInsert                             ? lines + 1
                 : kind == Kind::kDrop                             ? lines - selected
                 : kind == Kind::kReplaceOrAppend && selected == 0 ? lines + 1
                                                                   : lines;
      rewritten = Rewritten(rewritten, kind, selects, entryKey, entryValue);
      if (kind != Kind::kCopy) CheckLookups(rewritten, key, "a lookup after a rewrite in a step");
    }
    Check(!step->Commit(), "the end of the step failed");
    std::string after = Read(drive / written);
    Check(after == rewritten, "a rewrite changed what it should have kept");
    // What a user typed ends no line and no file: the entry is one line and the tail stays.
    Check(!typed || (SplitLines(after).size() == expected && Tail(after) == Tail(content)),
          "a typed value ended a line or the file");
  };
  switch (operation) {
    case 0:
      break;
    case 1:
      rewrite([&] { return mw::DeleteEntry(kFile, kTemp, key); }, Kind::kDrop, keyed, "", "");
      break;
    case 2:
      rewrite([&] { return mw::SetEntry(kFile, kTemp, key, value); }, Kind::kReplaceOrAppend, keyed,
              key, value);
      break;
    case 3:
      rewrite([&] { return mw::InsertEntry(kFile, kTemp, key, value); }, Kind::kInsert, nullptr,
              key, value);
      break;
    case 4:
      rewrite([&] { return mw::CopyFileLines(kFile, "C:\\CONFIG.SAV"); }, Kind::kCopy, nullptr, "",
              "", "CONFIG.SAV");
      break;
    case 5:
      rewrite([&] { return mw::SetHpfsIfsEntry(kFile, kTemp, value); }, Kind::kReplace, IsHpfsLine,
              "IFS=", value);
      break;
    case 6:
      rewrite([&] { return mw::InsertHpfsIfsEntry(kFile, kTemp, value); }, Kind::kInsert, nullptr,
              "IFS=", value);
      break;
    case 7:
      rewrite([&] { return mw::DeleteHpfsIfsEntry(kFile, kTemp); }, Kind::kDrop, IsHpfsLine, "",
              "");
      break;
    case 8:
      rewrite([&] { return mw::SetCacheRunEntry(kFile, kTemp, value); }, Kind::kReplaceOrAppend,
              IsCacheLine, "RUN=", value);
      break;
    case 9:
      rewrite([&] { return mw::DeleteCacheRunEntry(kFile, kTemp); }, Kind::kDrop,
              IsCacheLineToDelete, "", "");
      break;
  }
  return 0;
}
