// The Statements page shows each start-up file line by line in a check list. A statement is
// switched off by putting "REM " before its own bytes and on by taking that word and the one
// blank after it away again; moving a line swaps it with the nearest line that this page edits.
// Lines that another page edits show read-only, so that the two pages never write one line. Save
// writes a file only when its lines changed, after the other pages wrote theirs.
//
// A start-up file may be long, and most runs never turn to this page: the page reads the files
// when it first comes to the top, and works out what a line shows (its check, its mark) only when
// a front end asks for that line.
#include "pages/statements/statements_page.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/entries.h"
#include "engine/file_lines.h"
#include "framework/messages.h"
#include "framework/pageframework.h"
#include "framework/settings.h"
#include "framework/statement_table.h"
#include "os/change.h"
#include "os/drivemap.h"
#include "os/filesystem.h"
#include "os/lines.h"
#include "os/paths.h"
#include "os/system.h"
#include "pages/statements/ids.h"
#include "resources/ids.h"
#include "windows/input.h"

namespace mw {
namespace {

using namespace ids::statements;

constexpr std::string_view kRemark = "REM ";

/// The mark of a line that would stop a boot.
enum class Note : std::uint8_t { kNone, kMissing, kDuplicate, kCannotCheck };

constexpr std::string_view NoteText(Note note) {
  constexpr std::string_view kTexts[] = {"", "missing", "duplicate", "cannot-check"};
  return kTexts[static_cast<std::size_t>(note)];
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::size_t SkipBlanks(std::string_view text, std::size_t at = 0) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

/// MatchesKey for a key in upper case, which first looks at the line's first letter: a page of
/// many lines tests each against many keys.
bool Holds(std::string_view text, std::string_view key) {
  const std::size_t at = SkipBlanks(text);
  if (at == text.size()) return false;
  const char first =
      text[at] >= 'a' && text[at] <= 'z' ? static_cast<char>(text[at] - 'a' + 'A') : text[at];
  return first == key.front() && MatchesKey(text, key);
}

/// Whether `text` begins with `word` in any case, followed by a blank, a tab or its end.
bool StartsWithWord(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && ToUpperAscii(text.substr(0, word.size())) == word &&
         (text.size() == word.size() || IsBlank(text[word.size()]));
}

/// The first word of a line, up to a blank, a tab or '=', in upper case.
std::string FirstWord(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end]) && text[end] != '=') ++end;
  return ToUpperAscii(text.substr(0, end));
}

/// The words that begin a command of AUTOEXEC.BAT, so that a REM line holding one is taken for a
/// statement switched off rather than for a comment.
constexpr std::string_view kBatchCommands[] = {
    "APPEND",   "CALL", "CD",   "DOSKEY", "ECHO", "KEYB",     "LH",
    "LOADHIGH", "MODE", "PATH", "PROMPT", "SET",  "SMARTDRV", "MOUSE",
};

