// Every template as the desktop draws it: controls that do not overlap, texts that fit their
// controls, and pages that fit the notebook, with the fonts of this desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <map>
#include <tuple>

#include "app/programparts.h"
#include "gui/text.h"
#include "pages/about/ids.h"
#include "pages/dos_settings/ids.h"
#include "pages/paths/ids.h"
#include "pages/shell/ids.h"
#include "pages/swap_file/ids.h"
#include "pages/system/ids.h"
#include "pages/user/ids.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "tests/gui_testing.h"

namespace mw::testing {
namespace {

/// Controls may share one dialog unit at their edges (the main window's buttons do), no more.
constexpr int kTolerance = 1;

// The outer rectangle is widened by the tolerance on all four sides. With an outer x of 10 and cx
// of 50, an inner control may start at 9 and end at 61.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - kTolerance && inner.y >= outer.y - kTolerance &&
         inner.x + inner.cx <= outer.x + outer.cx + kTolerance &&
         inner.y + inner.cy <= outer.y + outer.cy + kTolerance;
}

// The extents of the common rectangle come out zero or negative when the two lie apart. Both must
// exceed the tolerance: with a at x 0 and cx 40, a neighbour at x 39 shares 1 unit and passes,
// while one at x 38 shares 2 and overlaps if the heights do too.
bool Overlap(const Rect& a, const Rect& b) {
  int width = std::min(a.x + a.cx, b.x + b.cx) - std::max(a.x, b.x);
  int height = std::min(a.y + a.cy, b.y + b.cy) - std::max(a.y, b.y);
  return width > kTolerance && height > kTolerance;
}

/// A group box frames the controls inside it; any other overlap is a fault.
bool Clash(const ControlTemplate& a, const ControlTemplate& b) {
  // The frame may be either argument, because the caller passes each pair once, in template order.
  // The exemption is therefore tried in both directions before the plain overlap test. A control
  // that sticks out of the box by more than the tolerance gets no exemption.
  if (a.kind == WindowClass::GroupBox && Inside(b.rect, a.rect)) return false;
  if (b.kind == WindowClass::GroupBox && Inside(a.rect, b.rect)) return false;
  return Overlap(a.rect, b.rect);
}

/// Why the text of a control does not fit it on the screen, or empty when it fits.
std::string TextMisfit(QWidget* widget, const ControlTemplate& control) {
  // The text is measured in the widget's own font, in pixels. The room starts as the full width of
  // the widget and loses what the style needs for itself.
  QFontMetrics metrics(widget->font());
  QString text = gui::PlainText(control.text);
  int room = widget->width();
  QStyle* style = widget->style();
  // A QPushButton is also a QAbstractButton, so it has to be tested first. Otherwise it would be
  // charged for the indicator of a check box or radio button instead of its margin.
  if (qobject_cast<QPushButton*>(widget) != nullptr) {
    room -= style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget);
  } else if (qobject_cast<QAbstractButton*>(widget) != nullptr) {
    room -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) +
            style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget);
  } else if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->wordWrap()) {
    // The rectangle's height of 0 sets no limit: the text is wrapped at the given width, and the
    // height it needs comes back. A wrapped label is decided here, since the one-line checks below
    // would reject text that properly takes several lines.
    int height = metrics.boundingRect(QRect(0, 0, room, 0), Qt::TextWordWrap, text).height();
    return height <= widget->height() ? "" : "wrapped text is " + std::to_string(height) + " high";
  }
  if (metrics.height() > widget->height())
    return "font is " + std::to_string(metrics.height()) + " high, control " +
           std::to_string(widget->height());
  // An entry field or combo box can hold more text than it shows, so for these the font height
  // above is the whole check.
  if (control.kind == WindowClass::Entry || control.kind == WindowClass::Combo) return "";
  int width = metrics.horizontalAdvance(text);
  return width <= room ? ""
                       : "text needs " + std::to_string(width) + ", room " + std::to_string(room);
}

/// Calls `test` with every template and the view of its dialog, loaded on its own.
void OnEveryTemplate(
    const std::function<void(const DialogTemplate&, gui::DialogView* view)>& test) {
  // Each call builds a front end of its own and ends it again, so a test starts with no dialogs
  // left from another. Numbers from 1 to 20 without a template are skipped. The dialog is
  // destroyed as soon as `test` returns, so the view must not be kept beyond the call.
  gui::QtFrontEnd frontEnd;
  WinInitialize(frontEnd, FindDialogTemplate);
  for (int id = 1; id <= 20; ++id) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(id);
    if (dialogTemplate == nullptr) continue;
    SCOPED_TRACE("dialog " + std::to_string(id));
    HWND dialog = WinLoadDlg(nullptr, nullptr, WinDefDlgProc, id, nullptr);
    test(*dialogTemplate, frontEnd.View(dialog));
    WinDestroyWindow(dialog);
  }
  WinTerminate();
}

