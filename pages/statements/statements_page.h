// The Statements page: every line of CONFIG.SYS and AUTOEXEC.BAT, each statement switched on and
// off by its check mark (off is remarked out with REM), moved up and down, and the lines that
// would stop a boot marked.
#pragma once

#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kStatementsDialogTemplate;

/// The dialog procedure of the Statements page (dialog 13, tab "Statements").
MRESULT wpStatementsPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
