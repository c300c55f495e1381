// Placing a window on the screen.
#pragma once

#include "windows/window.h"

namespace mw {

/// Centres a window on the screen; a window larger than the screen gets a negative position.
void CenterWindow(HWND window);

}  // namespace mw
