// The Swap file page: the SWAPPATH= statement of CONFIG.SYS.
#pragma once

#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kSwapFileDialogTemplate;

/// The dialog procedure of the Swap file page (dialog 4, tab "SwapFile").
MRESULT wpSwapFilePage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
