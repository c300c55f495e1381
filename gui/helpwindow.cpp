#include "gui/helpwindow.h"

#include <QVBoxLayout>

#include "gui/text.h"

namespace mw::gui {

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), title_(new QLabel(this)), text_(new QTextBrowser(this)) {
  setObjectName("help-window");
  title_->setObjectName("help-title");
  title_->setTextFormat(Qt::PlainText);
  QFont heading = title_->font();
  heading.setBold(true);
  heading.setPointSizeF(heading.pointSizeF() * 1.25);
  title_->setFont(heading);
  text_->setObjectName("help-text");
  text_->setLineWrapMode(QTextEdit::NoWrap);
  QFont fixed("Monospace");
  fixed.setStyleHint(QFont::TypeWriter);
  text_->setFont(fixed);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addWidget(text_);
  resize(640, 480);
}

void HelpWindow::ShowPanel(std::string_view windowTitle, const HelpPanel& panel) {
  panel_ = panel.number;
  setWindowTitle(ToQt(panel.title) + " - " + ToQt(windowTitle));
  title_->setText(ToQt(panel.title));
  // The panels are plain text laid out in columns: shown as they are, never as markup.
  text_->setPlainText(ToQt(panel.text));
  show();
  raise();
  activateWindow();
}

}  // namespace mw::gui