TEST(DesktopLayout, NoTwoControlsOverlapAndEveryTextFits) {
  OnEveryTemplate([](const DialogTemplate& dialogTemplate, gui::DialogView* view) {
    // Grabbing the view makes it draw itself. The picture is counted in device pixels and the view
    // in logical ones, so the sizes are compared through the pixel ratio: a view 400 wide gives a
    // picture 800 wide at a ratio of 2.
    QImage picture = view->grab().toImage();
    EXPECT_EQ(picture.size(), view->size() * picture.devicePixelRatio());
    std::span<const ControlTemplate> controls = dialogTemplate.controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const ControlTemplate& control = controls[i];
      std::string name = control.text;
      // Starting after i compares each pair once and keeps a control from being compared with
      // itself.
      for (std::size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(Clash(control, controls[j]))
            << "\"" << name << "\" (" << control.id << ") overlaps \"" << controls[j].text << "\" ("
            << controls[j].id << ")";
      // A control without text has nothing to measure, but its overlaps have been checked by now.
      if (*control.text == '\0') continue;
      // The same index is used for the template and for the view, so this relies on the view
      // listing its controls in template order.
      QWidget* widget = view->Controls()[i].second;
      EXPECT_EQ(TextMisfit(widget, control), "") << "\"" << name << "\"";
    }
  });
}

// The loops meet each pair of buttons in both orders, and the x test keeps the one with the left
// button first. Pairs whose vertical ranges do not meet stand in different rows and are skipped.
TEST(DesktopLayout, AdjacentButtonsKeepAPixelApart) {
  OnEveryTemplate([](const DialogTemplate&, gui::DialogView* view) {
    for (const auto& [left, a] : view->Controls())
      for (const auto& [right, b] : view->Controls()) {
        if (qobject_cast<QPushButton*>(a) == nullptr || qobject_cast<QPushButton*>(b) == nullptr ||
            a == b || a->x() >= b->x() || a->geometry().bottom() < b->y() ||
            b->geometry().bottom() < a->y())
          continue;
        // QRect's right() is the last column inside the rectangle, hence the extra 1. A button at
        // x 10 with a width of 50 ends in column 59: a neighbour at 61 leaves 1 pixel and passes,
        // one at 60 leaves 0 and fails.
        EXPECT_GE(b->x() - a->geometry().right() - 1, 1)
            << "\"" << left->text << "\" and \"" << right->text << "\"";
      }
  });
}

TEST(DesktopLayout, TheBackupsDiffIsMonospacedAndEveryFieldHasAName) {
  // The key holds the dialog as well as the control, because different dialogs use the same
  // control numbers.
  std::map<std::pair<int, int>, QString> names;
  OnEveryTemplate([&](const DialogTemplate& dialogTemplate, gui::DialogView* view) {
    for (const auto& [control, widget] : view->Controls()) {
      names[{dialogTemplate.id, control->id}] = widget->accessibleName();
      if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
        QFontMetrics metrics(text->font());
        // Four narrow letters and four wide ones take the same width only in a font of fixed
        // pitch. The check is on the font's measures, so it holds whatever family the desktop
        // supplies.
        EXPECT_EQ(metrics.horizontalAdvance("iiii"), metrics.horizontalAdvance("WWWW"))
            << QFontInfo(text->font()).family().toStdString();
      }
    }
  });
  const std::tuple<int, int, const char*> expected[] = {
      {ids::paths::kDialog, ids::paths::kAddLibraryPath, "Add path"},
      {ids::paths::kDialog, ids::paths::kRemoveDataPath, "Remove path"},
      {ids::dos_settings::kDialog, ids::dos_settings::kAddPath, "Add path"},
      {ids::swap_file::kDialog, ids::swap_file::kSwapPathField,
       "Swap path, minimum free space and size"},
      {ids::system_page::kDialog, ids::system_page::kBuffersField, "Buffers"},
      {ids::system_page::kDialog, ids::system_page::kKeysBox, "Keys On"},
      {ids::shell::kDialog, ids::shell::kWorkplaceShellField, "Workplace Shell"},
      {ids::paths::kDialog, ids::paths::kProgramPathList, "Program path(PATH)"},
      {ids::backups::kDialog, ids::backups::kConfigDiff, "CONFIG.SYS"},
      {ids::main_window::kDialog, ids::main_window::kRestartButton, "Restart"},
  };
  // A control that was not found gives an empty name from the map, so it fails the comparison
  // instead of stopping the test.
  for (const auto& [dialog, control, name] : expected)
    EXPECT_EQ(names[std::make_pair(dialog, control)].toStdString(), name)
        << dialog << " " << control;
}

