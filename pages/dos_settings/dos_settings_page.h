// The DOS settings page: the statements that shape the DOS sessions, FILES=, RMSIZE=, BREAK= and
// DOS= of CONFIG.SYS, and PATH, PROMPT, SET DELDIR= and DOSKEY of AUTOEXEC.BAT.
#pragma once

#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kDosSettingsDialogTemplate;

/// The dialog procedure of the DOS settings page (dialog 9, tab "DOS Settings").
MRESULT wpDOSSettingsPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
