// The FAT Cache page: the DISKCACHE= statement of CONFIG.SYS.
#pragma once

#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kFatCacheDialogTemplate;

/// The dialog procedure of the FAT Cache page (dialog 2).
MRESULT wpFATSettingsPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
