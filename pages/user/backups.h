// The Backups dialog: the backup copies of CONFIG.SYS and AUTOEXEC.BAT, what has changed since
// they were made, and their restore.
#pragma once

#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kBackupsDialogTemplate;

/// The dialog procedure of the Backups dialog, opened by the User Settings page.
MRESULT BackupsDlgProc(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