/// Whether `text` reads as a statement of its file: in CONFIG.SYS a keyword and '=', or SET; in
/// AUTOEXEC.BAT a command that the page knows or a program named with its folder or extension.
bool IsRecognised(std::string_view text, bool config) {
  text.remove_prefix(SkipBlanks(text));
  const std::string word = FirstWord(text);
  if (word.empty()) return false;
  if (config) {
    const bool keyword = std::all_of(word.begin(), word.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    const std::size_t after = SkipBlanks(text, word.size());
    return word == "SET" || (keyword && after < text.size() && text[after] == '=');
  }
  const std::string command = word.front() == '@' ? word.substr(1) : word;
  if (std::find(std::begin(kBatchCommands), std::end(kBatchCommands), command) !=
      std::end(kBatchCommands))
    return true;
  return command.find('\\') != std::string::npos || command.ends_with(".EXE") ||
         command.ends_with(".COM") || command.ends_with(".BAT");
}

/// What a line is to the page: a statement on or off, and the statement's text without the REM
/// that switches it off; or nothing, for a comment, a label, a block heading or a blank line.
struct LineView {
  bool statement = false;
  bool on = false;
  std::string_view body;
};

LineView ViewOf(std::string_view text, bool config) {
  const std::size_t start = SkipBlanks(text);
  const std::string_view rest = text.substr(start);
  if (rest.empty() || rest.front() == ';' || rest.front() == '[' || rest.front() == ':') return {};
  if (StartsWithWord(rest, "REM") || StartsWithWord(rest, "@REM")) {
    if (rest.size() <= 4 || rest.front() == '@') return {};
    const std::string_view body = rest.substr(4);
    return IsRecognised(body, config) ? LineView{true, false, body} : LineView{};
  }
  return {true, true, rest};
}

/// A key of the lines that another page binds to a control, and that page.
struct BoundKey {
  StartupFile file;
  std::string_view key;
  std::string_view word;  ///< a word the line holds in upper case too; empty: any line of the key
  std::string_view page;  ///< its tab text
};

/// Every key of the statement table, the forms of each statement and the keys read with them,
/// in one list for the many lines of a long file.
const std::vector<BoundKey>& BoundKeys() {
  static const std::vector<BoundKey> keys = [] {
    std::vector<BoundKey> all;
    for (const StatementRow& row : StatementRows())
      for (std::span<const std::string_view> some : {FormsOf(row), ReadTooOf(row)})
        for (std::string_view key : some) all.push_back({row.file, key, row.word, row.page});
    return all;
  }();
  return keys;
}

/// The tab of the page that edits the line, or empty when no other page does.
std::string_view EditedOn(std::string_view text, bool config) {
  const StartupFile file = config ? StartupFile::kConfigSys : StartupFile::kAutoexec;
  for (const BoundKey& bound : BoundKeys())
    if (bound.file == file && Holds(text, bound.key) &&
        (bound.word.empty() || ToUpperAscii(text).find(bound.word) != std::string::npos))
      return bound.page;
  return {};
}

/// The statements that load the file they name first; LH and LOADHIGH load a program.
constexpr std::string_view kConfigLoaders[] = {
    "DEVICE=",    "BASEDEV=", "IFS=",        "RUN=",    "CALL=",
    "PROTSHELL=", "SHELL=",   "DEVICEHIGH=", "INSTALL="};
constexpr std::string_view kProgramLoaders[] = {"LOADHIGH ", "LH "};

/// Statements that the system takes once in a configuration block.
constexpr std::string_view kOnceStatements[] = {
    "AUTOFAIL=",  "BREAK=",  "BUFFERS=",      "CODEPAGE=", "COUNTRY=",          "DISKCACHE=",
    "DOS=",       "FCBS=",   "FILES=",        "IOPL=",     "LASTDRIVE=",        "LIBPATH=",
    "MAXWAIT=",   "MEMMAN=", "PAUSEONERROR=", "PRIORITY=", "PRIORITY_DISK_IO=", "PROTECTONLY=",
    "PROTSHELL=", "RMSIZE=", "SHELL=",        "SWAPPATH=", "THREADS=",          "TIMESLICE=",
};

/// The file that a loading statement names: its first word after the key that is neither a
/// switch (/L:1) nor an option with '=' (SIZE=).
std::string NamedFile(std::string_view value) {
  std::size_t at = SkipBlanks(value);
  while (at < value.size()) {
    std::size_t end = at;
    while (end < value.size() && !IsBlank(value[end])) ++end;
    const std::string_view word = value.substr(at, end - at);
    if (word.front() != '/' && word.find('=') == std::string_view::npos) return std::string(word);
    at = SkipBlanks(value, end);
  }
  return {};
}

/// The forms of the statement that sets the search path for programs.
constexpr std::string_view kPathForms[] = {"SET PATH=", "PATH=", "PATH "};

/// The folders of a PATH statement's value, in order.
std::vector<std::string> PathFolders(std::string_view statement) {
  std::vector<std::string> folders;
  for (std::string_view form : kPathForms) {
    if (!Holds(statement, form)) continue;
    std::string_view value =
        statement.substr(statement.find_first_of(form.back() == '=' ? "=" : " \t") + 1);
    for (std::size_t at = 0; at <= value.size();) {
      const std::size_t end = std::min(value.find(';', at), value.size());
      std::string_view folder = value.substr(at, end - at);
      folder.remove_prefix(SkipBlanks(folder));
      if (!folder.empty()) folders.emplace_back(folder);
      at = end + 1;
    }
    break;
  }
  return folders;
}

/// The places where the system looks for the file `name` that the loading statement `key` names,
/// in the order it looks. A name with a drive or a folder is where it says (a folder from the
/// root without a drive: on the boot drive). A bare name: a base device driver in the boot
/// drive's root folder, then in \OS2\BOOT and \OS2; a program that LH or LOADHIGH loads in the
/// current folder at start-up, the boot drive's root, then in each folder of `searchPath`, with
/// .COM, .EXE and .BAT in that order when the name has no extension; any other file in the boot
/// drive's root folder.
std::vector<std::string> Candidates(std::string_view key, const std::string& name, char bootDrive,
                                    std::span<const std::string> searchPath) {
  const std::string root = std::string(1, bootDrive) + ":\\";
  if (HasDriveLetter(name)) return {name};
  if (name.find('\\') != std::string::npos || name.find('/') != std::string::npos)
    return {name.front() == '\\' || name.front() == '/' ? root.substr(0, 2) + name : root + name};
  if (key == "BASEDEV=") return {root + name, root + "OS2\\BOOT\\" + name, root + "OS2\\" + name};
  if (key != "LOADHIGH " && key != "LH ") return {root + name};
  std::vector<std::string> folders = {root};
  for (const std::string& folder : searchPath)
    folders.push_back(folder.ends_with('\\') ? folder : folder + "\\");
  const bool bare = name.find('.') == std::string::npos;
  std::vector<std::string> candidates;
  for (const std::string& folder : folders)
    if (bare)
      for (std::string_view extension : {".COM", ".EXE", ".BAT"})
        candidates.push_back(folder + name + std::string(extension));
    else
      candidates.push_back(folder + name);
  return candidates;
}

/// What the list shows of one line beside its text.
struct LineState {
  bool known = false;  ///< worked out since the lines last changed
  ItemCheck check = ItemCheck::kNone;
  bool readOnly = false;
  bool dimmed = false;
  Note note = Note::kNone;
};

/// One line as the page holds it: where its bytes stand, in the file as Read found it or, for a
/// line the page switched, in the page's own text. Twelve bytes, as the file's lines are.
struct PageLine {
  std::uint32_t at = 0;
  std::uint32_t size = 0;
  LineEnd end = LineEnd::kNone;
  bool own = false;  ///< in the page's own text
};

/// The bytes of a file as Read found them. The page keeps the places of the lines only, and reads
/// a line's bytes again, a block at a time, from the file it read, through the descriptor it
/// holds: a file of many lines costs the places of its lines, not its text. A staged version,
/// which lives only as long as its step, is held whole.
class ReadText {
 public:
  ReadText() = default;
  ReadText(const ReadText&) = delete;
  ReadText& operator=(const ReadText&) = delete;
  ~ReadText() { Close(); }

  /// Reads the file at the program path `file`, the place of each line into `lines`; false when
  /// its drive is not mapped, it cannot be read or it is too large to hold.
  bool Read(const std::string& file, std::vector<PageLine>& lines) {
    Close();
    lines.clear();
    const auto host = Drives().Resolve(file);
    if (!host) return false;
    if (Changes().StagedVersion(*host)) {
      std::optional<FileLines> read = ReadFileLines(file);
      if (!read) return false;
      block_ = std::move(read->bytes);
      lines.reserve(read->lines.size());
      for (const TextLine& line : read->lines) lines.push_back({line.at, line.size, line.end});
      return true;
    }
    if (Files().OpenRead(*host, &fd_) != 0) {
      fd_ = -1;
      return false;
    }
    LineReader reader;
    reader.Attach(fd_);
    bool read = Files().StatOpen(fd_, &status_) == 0;
    lines.reserve(status_.size / kLineSizeGuess);
    std::uint64_t at = 0;
    for (std::string_view head; read && reader.NextHead(head);) {
      read = reader.SkipRestOfLine();
      const std::uint64_t next = reader.Position();
      const LineEnd end = !reader.ended()                ? LineEnd::kNone
                          : reader.lineEnd().size() == 2 ? LineEnd::kCRLF
                                                         : LineEnd::kLF;
      const std::uint64_t size = next - at - LineEndBytes(end).size();
      lines.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(size), end});
      at = next;
      read = read && next <= UINT32_MAX;
    }
    if (!read || reader.error() != 0) {
      Close();
      lines.clear();
      return false;
    }
    return true;
  }
  /// Lets the file go.
  void Close() {
    if (fd_ >= 0) Files().Close(fd_);
    fd_ = -1;
    block_.clear();
    block_.shrink_to_fit();
    blockAt_ = 0;
  }
  /// The `size` bytes from `at` on, valid until the next call.
  std::string_view Bytes(std::uint32_t at, std::uint32_t size) {
    if (fd_ >= 0 && (at < blockAt_ || at + std::uint64_t{size} > blockAt_ + block_.size())) {
      block_.resize(std::max<std::size_t>(size, kFileBlockSize));
      std::size_t got = 0;
      for (std::size_t more = 1; got < block_.size() && more > 0; got += more)
        if (Files().ReadAt(fd_, at + got, block_.data() + got, block_.size() - got, &more) != 0)
          more = 0;
      block_.resize(got);
      blockAt_ = at;
    }
    return std::string_view(block_).substr(std::min<std::size_t>(at - blockAt_, block_.size()),
                                           size);
  }
  /// Whether the file holds what Read found there: no program wrote into it since (a program
  /// that replaced it left the file read as it was). The bytes are read anew from then on.
  bool Unchanged() {
    if (fd_ < 0) return true;
    block_.clear();
    FileStatus now;
    return Files().StatOpen(fd_, &now) == 0 && now.size == status_.size &&
           now.modified == status_.modified;
  }

 private:
  /// About the length of a line with its line end, by which the places of a file's lines are
  /// reserved before it is read.
  static constexpr std::uint64_t kLineSizeGuess = 24;

  int fd_ = -1;
  FileStatus status_;
  std::string block_;  ///< the bytes of the file from blockAt_ on, or all of them
  std::uint64_t blockAt_ = 0;
};