/// The first row of a group box's picture that a frame line crosses: most of its pixels right of
/// the title differ from the background; -1 when there is none.
int FrameTop(QGroupBox* box) {
  QImage picture = box->grab().toImage();
  // The top right corner lies beside the title and above the frame line, so its colour is taken as
  // the background.
  QColor background = picture.pixelColor(picture.width() - 1, 0);
  // The scan starts 16 pixels beyond the title's width and ends 4 before the right edge, to keep
  // the title and the frame's corner out of the count. A title too long for that leaves no
  // columns, and the result is -1.
  int from = box->fontMetrics().horizontalAdvance(box->title()) + 16;
  int to = picture.width() - 4;
  for (int y = 0; y < picture.height() && from < to; ++y) {
    int drawn = 0;
    for (int x = from; x < to; ++x)
      if (picture.pixelColor(x, y) != background) ++drawn;
    // More than half of the scanned pixels must differ: of 100 columns, 51 make a line and 50 do
    // not.
    if (2 * drawn > to - from) return y;
  }
  return -1;
}

TEST(DesktopLayout, AGroupBoxTitleSitsOnItsFrameAndNoControlCoversTheFrame) {
  OnEveryTemplate([](const DialogTemplate&, gui::DialogView* view) {
    const auto& controls = view->Controls();
    for (const auto& [group, frame] : controls) {
      auto* box = qobject_cast<QGroupBox*>(frame);
      if (box == nullptr || box->title().isEmpty()) continue;
      int top = FrameTop(box);
      // The frame line should run through the middle of the title. A font 17 pixels high has its
      // middle at 8, so a line in rows 6 to 10 is accepted; the -1 for a missing line falls
      // outside the range for a font of 4 pixels or more.
      int middle = box->fontMetrics().height() / 2;
      EXPECT_TRUE(top >= middle - 2 && top <= middle + 2)
          << "the frame of \"" << group->text << "\" begins at " << top << ", not beside its title";
      for (const auto& [control, widget] : controls) {
        // Other group boxes and controls outside this one are passed over, as they have no place
        // below its title.
        if (control == group || control->kind == WindowClass::GroupBox ||
            !Inside(control->rect, group->rect))
          continue;
        // The line was found in the box's own coordinates, so the box's y is added to compare it
        // with the position of the control.
        EXPECT_GT(widget->y(), frame->y() + top)
            << "\"" << control->text << "\" covers the frame of \"" << group->text << "\"";
      }
    }
  });
}

/// The size of a dialog's view, and the colours of its blue text and background, under the
/// application's font and palette of the moment.
struct Drawn {
  QSize size;
  // `blue` stays an invalid colour when the dialog has no control with the SS_BLUE style.
  QColor blue, background;
};
// The front end and the dialog are created afresh in each call, so they take up the font and
// palette set just before it. The values are copied out before the dialog is destroyed.
Drawn DrawDialog(int id) {
  gui::QtFrontEnd frontEnd;
  WinInitialize(frontEnd, FindDialogTemplate);
  HWND dialog = WinLoadDlg(nullptr, nullptr, WinDefDlgProc, id, nullptr);
  gui::DialogView* view = frontEnd.View(dialog);
  Drawn drawn{view->size(), {}, view->palette().color(QPalette::Window)};
  for (const auto& [control, widget] : view->Controls())
    if ((control->style & SS_BLUE) != 0) drawn.blue = widget->palette().color(QPalette::WindowText);
  WinDestroyWindow(dialog);
  WinTerminate();
  return drawn;
}

TEST(DesktopLayout, TheDesktopsFontSizesEveryWindow) {
  QFont desktop = QApplication::font();
  QSize normal = DrawDialog(ids::main_window::kDialog).size;
  QFont larger = desktop;
  larger.setPointSizeF(desktop.pointSizeF() * 1.5);
  QApplication::setFont(larger);
  QSize grown = DrawDialog(ids::main_window::kDialog).size;
  // The font belongs to the whole application, so it is put back before the checks and later tests
  // measure with the original one.
  QApplication::setFont(desktop);
  // A font 1.5 times as large must enlarge the window by more than 1.3 times, which leaves space
  // for rounding and fixed margins. A width of 600 has to grow beyond 780.
  EXPECT_GT(grown.width(), normal.width() * 13 / 10);
  EXPECT_GT(grown.height(), normal.height() * 13 / 10);
}

