// Where the rectangles of a template land on a screen: the arithmetic every front end shares.
#pragma once

#include "windows/window.h"

namespace mw {

/// A rectangle on a screen, from the upper left corner of its parent, in the screen's units.
struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
};

/// Places `rect` (dialog units from the lower left of a parent `parentHeight` units high) on a
/// screen where one dialog unit is `unitX` by `unitY` of the screen's units. Edges are rounded, so
/// controls that touch in the template touch on the screen.
ScreenRect PlaceRect(const Rect& rect, int parentHeight, double unitX, double unitY);

/// `units` dialog units in screen units of `unit` dialog units each, rounded.
int ScreenLength(int units, double unit);

}  // namespace mw