/// One file as the page shows it: its lines as Load read them and as the user left them. The
/// check list that shows the file owns it and asks it for the lines it shows.
class PageFile : public CheckListItems {
 public:
  explicit PageFile(bool config) : config_(config) {}

  const std::string& Path() const { return config_ ? ConfigSysPath : AutoexecPath; }
  bool config() const { return config_; }
  /// Whether the file was read since Load; false also for a file that could not be read.
  bool read() const { return read_; }
  std::size_t size() const { return Lines().size(); }
  /// The text of the line at `index`, valid until the next text the page asks for.
  std::string_view TextOf(std::size_t index) { return Text(Lines()[index]); }

  /// Reads the file as it is now; a file that cannot be read shows no lines.
  void Read() {
    Restore();
    read_ = text_.Read(Path(), loaded_);
    std::uint32_t drive = 0;
    bootDrive_ = DosQuerySysInfo(QSV_BOOT_DRIVE, drive) == 0 && drive >= 1 && drive <= 26
                     ? static_cast<char>('A' + drive - 1)
                     : 'C';
  }
  /// Drops the lines until the next Read.
  void Unload() {
    read_ = false;
    text_.Close();
    loaded_ = {};
    Restore();
  }
  /// Undo: the lines as Read found them.
  void Restore() {
    edited_ = false;
    lines_ = {};
    ownText_ = {};
    Forget();
  }

