#include "pages/user/user_page.h"

#include <vector>

#include "engine/entries.h"
#include "framework/bootdrive.h"
#include "framework/codepage.h"
#include "framework/files_in_use.h"
#include "framework/messages.h"
#include "framework/pagechanges.h"
#include "framework/pageframework.h"
#include "framework/savestep.h"
#include "framework/text.h"
#include "os/change.h"
#include "os/paths.h"
#include "os/profile.h"
#include "pages/user/backups.h"
#include "pages/user/ids.h"

namespace mw {
namespace {

using namespace ids::user_page;
constexpr std::size_t kPathLimit = 144;
constexpr const char* kApplication = "MW";
constexpr const char* kCommentsKey = "Enable Comments";

/// The controls, profile key, file dialog and messages of each of the two files.
struct UserFile {
  int field;
  int editCommand;
  int selectCommand;
  std::string* path;
  const std::string* defaultPath;  ///< what start-up takes when the profile has no key
  std::string_view backupPath;
  const char* key;
  const char* selectTitle;
  const char* selectFilter;
  const char* missing;
  const char* backupFailed;
  bool mayBeAbsent;  ///< a system may have none: only another than the default must be found
};

constexpr UserFile kUserFiles[] = {
    {kConfigField, kConfigEdit, kConfigSelect, &ConfigSysPath, &DefaultConfigSysPath,
     ConfigBackupPath, "CONFIG.SYS", "Select a CONFIG.SYS file", "CONFIG.*",
     "Unable to locate the specified CONFIG.SYS file.", "Error copying CONFIG.SYS to backup file.",
     false},
    {kAutoexecField, kAutoexecEdit, kAutoexecSelect, &AutoexecPath, &DefaultAutoexecPath,
     AutoexecBackupPath, "AUTOEXEC.BAT", "Select an AUTOEXEC.BAT file", "AUTOEXEC.*",
     "Unable to locate the specified AUTOEXEC.BAT file.",
     "Error copying AUTOEXEC.BAT to backup file.", true},
};

/// Whether the file in use may be absent: the boot drive's own AUTOEXEC.BAT, which a system may
/// lack.
bool MayBeAbsent(const UserFile& file) {
  return file.mayBeAbsent && *file.path == *file.defaultPath;
}

/// The file whose Edit or Select button sent `mp1`.
const UserFile& FileOfCommand(MPARAM mp1) {
  int command = SHORT1FROMMP(mp1);
  for (const UserFile& file : kUserFiles)
    if (command == file.editCommand || command == file.selectCommand) return file;
  return kUserFiles[0];
}

/// Puts the field's path in use. It is taken whole: a path cut short would name another file. A
/// CONFIG.SYS in a folder that no drive stands for makes that folder the boot drive, and the field
/// shows the file's path on it.
void TakeField(HWND page, const UserFile& file) {
  *file.path = WinQueryDlgItemText(page, file.field);
  if (file.path != &ConfigSysPath) return;
  std::string opened = OpenConfigSys(ConfigSysPath);
  if (opened == ConfigSysPath) return;
  ConfigSysPath = opened;
  WinSetDlgItemText(page, file.field, opened);
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  for (const UserFile& file : kUserFiles) {
    WinSetTextLimit(page, file.field, kPathLimit);
    WinSetDlgItemText(page, file.field, *file.path);
  }
  HINI profile = PrfOpenProfile(ProfilePath);
  int enabled = profile ? PrfQueryProfileInt(profile, kApplication, kCommentsKey, 1) : 1;
  PrfCloseProfile(profile);
  WinCheckButton(page, kCommentsBox, enabled != 0 ? 1 : 0);
  return 0;
}

/// How StoreSettings treats a field that names no file.
enum class FileCheck {
  kNone,      ///< it is stored
  kReported,  ///< it ends the store with a message
  kQuiet,     ///< it ends the store without one: the program is ending, its windows are gone
};

/// Puts the two fields in use and stores them and the comments switch in the profile, in one
/// write. With a FileCheck, a field that names no file ends it (an AUTOEXEC.BAT only when it is
/// not the boot drive's own, which a system may lack): that path is in use already, but neither it
/// nor any key after it is stored. A value that the profile already
/// gives (the key holds it, or the key is absent and the value is what start-up takes in its
/// place) is not written, so that a run that changed no setting leaves the profile alone. A
/// profile that cannot be opened changes nothing.
void StoreSettings(HWND page, FileCheck check) {
  HINI profile = PrfOpenProfile(ProfilePath);
  if (!profile) return;
  std::vector<ProfileEntry> changed;
  bool allFound = true;
  for (const UserFile& file : kUserFiles) {
    TakeField(page, file);
    if (check != FileCheck::kNone && !MayBeAbsent(file) && !FileExists(*file.path)) {
      if (check == FileCheck::kReported) ShowError(page, file.missing);
      allFound = false;
      break;
    }
    if (*file.path != PrfQueryProfileString(profile, kApplication, file.key, *file.defaultPath))
      changed.push_back({file.key, *file.path});
  }
  // The drive map in use is the program's to remember, whether the files were found or not.
  std::vector<std::pair<std::string, std::string>> drives = DriveMapSettings(profile);
  for (const auto& [key, value] : drives) changed.push_back({key, value});
  if (allFound) {
    CommentsEnabled = WinQueryButtonCheckstate(page, kCommentsBox) != 0 ? 1 : 0;
    if ((CommentsEnabled != 0) != (PrfQueryProfileInt(profile, kApplication, kCommentsKey, 1) != 0))
      changed.push_back({kCommentsKey, CommentsEnabled != 0 ? "1" : "0"});
  }
  PrfWriteProfileStrings(profile, kApplication, changed);
  PrfCloseProfile(profile);
}

/// Part of the main window's Save, which is one step.
MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  StoreSettings(page, FileCheck::kNone);
  return 0;
}

MRESULT SaveSettings(HWND page, unsigned, MPARAM, MPARAM) {
  SaveStep step;
  StoreSettings(page, FileCheck::kReported);
  step.End(page);
  return 0;
}

MRESULT StoreAtShutdown(HWND page, unsigned, MPARAM, MPARAM) {
  SaveStep step;
  StoreSettings(page, FileCheck::kQuiet);
  step.End(page);
  return 0;
}

/// Puts the files the fields name in use and reloads the pages from them, but for the pages whose
/// bit (1 << PageIndex) is set in mp2: the main window's Save keeps those that did not write. After
/// a Save, a page that can take what the Save wrote as what it loaded does so (TakeSavedState),
/// and the files, which no other program changed, are not looked at again for it.
MRESULT Refresh(HWND page, unsigned, MPARAM, MPARAM mp2) {
  // The pages see one state of the files, which each is asked for once.
  FileView view;
  for (const UserFile& file : kUserFiles) TakeField(page, file);
  const bool saved = SavedStateKnown();
  std::vector<PageIndex> reloaded;
  for (PageIndex other : EditingPageOrder())
    if ((mp2 & (MPARAM{1} << other)) == 0 && !TakeSavedState(other)) reloaded.push_back(other);
  ForgetSavedState();
  if (!reloaded.empty()) {
    // After a Save the files read as they did, in the same code page.
    if (!saved) {
      NoteUnreadFiles(false);
      HoldTypingToCodePage(GetEntryValue(ConfigSysPath, "CODEPAGE=").value);
    }
    for (PageIndex other : reloaded) ReloadPage(PageWindows[other]);
    NoteLoadErrors();
    NoteLoadedFiles();
  }
  // The main window, which holds the notebook of the pages, names the files in use.
  if (HWND notebook = page->parent; WinIsWindow(notebook))
    WinSetWindowText(notebook->parent, EditedFilesTitle());
  return 0;
}

/// Opens the file that the field names, saved or not, in the editor.
MRESULT Edit(HWND page, unsigned, MPARAM mp1, MPARAM) {
  std::string path = WinQueryDlgItemText(page, FileOfCommand(mp1).field);
  if (path.empty())
    ShowError(page, "No File specified.");
  else if (!StartEditor("E.EXE " + path))
    ShowError(page, "Unable to start the editor.");
  return 0;
}

/// Fills the field with the file chosen; the file is put in use only by Refresh or a Save.
MRESULT Select(HWND page, unsigned, MPARAM mp1, MPARAM) {
  const UserFile& file = FileOfCommand(mp1);
  std::string path = file.selectFilter;
  if (SelectFileDialog(page, file.selectTitle, path)) WinSetDlgItemText(page, file.field, path);
  return 0;
}

/// Copies the files in use, not the ones the fields name, to their backup files.
MRESULT SetBackups(HWND page, unsigned, MPARAM, MPARAM) {
  if (!AskQuestion(page, "Set backups", "Set the current files as the backup files?",
                   DefaultAnswer::No))
    return 0;
  SaveStep step;
  for (const UserFile& file : kUserFiles) {
    // A file the system lacks has no backup to set.
    if (MayBeAbsent(file) && !FileExists(*file.path)) continue;
    // A backup is the program's own file: a link in its place is replaced, never written through.
    if (CopyFileLines(*file.path, file.backupPath, LinkAtTarget::kReplace)) {
      ShowError(page, file.backupFailed);
      break;
    }
  }
  step.End(page);
  return 0;
}

MRESULT OpenBackups(HWND page, unsigned, MPARAM, MPARAM) {
  WinDlgBox(nullptr, page, BackupsDlgProc, ids::backups::kDialog, nullptr);
  return 0;
}

constexpr CommandEntry kCommands[] = {
    {DID_OK, KeepPage},
    {DID_CANCEL, KeepPage},
    {kConfigEdit, Edit},
    {kConfigSelect, Select},
    {kAutoexecEdit, Edit},
    {kAutoexecSelect, Select},
    {kRefreshButton, Refresh},
    {kSaveSettingsButton, SaveSettings},
    {kBackupsButton, OpenBackups},
    {kSetBackupsButton, SetBackups},
    {kSaveCommand, Save},
};

constexpr MessageEntry kMessages[] = {
    {WM_INITDLG, Load},
    {WM_HELP, ShowPageHelp},
    {WM_CONTROL, DoNothing},
    {WM_COMMAND, DispatchCommands<kCommands>},
    {WM_DESTROY, StoreAtShutdown},
};

}  // namespace

MRESULT wpUserPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kMessages, window, message, mp1, mp2);
}

}  // namespace mw
