// The About page: the product's name, version, notice and support lines, icon and picture.
#pragma once

#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kAboutDialogTemplate;

/// The dialog procedure of the About page (dialog 12, tab "About").
MRESULT wpAboutPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