  /// The line another page edits that stands at `index` of the file as loaded: it is never
  /// switched or moved here.
  bool IsBound(std::size_t index) {
    return index < loaded_.size() && !EditedOn(Text(loaded_[index]), config_).empty();
  }
  /// Whether the line at `index` is the line Load found there, byte for byte.
  bool AsLoaded(std::size_t index) { return SameLine(Lines()[index], loaded_[index]); }

  /// Replaces the text of the line at `index`, keeping its line end; ShowFile shows it.
  void SetText(std::size_t index, const std::string& text) {
    PageLine& line = Edit()[index];
    line = {static_cast<std::uint32_t>(ownText_.size()), static_cast<std::uint32_t>(text.size()),
            line.end, true};
    ownText_ += text;
  }
  /// Swaps two lines; ShowFile shows them. Only the last line may be without a line end: a line
  /// moved away from the end takes the line end of the line that comes last in its place, so that
  /// no two lines run into one.
  void Swap(std::size_t from, std::size_t to) {
    std::vector<PageLine>& lines = Edit();
    std::swap(lines[from], lines[to]);
    const std::size_t last = lines.size() - 1;
    for (std::size_t at : {from, to})
      if (at != last && lines[at].end == LineEnd::kNone) std::swap(lines[at].end, lines[last].end);
  }

  /// What the list shows of the line at `index`, worked out the first time it is asked for.
  const LineState& StateOf(std::size_t index) {
    // Kept only for a list that a front end shows: a run that never asks pays nothing for it.
    if (states_.empty()) states_.resize(size());
    LineState& state = states_[index];
    if (!state.known) state = Analyse(index);
    return state;
  }
  /// The first place the system would look for the file of the line at `index`, which the
  /// question about a line marked missing names.
  std::string MissingFile(std::size_t index) {
    const std::string text(TextOf(index));
    const std::string_view body = ViewOf(text, config_).body;
    const std::optional<std::vector<std::string>> candidates = LoadedFile(index, body);
    return candidates && !candidates->empty() ? candidates->front() : std::string(body);
  }
  /// Whether the file holds what Read found there, which the lines the page did not change are
  /// read from.
  bool Unchanged() { return text_.Unchanged(); }
  /// Forgets what the lines show and which files exist, to be worked out anew.
  void Forget() {
    states_.clear();
    duplicates_.reset();
    pathLines_.reset();
    exists_.clear();
  }

