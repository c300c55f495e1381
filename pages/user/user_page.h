// The User Settings page: which CONFIG.SYS and AUTOEXEC.BAT are edited, their editor, their
// backups, and the comments switch, kept in the program's profile.
#pragma once

#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kUserDialogTemplate;

/// The dialog procedure of the User Settings page (dialog 11, tab "User Settings").
MRESULT wpUserPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
