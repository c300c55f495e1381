// The Tasking page: the multitasking statements MAXWAIT=, TIMESLICE=, THREADS= and PRIORITY= of
// CONFIG.SYS.
#pragma once

#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kTaskingDialogTemplate;

/// The dialog procedure of the Tasking page (dialog 8, tab "Task Settings").
MRESULT wpTaskingPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