  /// The lines to write: the page's, in place of the lines that it edits of the file as the
  /// pages before it left it (`current`), which stand where Load found them among the lines of
  /// the other pages; nothing when the file changed otherwise.
  std::optional<std::string> Merged(const FileLines& current) {
    std::string merged;
    const auto add = [&](std::string_view text, LineEnd end) {
      merged += text;
      merged += LineEndBytes(end);
    };
    const auto loadedAt = [&](const TextLine& line, std::size_t index) {
      const PageLine& loaded = loaded_[index];
      return line.end == loaded.end && current.Text(line) == Text(loaded);
    };
    bool asLoaded = current.lines.size() == loaded_.size();
    for (std::size_t i = 0; asLoaded && i < loaded_.size(); ++i)
      asLoaded = loadedAt(current.lines[i], i);
    if (asLoaded) {
      for (const PageLine& line : Lines()) add(Text(line), line.end);
      return merged;
    }
    std::vector<std::size_t> slots;
    for (std::size_t i = 0; i < loaded_.size(); ++i)
      if (!IsBound(i)) slots.push_back(i);
    std::size_t next = 0;
    for (const TextLine& line : current.lines) {
      if (!EditedOn(current.Text(line), config_).empty()) {
        add(current.Text(line), line.end);
        continue;
      }
      if (next == slots.size() || !loadedAt(line, slots[next])) return std::nullopt;
      const PageLine& ours = Lines()[slots[next++]];
      add(Text(ours), ours.end);
    }
    if (next != slots.size()) return std::nullopt;
    return merged;
  }

  int Count() override { return static_cast<int>(size()); }
  std::string Text(int index) override {
    return std::string(TextOf(static_cast<std::size_t>(index)));
  }
  ListItemState State(int index) override {
    const LineState& state = StateOf(static_cast<std::size_t>(index));
    return {state.check, state.readOnly, state.dimmed, std::string(NoteText(state.note))};
  }
  bool Edited() override {
    if (!edited_) return false;
    for (std::size_t i = 0; i < lines_.size(); ++i)
      if (!SameLine(lines_[i], loaded_[i])) return true;
    return false;
  }

 private:
  const std::vector<PageLine>& Lines() const { return edited_ ? lines_ : loaded_; }
  /// The lines to change: the first change makes them a copy of the lines as loaded.
  std::vector<PageLine>& Edit() {
    if (!edited_) lines_ = loaded_;
    edited_ = true;
    return lines_;
  }
  std::string_view Text(const PageLine& line) {
    return line.own ? std::string_view(ownText_).substr(line.at, line.size)
                    : text_.Bytes(line.at, line.size);
  }
  bool SameLine(const PageLine& a, const PageLine& b) {
    // A line the user left as it was stands where it stood.
    if (a.own == b.own && a.at == b.at && a.size == b.size && a.end == b.end) return true;
    if (a.size != b.size || a.end != b.end) return false;
    const std::string text(Text(a));
    return text == Text(b);
  }

  LineState Analyse(std::size_t index) {
    const std::string text(TextOf(index));
    const LineView view = ViewOf(text, config_);
    if (!view.statement) return {true, ItemCheck::kNone, false, true, Note::kNone};
    LineState state{true, view.on ? ItemCheck::kOn : ItemCheck::kOff, IsBound(index), false,
                    FileMark(index, view.body)};
    if (config_ && view.on && Duplicates()[index]) state.note = Note::kDuplicate;
    return state;
  }

  /// The loading statement of `body`, the line at `index`, and the places where the system looks
  /// for the file it names; nothing when it loads none.
  std::optional<std::vector<std::string>> LoadedFile(std::size_t index, std::string_view body) {
    const auto find =
        [&](std::span<const std::string_view> keys) -> std::optional<std::vector<std::string>> {
      for (std::string_view key : keys)
        if (Holds(body, key)) {
          const std::size_t at = body.find_first_of(key.back() == '=' ? "=" : " \t");
          const std::string name = NamedFile(body.substr(at + 1));
          if (name.empty()) return std::nullopt;
          return Candidates(key, name, bootDrive_,
                            key.back() == '=' ? std::vector<std::string>() : SearchPathAt(index));
        }
      return std::nullopt;
    };
    if (config_)
      if (auto candidates = find(kConfigLoaders)) return candidates;
    return find(kProgramLoaders);
  }

