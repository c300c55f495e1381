/*
 * Converts dialog units to rounded screen units and turns heights measured from the bottom into
 * heights from the top.
 */
#include "windows/layout.h"

#include <cmath>

namespace mw {

int ScreenLength(int units, double unit) {
  return static_cast<int>(std::lround(units * unit));
}

ScreenRect PlaceRect(const Rect& rect, int parentHeight, double unitX, double unitY) {
  int left = ScreenLength(rect.x, unitX);
  int right = ScreenLength(rect.x + rect.cx, unitX);
  int top = ScreenLength(parentHeight - rect.y - rect.cy, unitY);
  int bottom = ScreenLength(parentHeight - rect.y, unitY);
  // At 1.5 per unit, x 1 and cx 1 give left 2, right 3, width 1.
  return {left, top, right - left, bottom - top};
}

}  // namespace mw