TEST(DesktopLayout, TheBlueNameOfTheAboutPageStaysReadableOnADarkPalette) {
  QPalette light = QApplication::palette();
  QPalette dark = light;
  dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
  dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  for (const QPalette& palette : {light, dark}) {
    QApplication::setPalette(palette);
    Drawn about = DrawDialog(ids::about::kDialog);
    // An invalid colour has 0 for both parts, so a page without any blue text fails here too.
    EXPECT_GT(about.blue.blue(), about.blue.red());
    // Lightness runs from 0 to 255. On a background of lightness 43, the dark grey set above, the
    // text needs more than 133.
    EXPECT_GT(std::abs(about.blue.lightness() - about.background.lightness()), 90)
        << about.blue.name().toStdString() << " on " << about.background.name().toStdString();
  }
  QApplication::setPalette(light);
}

/// The mean colour of a part of a picture.
QColor MeanColor(const QImage& picture, QRect part) {
  // QRect's right() and bottom() still belong to the rectangle, so both loops include them. The
  // channels are summed apart and divided as whole numbers, dropping fractions; an empty part
  // gives an invalid colour instead of a division by zero.
  long red = 0, green = 0, blue = 0, count = 0;
  for (int y = part.top(); y <= part.bottom(); ++y)
    for (int x = part.left(); x <= part.right(); ++x) {
      QColor pixel = picture.pixelColor(x, y);
      red += pixel.red();
      green += pixel.green();
      blue += pixel.blue();
      ++count;
    }
  return count == 0 ? QColor() : QColor(red / count, green / count, blue / count);
}

TEST(DesktopLayout, TheSelectedTabStandsOutInADarkAndALightPaletteAndTabsUseThePageFont) {
  QPalette light = QApplication::palette();
  QPalette dark = light;
  // Window and tabs alike dark, as a dark theme draws them.
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button, QPalette::Base})
    dark.setColor(role, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
  for (const QPalette& palette : {dark, light}) {
    QApplication::setPalette(palette);
    TempFolder drive;
    CopySample(drive);
    RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
      auto* notebook = ControlWidget<QTabWidget>(frontEnd.MainView(), 2);
      QTabBar* tabs = notebook->tabBar();
      // The selected tab is compared with the one before it, so the page turned to must not be the
      // first.
      TurnToPage(frontEnd, "System");
      QImage picture = tabs->grab().toImage();
      int selected = tabs->currentIndex();
      auto inside = [&](int index) {
        QRect tab = tabs->tabRect(index);
        // A strip 4 pixels wide, 3 inside the tab's edges, samples the fill rather than the
        // border. A tab 30 high gives a strip 24 high.
        return QRect(tab.left() + 3, tab.top() + 3, 4, tab.height() - 6);
      };
      QColor chosen = MeanColor(picture, inside(selected));
      QColor other = MeanColor(picture, inside(selected - 1));
      int difference = std::abs(chosen.red() - other.red()) +
                       std::abs(chosen.green() - other.green()) +
                       std::abs(chosen.blue() - other.blue());
      EXPECT_GT(difference, 60) << chosen.name().toStdString() << " beside "
                                << other.name().toStdString();
      // The page's text is in its controls' font; the tabs are labelled in the same.
      auto* page = dynamic_cast<gui::DialogView*>(notebook->currentWidget());
      EXPECT_EQ(tabs->font().pointSizeF(), ControlWidget<QLineEdit>(page, 3)->font().pointSizeF());
    });
  }
  // The palette is shared by the whole application, so the later tests need the original back.
  QApplication::setPalette(light);
}

TEST(DesktopLayout, EveryPageFitsTheNotebook) {
  TempFolder drive;
  WriteBootDrive(drive, "");
  // Answers the message boxes that a nearly empty boot drive may bring up, so that they do not
  // hold up the run.
  DesktopUser user;
  int pages = 0;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    auto* notebook = ControlWidget<QTabWidget>(frontEnd.MainView(), 2);
    // The stacked widget inside the tab widget is the area left for a page; the tab widget's own
    // size would include the tabs.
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
  // Without this the test would pass when the callback did not run or no tab held a page.
  EXPECT_GE(pages, 1);
}

}  // namespace
}  // namespace mw::testing