  /// The mark of the line at `index`, a statement that may load a file: missing, cannot-check,
  /// or none when it loads none or the file is found.
  Note FileMark(std::size_t index, std::string_view body) {
    const std::optional<std::vector<std::string>> candidates = LoadedFile(index, body);
    if (!candidates) return Note::kNone;
    for (const std::string& candidate : *candidates) {
      if (!Drives().IsMapped(candidate.front())) return Note::kCannotCheck;
      // A long file names the same few files many times: each is looked for once.
      auto [known, added] = exists_.try_emplace(candidate, false);
      if (added) known->second = FileExists(candidate);
      if (known->second) return Note::kNone;
    }
    return Note::kMissing;
  }

  /// The folders that the search path holds where the line at `index` runs: those of the last
  /// PATH statement switched on before it, none before the first.
  std::vector<std::string> SearchPathAt(std::size_t index) {
    if (!pathLines_) {
      pathLines_.emplace();
      for (std::size_t i = 0; i < size(); ++i) {
        const LineView view = ViewOf(TextOf(i), config_);
        if (view.on && std::any_of(std::begin(kPathForms), std::end(kPathForms),
                                   [&](std::string_view form) { return Holds(view.body, form); }))
          pathLines_->push_back(i);
      }
    }
    auto after = std::lower_bound(pathLines_->begin(), pathLines_->end(), index);
    if (after == pathLines_->begin()) return {};
    return PathFolders(ViewOf(TextOf(*std::prev(after)), config_).body);
  }

