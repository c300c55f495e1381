// The Statements page shows each start-up file line by line in a check list. A statement is
// switched off by putting "REM " before its own bytes and on by taking that word and the one
// blank after it away again; moving a line swaps it with the nearest line that this page edits.
// Lines that another page edits show read-only, so that the two pages never write one line. Save
// writes a file only when its lines changed, after the other pages wrote theirs.
#include "pages/statements/statements_page.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/entries.h"
#include "engine/file_lines.h"
#include "framework/messages.h"
#include "framework/pageframework.h"
#include "framework/settings.h"
#include "os/drivemap.h"
#include "os/paths.h"
#include "os/system.h"
#include "pages/statements/ids.h"
#include "resources/ids.h"
#include "windows/input.h"

namespace mw {
namespace {

using namespace ids::statements;

constexpr std::string_view kRemark = "REM ";
constexpr std::string_view kMissing = "missing";
constexpr std::string_view kDuplicate = "duplicate";
constexpr std::string_view kCannotCheck = "cannot-check";

/// One file as the page shows it: its lines as Load read them and as the user left them.
struct PageFile {
  int list;
  bool config;
  bool read = false;
  std::vector<FileLine> loaded;
  std::vector<FileLine> lines;
};

struct StatementsState : WindowData {
  std::array<PageFile, 2> files = {PageFile{kConfigList, true, false, {}, {}},
                                   PageFile{kAutoexecList, false, false, {}, {}}};
  int selectedList = kConfigList;  ///< the list whose selection Move up and Move down move
};

StatementsState& State(HWND page) {
  return StateOf<StatementsState>(page);
}

PageFile& FileOfList(HWND page, int list) {
  return State(page).files[list == kConfigList ? 0 : 1];
}

const std::string& PathOf(const PageFile& file) {
  return file.config ? ConfigSysPath : AutoexecPath;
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

/// A line that another page binds to a control, and that page's tab.
struct BoundStatement {
  bool config;
  std::string_view key;
  std::string_view word;  ///< a word the line holds in upper case too; empty: any line of the key
  std::string_view page;
};

constexpr BoundStatement kBoundStatements[] = {
    {true, "BUFFERS=", "", "System"},
    {true, "PROTECTONLY=", "", "System"},
    {true, "PRIORITY_DISK_IO=", "", "System"},
    {true, "SET KEYS=", "", "System"},
    {true, "SET DELDIR=", "", "System"},
    {true, "REM SET DELDIR=", "", "System"},
    {true, "SET PROMPT=", "", "System"},
    {true, "SET RUNWORKPLACE=", "", "Shell"},
    {true, "SET COMSPEC=", "", "Shell"},
    {true, "SET AUTOSTART=", "", "Startup"},
    {true, "SET RESTARTOBJECTS=", "", "Startup"},
    {true, "MAXWAIT=", "", "Task Settings"},
    {true, "TIMESLICE=", "", "Task Settings"},
    {true, "THREADS=", "", "Task Settings"},
    {true, "PRIORITY=", "", "Task Settings"},
    {true, "LIBPATH=", "", "Paths"},
    {true, "SET PATH=", "", "Paths"},
    {true, "SET DPATH=", "", "Paths"},
    {true, "SWAPPATH=", "", "SwapFile"},
    {true, "DISKCACHE=", "", "FAT Cache"},
    {true, "IFS=", "HPFS", "HPFS Cache"},
    {true, "RUN=", "CACHE.EXE", "HPFS Cache"},
    {true, "BREAK=", "", "DOS Settings"},
    {true, "DOS=", "", "DOS Settings"},
    {true, "FILES=", "", "DOS Settings"},
    {true, "RMSIZE=", "", "DOS Settings"},
    {false, "PATH ", "", "DOS Settings"},
    {false, "PATH=", "", "DOS Settings"},
    {false, "SET PATH=", "", "DOS Settings"},
    {false, "PROMPT", "", "DOS Settings"},
    {false, "SET PROMPT=", "", "DOS Settings"},
    {false, "SET DELDIR=", "", "DOS Settings"},
    {false, "REM SET DELDIR=", "", "DOS Settings"},
    {false, "DOSKEY", "", "DOS Settings"},
    {false, "LOADHIGH DOSKEY", "", "DOS Settings"},
};

/// The tab of the page that edits the line, or empty when no other page does.
std::string_view EditedOn(std::string_view text, bool config) {
  for (const BoundStatement& bound : kBoundStatements)
    if (bound.config == config && Holds(text, bound.key) &&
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

/// What a mark needs to know beyond the line: the boot drive and the program search path.
struct MarkContext {
  char bootDrive = 'C';
  std::vector<std::string> searchPath;  ///< the folders of AUTOEXEC.BAT's PATH
  /// Whether each file looked for exists, asked once: a long file names the same few many times.
  std::unordered_map<std::string, bool> exists;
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

/// The places where the system looks for a file that a loading statement names.
std::vector<std::string> Candidates(std::string_view key, const std::string& name,
                                    const MarkContext& context) {
  const std::string root = std::string(1, context.bootDrive) + ":\\";
  if (HasDriveLetter(name)) return {name};
  if (name.find('\\') != std::string::npos || name.find('/') != std::string::npos)
    return {name.front() == '\\' || name.front() == '/' ? root.substr(0, 2) + name : root + name};
  if (key == "BASEDEV=") return {root + name, root + "OS2\\BOOT\\" + name, root + "OS2\\" + name};
  if (key != "LOADHIGH " && key != "LH ") return {root + name};
  std::vector<std::string> folders = {root};
  for (const std::string& folder : context.searchPath)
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

/// The loading statement of `body` and the candidates of the file it names; nothing when it loads
/// none.
std::optional<std::vector<std::string>> LoadedFile(std::string_view body, bool config,
                                                   const MarkContext& context) {
  const auto find =
      [&](std::span<const std::string_view> keys) -> std::optional<std::vector<std::string>> {
    for (std::string_view key : keys)
      if (Holds(body, key)) {
        const std::size_t at = body.find_first_of(key.back() == '=' ? "=" : " \t");
        const std::string name = NamedFile(body.substr(at + 1));
        if (name.empty()) return std::nullopt;
        return Candidates(key, name, context);
      }
    return std::nullopt;
  };
  if (config)
    if (auto candidates = find(kConfigLoaders)) return candidates;
  return find(kProgramLoaders);
}

/// The mark of a statement that loads a file: missing, cannot-check, or none when it is found.
std::string_view FileMark(std::string_view body, bool config, MarkContext& context) {
  const std::optional<std::vector<std::string>> candidates = LoadedFile(body, config, context);
  if (!candidates) return {};
  for (const std::string& candidate : *candidates) {
    if (!Drives().IsMapped(candidate.front())) return kCannotCheck;
    auto [known, added] = context.exists.try_emplace(candidate, false);
    if (added) known->second = FileExists(candidate);
    if (known->second) return {};
  }
  return kMissing;
}

/// The search path that AUTOEXEC.BAT sets: the folders of its first PATH statement.
std::vector<std::string> SearchPath(const PageFile& autoexec) {
  constexpr std::string_view kForms[] = {"SET PATH=", "PATH=", "PATH "};
  for (const FileLine& line : autoexec.lines)
    for (std::string_view form : kForms)
      if (Holds(line.text, form)) {
        std::string value =
            line.text.substr(line.text.find_first_of(form.back() == '=' ? "=" : " \t") + 1);
        std::vector<std::string> folders;
        for (std::size_t at = 0; at <= value.size();) {
          std::size_t end = std::min(value.find(';', at), value.size());
          std::string folder = value.substr(at, end - at);
          folder.erase(0, SkipBlanks(folder));
          if (!folder.empty()) folders.push_back(folder);
          at = end + 1;
        }
        return folders;
      }
  return {};
}

MarkContext ContextOf(HWND page) {
  MarkContext context;
  std::uint32_t drive = 0;
  if (DosQuerySysInfo(QSV_BOOT_DRIVE, drive) == 0 && drive >= 1 && drive <= 26)
    context.bootDrive = static_cast<char>('A' + drive - 1);
  context.searchPath = SearchPath(State(page).files[1]);
  return context;
}

/// What the list shows of each line of `file`.
std::vector<ListItemState> ItemStates(const PageFile& file, MarkContext& context) {
  std::vector<ListItemState> states(file.lines.size());
  std::vector<std::pair<std::string_view, std::size_t>> taken;  ///< a once-statement's last line
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    const LineView view = ViewOf(file.lines[i].text, file.config);
    ListItemState& state = states[i];
    if (!view.statement) {
      state.dimmed = true;
      // A configuration block begins: each block takes its statements once.
      if (file.config && view.body.empty() &&
          file.lines[i].text.substr(SkipBlanks(file.lines[i].text)).starts_with('['))
        taken.clear();
      continue;
    }
    state.check = view.on ? ItemCheck::kOn : ItemCheck::kOff;
    state.readOnly =
        !EditedOn(file.loaded.size() > i ? file.loaded[i].text : file.lines[i].text, file.config)
             .empty();
    state.note = FileMark(view.body, file.config, context);
    if (!file.config || !view.on) continue;
    for (std::string_view key : kOnceStatements) {
      if (!Holds(view.body, key)) continue;
      auto before = std::find_if(taken.begin(), taken.end(),
                                 [&](const auto& entry) { return entry.first == key; });
      // The last of them counts: the one before it is marked.
      if (before == taken.end()) {
        taken.emplace_back(key, i);
      } else {
        states[before->second].note = kDuplicate;
        before->second = i;
      }
    }
  }
  return states;
}

void ShowFile(HWND page, const PageFile& file, MarkContext& context) {
  std::vector<std::string> texts;
  texts.reserve(file.lines.size());
  for (const FileLine& line : file.lines) texts.push_back(line.text);
  WinSetCheckListItems(WinWindowFromID(page, file.list), std::move(texts),
                       ItemStates(file, context));
}

void ShowFiles(HWND page) {
  MarkContext context = ContextOf(page);
  for (const PageFile& file : State(page).files) ShowFile(page, file, context);
}

/// The line another page edits that stands at `index` of the file as loaded: it is never
/// switched or moved here.
bool IsBound(const PageFile& file, std::size_t index) {
  return index < file.loaded.size() && !EditedOn(file.loaded[index].text, file.config).empty();
}

/// The nearest line from `index` in `step` direction that this page edits, if any.
std::optional<std::size_t> MoveTarget(const PageFile& file, std::size_t index, int step) {
  for (std::size_t at = index; step < 0 ? at > 0 : at + 1 < file.lines.size();) {
    at = step < 0 ? at - 1 : at + 1;
    if (!IsBound(file, at)) return at;
  }
  return std::nullopt;
}

/// Shows the selected line's page, and enables Move up and Move down where it can go.
void ShowSelection(HWND page) {
  const PageFile& file = FileOfList(page, State(page).selectedList);
  const int selected = WinQueryLboxSelectedItem(WinWindowFromID(page, file.list));
  const bool any = selected >= 0 && static_cast<std::size_t>(selected) < file.lines.size();
  const auto index = static_cast<std::size_t>(std::max(selected, 0));
  const std::string_view editedOn = any ? EditedOn(file.lines[index].text, file.config) : "";
  const bool bound = any && IsBound(file, index);
  WinSetDlgItemText(page, kEditedOnText,
                    bound ? "Edited on the " + std::string(editedOn) + " page." : "");
  WinEnableControl(page, kMoveUpButton, any && !bound && MoveTarget(file, index, -1));
  WinEnableControl(page, kMoveDownButton, any && !bound && MoveTarget(file, index, 1));
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  for (PageFile& file : State(page).files) {
    std::optional<std::vector<FileLine>> lines = ReadFileLines(PathOf(file));
    file.read = lines.has_value();
    file.loaded = lines ? std::move(*lines) : std::vector<FileLine>();
    file.lines = file.loaded;
  }
  ShowFiles(page);
  ShowSelection(page);
  WinEnableControl(page, kUndoButton, false);
  return 0;
}

/// `text` switched on or off: off puts the remark word before its own bytes; on takes the
/// leading remark word, in any case, and the one blank or tab after it away.
std::string Switched(const std::string& text, bool on) {
  if (!on) return std::string(kRemark) + text;
  const std::size_t start = SkipBlanks(text);
  return text.substr(0, start) + text.substr(start + kRemark.size());
}

void Changed(HWND page) {
  ShowFiles(page);
  ShowSelection(page);
  WinEnableControl(page, kUndoButton, true);
}

MRESULT Control(HWND page, unsigned, MPARAM mp1, MPARAM mp2) {
  const int list = SHORT1FROMMP(mp1);
  if (list != kConfigList && list != kAutoexecList) return 0;
  State(page).selectedList = list;
  PageFile& file = FileOfList(page, list);
  const auto index = static_cast<std::size_t>(mp2);
  if (SHORT2FROMMP(mp1) == LN_CHECKED && index < file.lines.size()) {
    const bool on =
        WinQueryCheckListItem(WinWindowFromID(page, list), static_cast<int>(index)).check ==
        ItemCheck::kOn;
    if (ViewOf(file.lines[index].text, file.config).on != on)
      file.lines[index].text = Switched(file.lines[index].text, on);
    Changed(page);
  } else if (SHORT2FROMMP(mp1) == LN_SELECT) {
    ShowSelection(page);
  }
  return 0;
}

/// Move up and Move down: the selected line swaps places with the nearest line this page edits.
void Move(HWND page, int step) {
  PageFile& file = FileOfList(page, State(page).selectedList);
  HWND list = WinWindowFromID(page, file.list);
  const int selected = WinQueryLboxSelectedItem(list);
  if (selected < 0 || IsBound(file, static_cast<std::size_t>(selected))) return;
  const std::optional<std::size_t> target =
      MoveTarget(file, static_cast<std::size_t>(selected), step);
  if (!target) return;
  const auto from = static_cast<std::size_t>(selected);
  std::swap(file.lines[from], file.lines[*target]);
  // Only the last line may be without a line end: a line moved away from the end takes the line
  // end of the line that comes last in its place, so that no two lines run into one.
  const std::size_t last = file.lines.size() - 1;
  for (std::size_t at : {from, *target})
    if (at != last && file.lines[at].lineEnd.empty())
      std::swap(file.lines[at].lineEnd, file.lines[last].lineEnd);
  WinSelectLboxItem(list, static_cast<int>(*target));
  Changed(page);
}

MRESULT MoveUp(HWND page, unsigned, MPARAM, MPARAM) {
  Move(page, -1);
  return 0;
}

MRESULT MoveDown(HWND page, unsigned, MPARAM, MPARAM) {
  Move(page, 1);
  return 0;
}

/// The first place the system would look for the file of a line marked missing, which a question
/// names.
std::string MissingFile(std::string_view body, bool config, const MarkContext& context) {
  const std::optional<std::vector<std::string>> candidates = LoadedFile(body, config, context);
  return candidates && !candidates->empty() ? candidates->front() : std::string(body);
}

/// Asks before a Save switches on or moves a line marked missing; false when the user says No.
bool MayWrite(HWND page, const PageFile& file, MarkContext& context) {
  const std::vector<ListItemState> states = ItemStates(file, context);
  for (std::size_t i = 0; i < file.lines.size(); ++i) {
    if (states[i].note != kMissing || states[i].check != ItemCheck::kOn) continue;
    if (i < file.loaded.size() && file.loaded[i] == file.lines[i]) continue;
    const std::string path =
        MissingFile(ViewOf(file.lines[i].text, file.config).body, file.config, context);
    if (!AskQuestion(page, "Save",
                     path + " does not exist on drive " + path.substr(0, 2) +
                         ". The system may stop at start-up. Save anyway?"))
      return false;
  }
  return true;
}

/// The lines to write: the page's, in place of the lines that it edits of the file as the pages
/// before it left it, which stand where Load found them among the lines of the other pages.
std::optional<std::vector<FileLine>> Merged(const PageFile& file,
                                            const std::vector<FileLine>& current) {
  if (current == file.loaded) return file.lines;
  std::vector<std::size_t> slots;
  for (std::size_t i = 0; i < file.loaded.size(); ++i)
    if (!IsBound(file, i)) slots.push_back(i);
  std::vector<FileLine> merged = current;
  std::size_t next = 0;
  for (FileLine& line : merged) {
    if (!EditedOn(line.text, file.config).empty()) continue;
    if (next == slots.size() || line != file.loaded[slots[next]]) return std::nullopt;
    line = file.lines[slots[next++]];
  }
  if (next != slots.size()) return std::nullopt;
  return merged;
}

MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  MarkContext context = ContextOf(page);
  MRESULT declined = 0;
  for (const PageFile& file : State(page).files) {
    if (!file.read || file.lines == file.loaded) continue;
    if (!MayWrite(page, file, context)) {
      declined = 1;
      continue;
    }
    const std::optional<std::vector<FileLine>> current = ReadFileLines(PathOf(file));
    const std::optional<std::vector<FileLine>> merged =
        current ? Merged(file, *current) : std::nullopt;
    EngineResult result =
        merged ? WriteFileLines(PathOf(file), *merged)
               : "The lines of " + PathOf(file) +
                     " changed since they were loaded. Nothing of this page was written.";
    if (!result.empty()) ShowError(page, result);
  }
  return declined;
}

/// The page's optimize action: the lines marked missing are switched off.
MRESULT Optimize(HWND page, unsigned, MPARAM, MPARAM) {
  MarkContext context = ContextOf(page);
  bool changed = false;
  for (PageFile& file : State(page).files) {
    const std::vector<ListItemState> states = ItemStates(file, context);
    for (std::size_t i = 0; i < file.lines.size(); ++i)
      if (states[i].note == kMissing && states[i].check == ItemCheck::kOn && !states[i].readOnly) {
        file.lines[i].text = Switched(file.lines[i].text, false);
        changed = true;
      }
  }
  if (changed) Changed(page);
  return 0;
}

/// Undo: the lines as Load showed them.
MRESULT Undo(HWND page, unsigned, MPARAM, MPARAM) {
  for (PageFile& file : State(page).files) file.lines = file.loaded;
  ShowFiles(page);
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
  return DispatchMessage(kPageMessages<Load, kCommands, Control>, window, message, mp1, mp2);
}

}  // namespace mw
