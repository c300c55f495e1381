// Dialog units and fonts: how the templates' sizes and font names become pixels and QFonts.
#pragma once

#include <QFont>
#include <QRect>

#include "windows/window.h"

namespace mw::gui {

/// The font a template names, such as "8.Helv" (point size, a dot, the face name).
QFont FontFromName(const char* name);

/// The size of one dialog unit in pixels: a quarter of the average character width and an
/// eighth of the character height of the dialog's font.
struct DialogUnits {
  double x = 1;
  double y = 1;
  explicit DialogUnits(const QFont& font);
  /// A rectangle of the template (from the lower left of a parent `parentHeight` units high) in
  /// pixels from the parent's upper left. Edges are rounded, so controls that touch in the
  /// template touch on the screen.
  QRect ToPixels(const Rect& rect, int parentHeight) const;
  int Width(int units) const;
  int Height(int units) const;
};

}  // namespace mw::gui
