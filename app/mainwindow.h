// The main window: the notebook with every page and the row of buttons below it.
#pragma once

#include "framework/pageframework.h"
#include "platform/window.h"

namespace mw {

/// The dialog id of the main window and of its notebook control.
inline constexpr int kMainDialog = 1;
inline constexpr int kNotebook = 2;
/// The main window's buttons.
enum : int {
  kSaveButton = 990,
  kExitButton = 993,
  kRestartButton = 994,
  kPageButton = 996,
  kGlobalButton = 997,
  kUndoLastButton = 992,
  kUndoAllButton = 995,
  kHelpButton = 998,
};

/// The main window's procedure; WM_INITDLG takes the ProgramWindows as its second
/// parameter.
MRESULT MainDlgProc(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
