// Every template as the desktop draws it: controls that do not overlap, texts that fit their
// controls, and pages that fit the notebook, with the fonts of this desktop.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>

#include "gui/text.h"
#include "resources/dialogs.h"
#include "tests/gui_testing.h"

namespace mw::testing {
namespace {

/// Controls may share one dialog unit at their edges (the main window's buttons do), no more.
constexpr int kTolerance = 1;

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - kTolerance && inner.y >= outer.y - kTolerance &&
         inner.x + inner.cx <= outer.x + outer.cx + kTolerance &&
         inner.y + inner.cy <= outer.y + outer.cy + kTolerance;
}

bool Overlap(const Rect& a, const Rect& b) {
  int width = std::min(a.x + a.cx, b.x + b.cx) - std::max(a.x, b.x);
  int height = std::min(a.y + a.cy, b.y + b.cy) - std::max(a.y, b.y);
  return width > kTolerance && height > kTolerance;
}

/// A group box frames the controls inside it; any other overlap is a fault.
bool Clash(const ControlTemplate& a, const ControlTemplate& b) {
  if (a.kind == WindowClass::GroupBox && Inside(b.rect, a.rect)) return false;
  if (b.kind == WindowClass::GroupBox && Inside(a.rect, b.rect)) return false;
  return Overlap(a.rect, b.rect);
}

/// Why the text of a control does not fit it on the screen, or empty when it fits.
std::string TextMisfit(QWidget* widget, const ControlTemplate& control) {
  QFontMetrics metrics(widget->font());
  QString text = gui::PlainText(control.text);
  int room = widget->width();
  QStyle* style = widget->style();
  if (qobject_cast<QPushButton*>(widget) != nullptr) {
    room -= style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget);
  } else if (qobject_cast<QAbstractButton*>(widget) != nullptr) {
    room -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) +
            style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget);
  } else if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->wordWrap()) {
    int height = metrics.boundingRect(QRect(0, 0, room, 0), Qt::TextWordWrap, text).height();
    return height <= widget->height() ? "" : "wrapped text is " + std::to_string(height) + " high";
  }
  if (metrics.height() > widget->height())
    return "font is " + std::to_string(metrics.height()) + " high, control " +
           std::to_string(widget->height());
  if (control.kind == WindowClass::Entry || control.kind == WindowClass::Combo) return "";
  int width = metrics.horizontalAdvance(text);
  return width <= room ? ""
                       : "text needs " + std::to_string(width) + ", room " + std::to_string(room);
}

TEST(DesktopLayout, NoTwoControlsOverlapAndEveryTextFits) {
  gui::QtFrontEnd frontEnd;
  WinInitialize(frontEnd, FindDialogTemplate);
  for (int id = 1; id <= 20; ++id) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(id);
    if (dialogTemplate == nullptr) continue;
    SCOPED_TRACE("dialog " + std::to_string(id));
    HWND dialog = WinLoadDlg(nullptr, nullptr, WinDefDlgProc, id, nullptr);
    gui::DialogView* view = frontEnd.View(dialog);
    QImage picture = view->grab().toImage();
    EXPECT_EQ(picture.size(), view->size() * picture.devicePixelRatio());
    std::span<const ControlTemplate> controls = dialogTemplate->controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const ControlTemplate& control = controls[i];
      std::string name = control.text;
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(Clash(control, controls[j]))
            << "\"" << name << "\" (" << control.id << ") overlaps \"" << controls[j].text << "\" ("
            << controls[j].id << ")";
      if (*control.text == '\0') continue;
      QWidget* widget = view->Controls()[i].second;
      EXPECT_EQ(TextMisfit(widget, control), "") << "\"" << name << "\"";
    }
    WinDestroyWindow(dialog);
  }
  WinTerminate();
}

TEST(DesktopLayout, EveryPageFitsTheNotebook) {
  TempFolder drive;
  WriteBootDrive(drive, "");
  DesktopUser user;
  int pages = 0;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    auto* notebook = ControlWidget<QTabWidget>(frontEnd.MainView(), 2);
    QSize area = notebook->findChild<QStackedWidget*>()->size();
    for (int i = 0; i < notebook->count(); ++i) {
      auto* page = dynamic_cast<gui::DialogView*>(notebook->widget(i));
      if (page == nullptr) continue;
      ++pages;
      QSize needed = page->minimumSize();
      EXPECT_TRUE(needed.width() <= area.width() && needed.height() <= area.height())
          << notebook->tabText(i).toStdString() << " needs " << needed.width() << "x"
          << needed.height() << ", the notebook has " << area.width() << "x" << area.height();
    }
  });
  EXPECT_GE(pages, 1);
}

}  // namespace
}  // namespace mw::testing
