// The Paths page: the three search paths of CONFIG.SYS, SET PATH=, LIBPATH= and SET DPATH=, each
// as a path list.
#pragma once

#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kPathsDialogTemplate;

/// The dialog procedure of the Paths page (dialog 6, tab "Paths").
MRESULT wpPathSettingsPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
