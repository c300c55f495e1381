#include "pages/user/backups.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/entries.h"
#include "framework/centerwindow.h"
#include "framework/diff.h"
#include "framework/messages.h"
#include "framework/pageframework.h"
#include "framework/savestep.h"
#include "os/drivemap.h"
#include "os/lines.h"
#include "os/paths.h"
#include "pages/user/comments.h"
#include "pages/user/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::backups;

/// The controls of each file in use and the backup file beside it.
struct BackupFile {
  int state;
  int diff;
  int restore;
  const std::string* path;
  std::string_view backup;
};

constexpr BackupFile kBackupFiles[] = {
    {kConfigState, kConfigDiff, kConfigRestore, &ConfigSysPath, ConfigBackupPath},
    {kAutoexecState, kAutoexecDiff, kAutoexecRestore, &AutoexecPath, AutoexecBackupPath},
};

/// The lines of a file; none when it cannot be read.
std::vector<std::string> ReadLines(std::string_view path) {
  std::vector<std::string> lines;
  auto host = Drives().Resolve(path);
  LineReader reader;
  if (!host || reader.Open(*host) != 0) return lines;
  for (std::string line; reader.Next(line);) lines.push_back(line);
  return lines;
}

/// When a file was last written, in local time.
std::optional<DateTime> LastWritten(std::string_view path) {
  auto host = Drives().Resolve(path);
  std::error_code error;
  if (!host) return std::nullopt;
  auto written = std::filesystem::last_write_time(*host, error);
  if (error) return std::nullopt;
  std::time_t time = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  std::tm local{};
  localtime_r(&time, &local);
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min};
}

/// Shows for each file whether its backup exists, when it was made and how the file in use
/// differs from it; Restore is offered only for a backup that exists.
void ShowBackups(HWND dialog) {
  for (const BackupFile& file : kBackupFiles) {
    bool exists = FileExists(file.backup);
    std::string state = "No backup";
    std::string diff;
    if (exists) {
      std::optional<DateTime> made = LastWritten(file.backup);
      state = made ? "Backup made " + DateStamp(*made) : "Backup found";
      diff = UnifiedDiff(ReadLines(file.backup), ReadLines(*file.path), file.backup, *file.path);
      if (diff.empty()) diff = "The file is the same as its backup.";
    }
    WinSetDlgItemText(dialog, file.state, state);
    WinSetDlgItemText(dialog, file.diff, diff);
    WinEnableControl(dialog, file.restore, exists);
  }
}

MRESULT Load(HWND dialog, unsigned, MPARAM, MPARAM) {
  CenterWindow(dialog);
  ShowBackups(dialog);
  return 0;
}

/// Puts the backup's lines in place of the file in use, after asking, then reloads the pages.
MRESULT Restore(HWND dialog, unsigned, MPARAM mp1, MPARAM) {
  const BackupFile& file =
      SHORT1FROMMP(mp1) == kAutoexecRestore ? kBackupFiles[1] : kBackupFiles[0];
  if (!AskQuestion(dialog, "Restore backup", "Replace " + *file.path + " with its backup copy?",
                   DefaultAnswer::No))
    return 0;
  SaveStep step;
  if (CopyFileLines(file.backup, *file.path)) {
    ShowError(dialog, "Error restoring " + *file.path + " from its backup.");
    return 0;
  }
  if (!step.End(dialog)) return 0;
  WinSendMsg(PageWindow(ids::user_page::kDialog), WM_COMMAND, MPFROM2SHORT(kRefreshCommand, 0), 0);
  ShowBackups(dialog);
  return 0;
}

MRESULT Close(HWND dialog, unsigned, MPARAM mp1, MPARAM) {
  WinDismissDlg(dialog, SHORT1FROMMP(mp1));
  return 0;
}

constexpr CommandEntry kCommands[] = {
    {DID_OK, Close},
    {DID_CANCEL, Close},
    {kConfigRestore, Restore},
    {kAutoexecRestore, Restore},
};

constexpr MessageEntry kMessages[] = {
    {WM_INITDLG, Load},
    {WM_HELP, ShowDialogHelp<kDialog>},
    {WM_CONTROL, DoNothing},
    {WM_COMMAND, DispatchCommands<kCommands>},
};

}  // namespace

MRESULT BackupsDlgProc(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kMessages, window, message, mp1, mp2);
}

}  // namespace mw
