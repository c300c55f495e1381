#include "gui/notebook.h"

#include <QKeyEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <algorithm>

namespace mw::gui {
namespace {

constexpr int kTabPadding = 8;
constexpr int kFocusMargin = 3;
/// The mark of a page with values not yet saved: a dot this many pixels across, left in the tab.
constexpr int kMarkSize = 6;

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

void AcrossTabBar::SetTabMarked(int index, bool marked) {
  if (index < 0) return;
  if (marked_.size() <= static_cast<std::size_t>(index)) marked_.resize(index + 1, false);
  if (marked_[index] == marked) return;
  marked_[index] = marked;
  setAccessibleTabName(index, marked ? tabText(index) + ", not saved" : tabText(index));
  update();
}

bool AcrossTabBar::TabMarked(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < marked_.size() && marked_[index];
}

QColor AcrossTabBar::SelectedTabColor() const {
  QColor window = palette().color(QPalette::Window);
  QColor highlight = palette().color(QPalette::Highlight);
  return QColor((2 * window.red() + highlight.red()) / 3,
                (2 * window.green() + highlight.green()) / 3,
                (2 * window.blue() + highlight.blue()) / 3);
}

QSize AcrossTabBar::tabSizeHint(int index) const {
  QFontMetrics metrics = fontMetrics();
  QSize text(metrics.horizontalAdvance(tabText(index)) + 2 * kTabPadding + kMarkSize,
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
    // Some styles draw the selected tab as the others under a dark palette.
    if (i == currentIndex())
      painter.fillRect(tabRect(i).adjusted(2, 2, -2, -2), SelectedTabColor());
    if (TabMarked(i)) {
      QRect tab = tabRect(i);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(palette().color(QPalette::Active, QPalette::WindowText));
      painter.drawEllipse(QRect(tab.left() + kTabPadding / 2, tab.center().y() - kMarkSize / 2,
                                kMarkSize, kMarkSize));
      painter.setRenderHint(QPainter::Antialiasing, false);
    }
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
