/*
 * Shows one help panel at a time in a window that is reused for the next. ShowPanel fills the
 * widgets and remembers the panel's links; a click on a link carries a panel number to FollowLink,
 * which finds the panel among those links and calls ShowPanel again.
 */
#include "gui/helpwindow.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "gui/text.h"

namespace mw::gui {

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      links_(new QLabel(this)),
      title_(new QLabel(this)),
      text_(new QTextBrowser(this)) {
  setObjectName("help-window");
  links_->setObjectName("help-links");
  links_->setTextFormat(Qt::RichText);
  connect(links_, &QLabel::linkActivated, this,
          [this](const QString& link) { FollowLink(link.toInt()); });
  title_->setObjectName("help-title");
  title_->setTextFormat(Qt::PlainText);
  QFont heading = title_->font();
  heading.setBold(true);
  heading.setPointSizeF(heading.pointSizeF() * 1.25);
  title_->setFont(heading);
  text_->setObjectName("help-text");
  text_->setLineWrapMode(QTextEdit::WidgetWidth);
  QFont fixed("Monospace");
  fixed.setStyleHint(QFont::TypeWriter);
  text_->setFont(fixed);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(links_);
  layout->addWidget(title_);
  layout->addWidget(text_);
  // Wide enough for the panels' lines, which are laid out in at most 100 columns; a narrower
  // window wraps them.
  constexpr int kColumns = 100;
  QFontMetrics metrics(fixed);
  // Adds to 100 characters of the fixed font everything else that takes width: frame and layout
  // margin on both sides, the scroll bar, and the document's own margin.
  const qreal width = metrics.horizontalAdvance(QString(kColumns, 'x')) +
                      2 * (text_->frameWidth() + layout->contentsMargins().left()) +
                      text_->verticalScrollBar()->sizeHint().width() +
                      2 * text_->document()->documentMargin();
  resize(static_cast<int>(width), 480);
}

void HelpWindow::ShowPanel(std::string_view windowTitle, const HelpPanel& panel) {
  panel_ = panel.number;
  windowTitle_ = windowTitle;
  // Kept because a link holds only the panel's number, which FollowLink looks up here.
  linked_ = panel.links;
  QString links;
  for (const HelpPanel& link : linked_)
    links += QString("<a href=\"%1\">Main window</a>").arg(link.number);
  links_->setText(links);
  links_->setVisible(!links.isEmpty());
  setWindowTitle(ToQt(panel.title) + " - " + ToQt(windowTitle));
  title_->setText(ToQt(panel.title));
  // The panels are plain text laid out in columns: shown as they are, never as markup.
  text_->setPlainText(ToQt(panel.text));
  show();
  raise();
  activateWindow();
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  // Esc with a modifier goes on to the base class.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
    close();
  else
    QWidget::keyPressEvent(event);
}

void HelpWindow::FollowLink(int number) {
  // Walks a copy, because ShowPanel replaces linked_ while `link` is still in use.
  for (const HelpPanel& link : std::vector<HelpPanel>(linked_))
    if (link.number == number) ShowPanel(windowTitle_, link);
}

}  // namespace mw::gui
