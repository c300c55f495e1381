#include "gui/groupbox.h"

#include <qdrawutil.h>

#include <QEvent>
#include <QPainter>

namespace mw::gui {
namespace {

/// Where the title starts, and the room on either side of it, in pixels.
constexpr int kTitleIndent = 6;
constexpr int kTitlePadding = 2;

}  // namespace

bool GroupBox::event(QEvent* event) {
  if (event->type() == QEvent::Shortcut && buddy_ != nullptr) {
    buddy_->setFocus(Qt::ShortcutFocusReason);
    return true;
  }
  return QGroupBox::event(event);
}

void GroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QFontMetrics metrics = fontMetrics();
  QString text = title();
  // An etched frame whose top line runs through the middle of the title. (Styles draw their own
  // group box frame below the title, where the templates place controls.)
  int top = text.isEmpty() ? 0 : metrics.height() / 2;
  qDrawShadeRect(&painter, rect().adjusted(0, top, 0, 0), palette(), true, 1);
  if (text.isEmpty()) return;
  QRect title(kTitleIndent, 0, metrics.size(Qt::TextShowMnemonic, text).width() + 2 * kTitlePadding,
              metrics.height());
  painter.fillRect(title, palette().brush(backgroundRole()));
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(title, Qt::AlignCenter | Qt::TextShowMnemonic, text);
}

}  // namespace mw::gui
