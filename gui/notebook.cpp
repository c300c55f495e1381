#include "gui/notebook.h"

#include <QKeyEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <algorithm>

namespace mw::gui {
namespace {

constexpr int kTabPadding = 8;
constexpr int kFocusMargin = 3;

}  // namespace

AcrossTabBar::AcrossTabBar(QWidget* parent) : QTabBar(parent) {
  setShape(QTabBar::RoundedEast);
  setExpanding(false);
  setUsesScrollButtons(true);
}

void AcrossTabBar::SetMinimumTabSize(QSize size) {
  minimumTab_ = size;
  updateGeometry();
  update();
}

QSize AcrossTabBar::tabSizeHint(int index) const {
  QFontMetrics metrics = fontMetrics();
  QSize text(metrics.horizontalAdvance(tabText(index)) + 2 * kTabPadding,
             metrics.height() + kTabPadding);
  return text.expandedTo(minimumTab_);
}

void AcrossTabBar::paintEvent(QPaintEvent*) {
  // The style draws the tab shapes for the East side; the texts are drawn across on top.
  QStylePainter painter(this);
  for (int i = 0; i < count(); ++i) {
    QStyleOptionTab option;
    initStyleOption(&option, i);
    painter.drawControl(QStyle::CE_TabBarTabShape, option);
    painter.setPen(palette().color(isTabEnabled(i) ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    painter.drawText(tabRect(i), Qt::AlignCenter | Qt::TextShowMnemonic, tabText(i));
    if ((option.state & QStyle::State_HasFocus) != 0) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(option);
      focus.rect = tabRect(i).adjusted(kFocusMargin, kFocusMargin, -kFocusMargin, -kFocusMargin);
      painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
  }
}

void AcrossTabBar::keyPressEvent(QKeyEvent* event) {
  int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
  if (step == 0 || event->modifiers() != Qt::NoModifier) {
    QTabBar::keyPressEvent(event);
    return;
  }
  for (int index = currentIndex() + step; index >= 0 && index < count(); index += step)
    if (isTabEnabled(index)) {
      setCurrentIndex(index);
      break;
    }
}

NotebookWidget::NotebookWidget(QWidget* parent)
    : QTabWidget(parent), tabs_(new AcrossTabBar(this)) {
  setTabBar(tabs_);
  setTabPosition(QTabWidget::East);
  setDocumentMode(false);
  // Tab reaches the tabs after the page's controls, not the notebook before them.
  // (Qt hands a widget's focus policy on to its focus proxy, the tabs, which keep theirs.)
  setFocusPolicy(Qt::NoFocus);
  tabs_->setFocusPolicy(Qt::TabFocus);
}

}  // namespace mw::gui
