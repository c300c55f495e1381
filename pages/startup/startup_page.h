// The Startup page: what the desktop starts on its own, SET AUTOSTART= and SET RESTARTOBJECTS=
// of CONFIG.SYS.
#pragma once

#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kStartupDialogTemplate;

/// The dialog procedure of the Startup page (dialog 3, tab "Startup").
MRESULT wpStartupPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