  /// Which lines of CONFIG.SYS hold a statement taken once that a later line of the same
  /// configuration overrides. A configuration is a block (from a heading such as [MENU2] to the
  /// next) together with the common lines: those before the first heading and those of every
  /// [COMMON] block, which the system carries out whichever block it starts. The system reads
  /// the lines in order, and the last of a statement counts.
  const std::vector<bool>& Duplicates() {
    if (duplicates_) return *duplicates_;
    duplicates_.emplace(size(), false);
    std::vector<bool>& marked = *duplicates_;
    constexpr int kCommon = 0;
    std::map<std::string, int, std::less<>> blocks = {{"COMMON", kCommon}};
    int block = kCommon;
    // The last line of each statement taken once in each block: (block, statement) to line.
    std::map<std::pair<int, std::size_t>, std::size_t> last;
    for (std::size_t i = 0; i < size(); ++i) {
      const std::string_view text = TextOf(i);
      const std::size_t start = SkipBlanks(text);
      if (start < text.size() && text[start] == '[') {
        const std::size_t end = text.find(']', start);
        const std::string name = ToUpperAscii(text.substr(
            start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
        block = blocks.try_emplace(name, static_cast<int>(blocks.size())).first->second;
        continue;
      }
      const LineView view = ViewOf(text, config_);
      if (!view.on) continue;
      const auto key = std::find_if(std::begin(kOnceStatements), std::end(kOnceStatements),
                                    [&](std::string_view once) { return Holds(view.body, once); });
      if (key == std::end(kOnceStatements)) continue;
      const auto statement = static_cast<std::size_t>(key - std::begin(kOnceStatements));
      for (auto known = last.begin(); known != last.end();) {
        // A common line overrides the statement in every block; a line of a block, the same
        // block's and the common one before it.
        const bool overridden =
            known->first.second == statement &&
            (block == kCommon || known->first.first == kCommon || known->first.first == block);
        if (overridden) marked[known->second] = true;
        known = overridden && block == kCommon ? last.erase(known) : std::next(known);
      }
      last[{block, statement}] = i;
    }
    return marked;
  }

  bool config_;
  bool read_ = false;
  ReadText text_;                 ///< the file as Read found it
  std::vector<PageLine> loaded_;  ///< the lines as Read found them
  bool edited_ = false;           ///< whether lines_ holds the lines
  std::vector<PageLine> lines_;   ///< the lines as the user left them, once the user changed one
  std::string ownText_;           ///< the texts of the lines the page switched
  char bootDrive_ = 'C';
  std::vector<LineState> states_;
  std::optional<std::vector<bool>> duplicates_;
  std::optional<std::vector<std::size_t>> pathLines_;  ///< the PATH statements switched on
  std::unordered_map<std::string, bool> exists_;       ///< whether each file looked for exists
};

struct StatementsState : WindowData {
  std::array<PageFile*, 2> files = {};  ///< CONFIG.SYS and AUTOEXEC.BAT, owned by their lists
  int selectedList = kConfigList;       ///< the list whose selection Move up and Move down move
  bool read = false;                    ///< the files were read since Load
};

StatementsState& State(HWND page) {
  return StateOf<StatementsState>(page);
}

constexpr std::array<int, 2> kLists = {kConfigList, kAutoexecList};

PageFile& FileOfList(HWND page, int list) {
  return *State(page).files[list == kConfigList ? 0 : 1];
}

/// The lines of `file` changed: its list shows them anew.
void ShowFile(HWND page, PageFile& file) {
  file.Forget();
  WinInvalidateCheckList(WinWindowFromID(page, file.config() ? kConfigList : kAutoexecList));
}

/// The nearest line from `index` in `step` direction that this page edits, if any.
std::optional<std::size_t> MoveTarget(PageFile& file, std::size_t index, int step) {
  for (std::size_t at = index; step < 0 ? at > 0 : at + 1 < file.size();) {
    at = step < 0 ? at - 1 : at + 1;
    if (!file.IsBound(at)) return at;
  }
  return std::nullopt;
}

/// Shows the selected line's page, and enables Move up and Move down where it can go.
void ShowSelection(HWND page) {
  PageFile& file = FileOfList(page, State(page).selectedList);
  const int selected = WinQueryLboxSelectedItem(WinWindowFromID(page, State(page).selectedList));
  const bool any = selected >= 0 && static_cast<std::size_t>(selected) < file.size();
  const auto index = static_cast<std::size_t>(std::max(selected, 0));
  const bool bound = any && file.IsBound(index);
  const std::string_view editedOn = bound ? EditedOn(file.TextOf(index), file.config()) : "";
  WinSetDlgItemText(page, kEditedOnText,
                    bound ? "Edited on the " + std::string(editedOn) + " page." : "");
  WinEnableControl(page, kMoveUpButton, any && !bound && MoveTarget(file, index, -1));
  WinEnableControl(page, kMoveDownButton, any && !bound && MoveTarget(file, index, 1));
}

bool OnTop(HWND page) {
  return BookQueryPageWindow(page->parent, BookQueryTopPage(page->parent)) == page;
}

/// Reads both files; the lists show them from their first lines.
void ReadFiles(HWND page) {
  State(page).read = true;
  for (PageFile* file : State(page).files) {
    file->Read();
    ShowFile(page, *file);
  }
  ShowSelection(page);
}

/// Load: the lines of the files as they are now, read when the page is on top, else when it
/// next comes to the top (WM_SHOW).
MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  StatementsState& state = State(page);
  for (std::size_t i = 0; i < kLists.size(); ++i)
    if (state.files[i] == nullptr) {
      auto file = std::make_unique<PageFile>(kLists[i] == kConfigList);
      state.files[i] = file.get();
      WinSetCheckListItems(WinWindowFromID(page, kLists[i]), std::move(file));
    }
  state.read = false;
  for (PageFile* file : state.files) {
    file->Unload();
    ShowFile(page, *file);
  }
  if (OnTop(page)) ReadFiles(page);
  ShowSelection(page);
  WinEnableControl(page, kUndoButton, false);
  return 0;
}

/// The page comes to the top: the files are read the first time since Load.
MRESULT Shown(HWND page, unsigned, MPARAM, MPARAM) {
  if (!State(page).read) ReadFiles(page);
  return 0;
}

/// `text` switched on or off: off puts the remark word before its own bytes; on takes the
/// leading remark word, in any case, and the one blank or tab after it away.
std::string Switched(std::string_view text, bool on) {
  if (!on) return std::string(kRemark) + std::string(text);
  const std::size_t start = SkipBlanks(text);
  return std::string(text.substr(0, start)) + std::string(text.substr(start + kRemark.size()));
}

void Changed(HWND page, PageFile& file) {
  ShowFile(page, file);
  ShowSelection(page);
  WinEnableControl(page, kUndoButton, true);
}

MRESULT Control(HWND page, unsigned, MPARAM mp1, MPARAM mp2) {
  const int list = SHORT1FROMMP(mp1);
  if (list != kConfigList && list != kAutoexecList) return 0;
  State(page).selectedList = list;
  PageFile& file = FileOfList(page, list);
  const auto index = static_cast<std::size_t>(mp2);
  const int notification = SHORT2FROMMP(mp1);
  if ((notification == LN_CHECKED || notification == LN_UNCHECKED) && index < file.size()) {
    const bool on = notification == LN_CHECKED;
    if (ViewOf(file.TextOf(index), file.config()).on != on)
      file.SetText(index, Switched(file.TextOf(index), on));
    Changed(page, file);
  } else if (notification == LN_SELECT) {
    ShowSelection(page);
  }
  return 0;
}

/// Move up and Move down: the selected line swaps places with the nearest line this page edits.
void Move(HWND page, int step) {
  PageFile& file = FileOfList(page, State(page).selectedList);
  HWND list = WinWindowFromID(page, State(page).selectedList);
  const int selected = WinQueryLboxSelectedItem(list);
  if (selected < 0 || file.IsBound(static_cast<std::size_t>(selected))) return;
  const std::optional<std::size_t> target =
      MoveTarget(file, static_cast<std::size_t>(selected), step);
  if (!target) return;
  file.Swap(static_cast<std::size_t>(selected), *target);
  WinSelectLboxItem(list, static_cast<int>(*target));
  Changed(page, file);
}

MRESULT MoveUp(HWND page, unsigned, MPARAM, MPARAM) {
  Move(page, -1);
  return 0;
}

MRESULT MoveDown(HWND page, unsigned, MPARAM, MPARAM) {
  Move(page, 1);
  return 0;
}

/// Asks before a Save switches on or moves a line marked missing; false when the user says No.
/// Lines the user did not touch are never asked about.
bool MayWrite(HWND page, PageFile& file) {
  // What exists is looked at as the Save finds it.
  file.Forget();
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file.AsLoaded(i)) continue;
    const LineState& state = file.StateOf(i);
    if (state.note != Note::kMissing || state.check != ItemCheck::kOn) continue;
    const std::string path = file.MissingFile(i);
    if (!AskQuestion(page, "Save",
                     path + " does not exist on drive " + path.substr(0, 2) +
                         ". The system may stop at start-up. Save anyway?",
                     DefaultAnswer::No))
      return false;
  }
  return true;
}

MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  MRESULT declined = 0;
  for (PageFile* file : State(page).files) {
    if (!file->read() || !file->Edited()) continue;
    const bool unchanged = file->Unchanged();
    if (unchanged && !MayWrite(page, *file)) {
      declined = 1;
      continue;
    }
    const std::optional<FileLines> current = unchanged ? ReadFileLines(file->Path()) : std::nullopt;
    const std::optional<std::string> merged = current ? file->Merged(*current) : std::nullopt;
    if (!merged)
      ShowError(page, "The lines of " + file->Path() +
                          " changed since they were loaded. Nothing of this page was written.");
    else if (WriteFileLines(file->Path(), *merged))
      ShowError(page, "Unable to write " + file->Path() + ".");
  }
  return declined;
}

/// The page's optimize action: the lines marked missing are switched off.
MRESULT Optimize(HWND page, unsigned, MPARAM, MPARAM) {
  bool changed = false;
  for (PageFile* file : State(page).files) {
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < file->size(); ++i) {
      const LineState& state = file->StateOf(i);
      if (state.note == Note::kMissing && state.check == ItemCheck::kOn && !state.readOnly)
        missing.push_back(i);
    }
    for (std::size_t i : missing) file->SetText(i, Switched(file->TextOf(i), false));
    if (missing.empty()) continue;
    changed = true;
    ShowFile(page, *file);
  }
  if (changed) {
    ShowSelection(page);
    WinEnableControl(page, kUndoButton, true);
  }
  return 0;
}

/// Undo: the lines as Load showed them.
MRESULT Undo(HWND page, unsigned, MPARAM, MPARAM) {
  for (PageFile* file : State(page).files) {
    file->Restore();
    ShowFile(page, *file);
  }
  ShowSelection(page);
  WinEnableControl(page, kUndoButton, false);
  return 0;
}

constexpr CommandEntry kCommands[] = {
    {DID_OK, KeepPage},           {DID_CANCEL, KeepPage}, {kSaveCommand, Save},
    {kOptimizeCommand, Optimize}, {kUndoButton, Undo},    {kMoveUpButton, MoveUp},
    {kMoveDownButton, MoveDown},
};

}  // namespace

MRESULT wpStatementsPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  if (message == WM_SHOW) return LoadInOneView<Shown>(window, message, mp1, mp2);
  return DispatchMessage(kPageMessages<Load, kCommands, Control>, window, message, mp1, mp2);
}

}  // namespace mw
