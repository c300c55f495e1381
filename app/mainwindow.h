// The main window: the notebook with every page and the row of buttons below it.
#pragma once

#include "framework/pageframework.h"
#include "windows/window.h"

namespace mw {

/// The main window's procedure; WM_INITDLG takes the ProgramWindows as its second
/// parameter.
MRESULT MainDlgProc(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
