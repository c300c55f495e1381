// The System page: BUFFERS=, SET PROMPT=, SET KEYS=, PROTECTONLY=, PRIORITY_DISK_IO= and
// SET DELDIR= of CONFIG.SYS.
#pragma once

#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kSystemDialogTemplate;

/// The dialog procedure of the System page (dialog 7, tab "System").
MRESULT wpSystemPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
