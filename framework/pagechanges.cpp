#include "framework/pagechanges.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/files_in_use.h"
#include "framework/page_state.h"
#include "framework/pageframework.h"
#include "framework/settings.h"
#include "framework/statement_binding.h"
#include "os/drivemap.h"

namespace mw {
namespace {

/// What one control shows: its text, its list and its check state (for a check list, whether its
/// items were edited).
struct ShownControl {
  int id = 0;
  std::string text;
  std::vector<std::string> items;
  int check = 0;
  bool operator==(const ShownControl&) const = default;
};
using ShownPage = std::vector<ShownControl>;

/// What each page showed at its last Load.
std::unordered_map<HWND, ShownPage> LoadedStates;
/// A file in use as the pages last loaded it, by what tells another program's change: its
/// identity, size and time; nothing when it was not there.
struct SeenFile {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modified = 0;
  bool operator==(const SeenFile&) const = default;
};
using Seen = std::optional<SeenFile>;
Seen SeenOf(const FileStatus& status) {
  return SeenFile{status.device, status.inode, status.size, status.modified};
}
Seen SeenOf(const FileVersion& version) {
  return SeenFile{version.device, version.inode, version.size, version.modified};
}
/// CONFIG.SYS and AUTOEXEC.BAT as the pages last loaded them; nothing when that is not known.
std::optional<std::array<Seen, 2>> LoadedFiles;

/// What the last Save wrote, for TakeSavedState.
struct SavedStep {
  std::uint64_t step = 0;  ///< 0: no Save that the pages may take as loaded
  std::vector<unsigned> changed;
};
SavedStep LastSave;

constexpr unsigned kConfigSysBit = 1, kAutoexecBit = 2;

std::array<std::optional<std::filesystem::path>, 2> FilesInUseOnHost() {
  return {Drives().Resolve(ConfigSysPath), Drives().Resolve(AutoexecPath)};
}

/// The statements of a page that binds its controls to them; null for any other.
LoadedStatements* StatementsOf(PageIndex page) {
  HWND window = PageWindows[page];
  if (!WinIsWindow(window)) return nullptr;
  auto* state = dynamic_cast<StatementPageState*>(window->data.get());
  return state != nullptr ? &state->statements : nullptr;
}

/// The files that the page reads.
unsigned FilesOf(PageIndex page) {
  switch (PageTable()->pages[page].files) {
    case EditedFiles::kNone:
      return 0;
    case EditedFiles::kConfigSys:
      return kConfigSysBit;
    case EditedFiles::kConfigSysAndAutoexec:
      return kConfigSysBit | kAutoexecBit;
  }
  return 0;
}

unsigned FileBit(std::string_view file) {
  return file == ConfigSysPath ? kConfigSysBit : file == AutoexecPath ? kAutoexecBit : 0;
}

/// What the page wrote in the last Save through its statements, and the files it changed so.
std::vector<LoadedStatements::WrittenStatement> WrittenBy(PageIndex page, unsigned* files) {
  *files = 0;
  const LoadedStatements* statements = StatementsOf(page);
  if (statements == nullptr) return {};
  std::vector<LoadedStatements::WrittenStatement> written = statements->WrittenIn(LastSave.step);
  for (const auto& statement : written) *files |= FileBit(statement.file);
  return written;
}

/// "HH:MM" of the last complete Save while no page changed since; empty otherwise.
std::string SavedAt;

/// Whether a page shows the state of `control` (a ShownControl).
bool IsShown(HWND control) {
  switch (control->kind) {
    case WindowClass::Entry:
    case WindowClass::Combo:
    case WindowClass::Check:
    case WindowClass::Radio:
    case WindowClass::CheckList:
      return true;
    default:
      return false;
  }
}

/// The check state that `control`, one that a page shows, stands for: a check list tells itself
/// whether it shows what was loaded, as it may hold many lines.
int ShownCheck(HWND control) {
  if (control->kind != WindowClass::CheckList) return control->check;
  CheckListItems* items = WinQueryCheckListItems(control);
  return items != nullptr && items->Edited() ? 1 : 0;
}

ShownPage Shown(HWND page) {
  ShownPage shown;
  shown.reserve(page->controls.size());
  for (HWND control : page->controls) {
    if (!IsShown(control)) continue;
    if (control->kind == WindowClass::CheckList)
      shown.push_back({control->id, {}, {}, ShownCheck(control)});
    else
      shown.push_back({control->id, control->text, control->items, control->check});
  }
  return shown;
}

/// Whether `control`, one that a page shows, shows what `shown` holds, as Shown would tell it.
bool ShowsAs(HWND control, const ShownControl& shown) {
  if (control->id != shown.id || ShownCheck(control) != shown.check) return false;
  if (control->kind == WindowClass::CheckList) return shown.text.empty() && shown.items.empty();
  return control->text == shown.text && control->items == shown.items;
}

/// Whether `page` shows what `loaded` holds of each of its controls, as Shown tells it, but for
/// the controls whose id `excused` takes.
template <typename Excused>
bool ShowsLoaded(HWND page, const ShownPage& loaded, const Excused& excused) {
  std::size_t at = 0;
  for (HWND control : page->controls) {
    if (!IsShown(control)) continue;
    const bool same = at < loaded.size() && ShowsAs(control, loaded[at]);
    ++at;
    if (!same && !excused(control->id)) return false;
  }
  return at == loaded.size();
}

}  // namespace

void ReloadPage(HWND page) {
  if (!WinIsWindow(page)) return;
  WinSendMsg(page, WM_INITDLG, 0, 0);
  // Must follow the load, or the loaded values themselves would count as changes.
  RememberLoadedState(page);
}

void RememberLoadedState(HWND page) {
  if (WinIsWindow(page)) LoadedStates[page] = Shown(page);
}

bool PageShowsChanges(HWND page) {
  if (!WinIsWindow(page)) return false;
  auto loaded = LoadedStates.find(page);
  if (loaded == LoadedStates.end()) return false;
  return !ShowsLoaded(page, loaded->second, [](int) { return false; });
}

void NoteLoadedFiles() {
  std::array<Seen, 2> seen;
  const auto hosts = FilesInUseOnHost();
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (FileStatus status; hosts[i] && Changes().StatOnce(*hosts[i], &status) == 0)
      seen[i] = SeenOf(status);
  LoadedFiles = seen;
}

SaveRecord::SaveRecord() : hosts_(FilesInUseOnHost()), changed_(PageWindows.size()) {
  ForgetSavedState();
}

std::array<std::uint64_t, 2> SaveRecord::StagedNow() {
  std::array<std::uint64_t, 2> staged{};
  // Only a file with a staged version is looked at: the step sees each file as it first finds it,
  // and that is the pages' to do.
  for (std::size_t i = 0; i < staged.size(); ++i)
    if (hosts_[i] && Changes().StagedVersion(*hosts_[i]))
      staged[i] = Changes().VersionOf(*hosts_[i]).value_or(FileVersion{}).staged;
  return staged;
}

MRESULT SaveRecord::Save(PageIndex page) {
  const std::array<std::uint64_t, 2> before = StagedNow();
  const MRESULT answer =
      WinSendMsg(PageWindows[page], WM_COMMAND, MPFROM2SHORT(kSaveCommand, 0), 0);
  const std::array<std::uint64_t, 2> after = StagedNow();
  changed_[page] =
      (before[0] != after[0] ? kConfigSysBit : 0) | (before[1] != after[1] ? kAutoexecBit : 0);
  return answer;
}

void SaveRecord::Close() {
  for (std::size_t i = 0; i < hosts_.size(); ++i) {
    if (!hosts_[i]) continue;
    if (Changes().StagedVersion(*hosts_[i])) staged_[i] = Changes().VersionOf(*hosts_[i]);
    if (FileStatus status; Changes().StatOnce(*hosts_[i], &status) == 0) found_[i] = status;
  }
}

void SaveRecord::Written() const {
  std::array<Seen, 2> now;
  bool asLoaded =
      LoadedFiles.has_value() && !FileUnread(ConfigSysPath) && !FileUnread(AutoexecPath);
  for (std::size_t i = 0; i < now.size(); ++i) {
    const Seen found = found_[i] ? SeenOf(*found_[i]) : Seen();
    if (asLoaded && (*LoadedFiles)[i] != found) asLoaded = false;
    // A file that the step made is one the pages did not load.
    if (staged_[i] && !found) asLoaded = false;
    std::optional<FileVersion> committed;
    if (staged_[i]) committed = Changes().CommittedVersion(*staged_[i]);
    now[i] = committed ? SeenOf(*committed) : found;
  }
  // The files in use are no more those of the step when the User Settings page put others in
  // use.
  if (FilesInUseOnHost() != hosts_) {
    LoadedFiles.reset();
    return;
  }
  LoadedFiles = now;
  if (!asLoaded) return;
  LastSave.step = Changes().CurrentStep();
  LastSave.changed = changed_;
  // The code page in which the pages show the files is that of CONFIG.SYS: when a Save may have
  // changed it, every page loads the files again.
  for (PageIndex page : EditingPageOrder()) {
    unsigned keyed = 0;
    for (const auto& statement : WrittenBy(page, &keyed))
      if (statement.key == "CODEPAGE=") ForgetSavedState();
    if ((changed_[page] & kConfigSysBit & ~keyed) != 0) ForgetSavedState();
  }
}

bool TakeSavedState(PageIndex page) {
  if (LastSave.step == 0) return false;
  LoadedStatements* statements = StatementsOf(page);
  if (statements == nullptr) return false;
  // What another page wrote of a file that the page reads: a statement that it shows, or lines
  // of the file that no statement names.
  for (PageIndex other : EditingPageOrder()) {
    unsigned keyed = 0;
    const auto written = WrittenBy(other, &keyed);
    if (other == page) {
      if ((LastSave.changed[page] & ~keyed) != 0) return false;
      continue;
    }
    if ((LastSave.changed[other] & ~keyed & FilesOf(page)) != 0) return false;
    for (const auto& statement : written)
      if (statements->Shows(statement.file, statement.key)) return false;
  }
  // Every control that shows a change since the last Load shows a statement that the page wrote.
  HWND window = PageWindows[page];
  const auto loaded = LoadedStates.find(window);
  if (loaded == LoadedStates.end()) return false;
  const auto written = statements->WrittenIn(LastSave.step);
  if (!ShowsLoaded(window, loaded->second, [&](int id) {
        return std::any_of(written.begin(), written.end(), [&](const auto& statement) {
          return statement.binding != nullptr && statement.binding->control == id;
        });
      }))
    return false;
  if (!ShowWritten(window, *statements, LastSave.step)) return false;
  RememberLoadedState(window);
  return true;
}

bool SavedStateKnown() {
  return LastSave.step != 0;
}

void ForgetSavedState() {
  LastSave = {};
}

void NoteSave(bool complete, const DateTime& time) {
  char shown[8] = "";
  if (complete) std::snprintf(shown, sizeof shown, "%02d:%02d", time.hour % 100, time.minute % 100);
  SavedAt = shown;
}

WorkState PagesWorkState() {
  WorkState state;
  const std::vector<PageIndex> global = GlobalPageOrder();
  for (PageIndex page = 0; page < PageWindows.size(); ++page)
    if (std::find(global.begin(), global.end(), page) != global.end() &&
        PageShowsChanges(PageWindows[page]))
      state.unsavedPages.push_back(PageWindows[page]);
  if (!state.unsavedPages.empty()) SavedAt.clear();
  state.savedAt = SavedAt;
  return state;
}

}  // namespace mw
