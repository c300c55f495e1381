#include "pages/user/comments.h"

#include <cstdio>
#include <string>

#include "engine/entries.h"
#include "framework/codepage.h"
#include "framework/files_in_use.h"
#include "framework/messages.h"
#include "framework/pageframework.h"
#include "framework/savestep.h"
#include "pages/user/ids.h"
#include "resources/ids.h"
#include "windows/help.h"

namespace mw {
namespace {

using namespace ids::comments;
constexpr std::size_t kCommentLimit = 60;

/// Where each comment goes and what a failure says.
struct CommentFile {
  int field;
  const char* prefix;
  const std::string* path;
  std::string_view temp;
  const char* error;
};

constexpr CommentFile kCommentFiles[] = {
    {kConfigCommentField, "REM * ", &ConfigSysPath, ConfigTempPath,
     "Unable to insert comments in CONFIG.SYS file."},
    {kAutoexecCommentField, "@REM * ", &AutoexecPath, AutoexecTempPath,
     "Unable to insert comments in AUTOEXEC.BAT file."},
};

MRESULT Load(HWND dialog, unsigned, MPARAM, MPARAM) {
  for (const CommentFile& file : kCommentFiles) WinSetTextLimit(dialog, file.field, kCommentLimit);
  return 0;
}

/// Stamps each comment typed, as typed, as the new first line of its file, both files as one
/// change, in the code page of the files (typing is held to its characters). A failure keeps the
/// dialog open; what was inserted before it is still written.
MRESULT Insert(HWND dialog, unsigned, MPARAM, MPARAM) {
  const int codePage = FileCodePage(GetEntryValue(ConfigSysPath, "CODEPAGE=").value);
  SaveStep step;
  for (const CommentFile& file : kCommentFiles) {
    const std::string typed = WinQueryDlgItemText(dialog, file.field);
    const std::string comment = ToCodePage(typed, codePage).value_or(typed);
    // A file that could not be read is not written.
    if (comment.empty() || FileUnread(*file.path)) continue;
    std::string line = file.prefix + DateStamp(DosGetDateTime()) + " -- " + comment;
    if (!InsertEntry(*file.path, file.temp, "", line).empty()) {
      ShowError(dialog, file.error);
      step.End(dialog);
      return 0;
    }
  }
  if (step.End(dialog)) WinDismissDlg(dialog, 1);
  return 0;
}

MRESULT Cancel(HWND dialog, unsigned, MPARAM, MPARAM) {
  WinDismissDlg(dialog, 0);
  return 0;
}

/// Without a help instance the Help button does nothing, and says nothing.
MRESULT Help(HWND, unsigned, MPARAM, MPARAM) {
  WinSendMsg(HelpInstance, HM_DISPLAY_HELP, MPFROM2SHORT(kDialog, 0), HM_RESOURCEID);
  return 0;
}

constexpr CommandEntry kCommands[] = {
    {DID_OK, Insert},
    {DID_CANCEL, Cancel},
};

constexpr MessageEntry kMessages[] = {
    {WM_INITDLG, Load},
    {WM_HELP, Help},
    {WM_CONTROL, DoNothing},
    {WM_COMMAND, DispatchCommands<kCommands>},
};

}  // namespace

std::string DateStamp(const DateTime& time) {
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%d/%d/%d, %d:%02d", time.month, time.day, time.year,
                time.hour, time.minute);
  return stamp;
}

MRESULT CommentsDlgProc(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kMessages, window, message, mp1, mp2);
}

}  // namespace mw
