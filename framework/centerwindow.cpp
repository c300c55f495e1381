/*
 * Halves the screen space that a window leaves free to find its centred position.
 */
#include "framework/centerwindow.h"

namespace mw {

void CenterWindow(HWND window) {
  Rect rect = WinQueryWindowRect(window);
  WinMoveWindow(window, (WinQuerySysValue(SV_CXSCREEN) - rect.cx) / 2,
                (WinQuerySysValue(SV_CYSCREEN) - rect.cy) / 2);
}

}  // namespace mw
