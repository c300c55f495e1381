// The HPFS Cache page: the IFS= statement that loads HPFS and the RUN= statement that starts
// CACHE.EXE, in CONFIG.SYS.
#pragma once

#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kHpfsCacheDialogTemplate;

/// The dialog procedure of the HPFS Cache page (dialog 10).
MRESULT wpHPFSSettingsPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
