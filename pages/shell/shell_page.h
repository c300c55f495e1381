// The Shell page: the desktop shell (SET RUNWORKPLACE=) and the command interpreter
// (SET COMSPEC=) of CONFIG.SYS.
#pragma once

#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kShellDialogTemplate;

/// The dialog procedure of the Shell page (dialog 5, tab "Shell").
MRESULT wpShellPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
