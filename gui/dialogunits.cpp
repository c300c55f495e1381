#include "gui/dialogunits.h"

#include <QFontMetricsF>
#include <cstdlib>
#include <string_view>

#include "windows/layout.h"

namespace mw::gui {
namespace {

struct FaceName {
  std::string_view name;
  const char* family;
  QFont::StyleHint hint;
};

/// The face names of the templates and the families that stand for them on today's desktops;
/// the desktop's font matching picks the nearest installed font of that kind.
constexpr FaceName kFaces[] = {
    {"Helv", "Helvetica", QFont::SansSerif},
    {"Tms Rmn", "Times", QFont::Serif},
    {"Courier", "Courier", QFont::TypeWriter},
};

}  // namespace

QFont FontFromName(const char* name) {
  std::string_view text = name != nullptr ? name : "";
  std::size_t dot = text.find('.');
  int points =
      dot == std::string_view::npos ? 0 : std::atoi(std::string(text.substr(0, dot)).c_str());
  std::string_view face = dot == std::string_view::npos ? text : text.substr(dot + 1);
  QFont font;
  font.setStyleHint(QFont::SansSerif);
  for (const FaceName& known : kFaces)
    if (known.name == face) {
      font.setFamily(known.family);
      font.setStyleHint(known.hint);
    }
  // The templates' sizes are drawn as they are where the desktop sets no font of its own (Qt's
  // application font is 9 points there), and grow and shrink with the desktop's font setting.
  constexpr double kUnsetDesktopPoints = 9;
  double scale = font.pointSizeF() > 0 ? font.pointSizeF() / kUnsetDesktopPoints : 1;
  if (points > 0) font.setPointSizeF(points * scale);
  return font;
}

DialogUnits::DialogUnits(const QFont& font) {
  QFontMetricsF metrics(font);
  x = metrics.averageCharWidth() / 4;
  y = metrics.height() / 8;
}

QRect DialogUnits::ToPixels(const Rect& rect, int parentHeight) const {
  ScreenRect pixels = PlaceRect(rect, parentHeight, x, y);
  return QRect(pixels.left, pixels.top, pixels.width, pixels.height);
}

int DialogUnits::Width(int units) const {
  return ScreenLength(units, x);
}

int DialogUnits::Height(int units) const {
  return ScreenLength(units, y);
}

}  // namespace mw::gui
