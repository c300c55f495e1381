#include "gui/helpwindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/text.h"

namespace mw::gui {
namespace {

/// How wide the window's text is: about this many characters of the desktop's font.
constexpr int kTextColumns = 72;
/// The room kept between the help window and the window it explains.
constexpr int kGap = 8;

}  // namespace

QString HelpProse(std::string_view text) {
  QStringList paragraphs;
  QStringList lines;
  auto endParagraph = [&] {
    if (!lines.isEmpty()) paragraphs << "<p>" + lines.join(' ').toHtmlEscaped() + "</p>";
    lines.clear();
  };
  for (const QString& line : ToQt(text).split('\n')) {
    if (line.trimmed().isEmpty())
      endParagraph();
    else
      lines << line;
  }
  endParagraph();
  return paragraphs.join("");
}

QRect HelpGeometry(QSize size, QRect owner, QRect screen) {
  size = size.boundedTo(screen.size());
  int right = owner.right() + 1 + kGap;
  int left = owner.left() - kGap - size.width();
  int x = right;
  if (right + size.width() > screen.right() + 1) {
    if (left >= screen.left())
      x = left;
    else
      x = screen.right() - owner.right() >= owner.left() - screen.left()
              ? screen.right() + 1 - size.width()
              : screen.left();
  }
  int y = std::clamp(owner.top(), screen.top(), screen.bottom() + 1 - size.height());
  return QRect(QPoint(x, y), size);
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      links_(new QLabel(this)),
      back_(new QPushButton(MnemonicText("~Back"), this)),
      title_(new QLabel(this)),
      text_(new QTextBrowser(this)) {
  setObjectName("help-window");
  links_->setObjectName("help-links");
  links_->setTextFormat(Qt::RichText);
  connect(links_, &QLabel::linkActivated, this,
          [this](const QString& link) { FollowLink(link.toInt()); });
  back_->setObjectName("help-back");
  back_->setAutoDefault(false);
  connect(back_, &QPushButton::clicked, this, [this] { GoBack(); });
  title_->setObjectName("help-title");
  title_->setTextFormat(Qt::PlainText);
  QFont heading = title_->font();
  heading.setBold(true);
  heading.setPointSizeF(heading.pointSizeF() * 1.25);
  title_->setFont(heading);
  text_->setObjectName("help-text");
  text_->setLineWrapMode(QTextEdit::WidgetWidth);
  text_->setOpenLinks(false);
  auto* bar = new QHBoxLayout;
  bar->addWidget(back_);
  bar->addWidget(links_);
  bar->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(title_);
  layout->addWidget(text_);
}

void HelpWindow::ShowPanel(std::string_view windowTitle, const HelpPanel& panel, QWidget* owner) {
  windowTitle_ = windowTitle;
  history_.clear();
  Show(panel);
  // Shown first, so that the size of its frame is known.
  show();
  PlaceBeside(owner);
  raise();
  activateWindow();
}

void HelpWindow::Show(const HelpPanel& panel) {
  panel_ = panel;
  QString links;
  for (const HelpPanel& link : panel_.links)
    links += QString("<a href=\"%1\">Main window</a>").arg(link.number);
  links_->setText(links);
  links_->setVisible(!links.isEmpty());
  back_->setVisible(!history_.empty());
  setWindowTitle(ToQt(panel_.title) + " - " + ToQt(windowTitle_) + " Help");
  title_->setText(ToQt(panel_.title));
  text_->setHtml(HelpProse(panel_.text));
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
    close();
  else
    QWidget::keyPressEvent(event);
}

void HelpWindow::FollowLink(int number) {
  for (const HelpPanel& link : panel_.links)
    if (link.number == number) {
      HelpPanel linked = link;
      history_.push_back(panel_);
      Show(linked);
      return;
    }
}

void HelpWindow::GoBack() {
  if (history_.empty()) return;
  HelpPanel previous = history_.back();
  history_.pop_back();
  Show(previous);
}

void HelpWindow::PlaceBeside(QWidget* owner) {
  QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
  // As wide as a comfortable line of text and as high as the text then needs, within the screen.
  QFontMetrics metrics(text_->font());
  int textWidth = std::min(metrics.averageCharWidth() * kTextColumns, area.width() / 2);
  text_->document()->setTextWidth(textWidth);
  int chrome = 2 * text_->frameWidth() + text_->verticalScrollBar()->sizeHint().width();
  QMargins margins = layout()->contentsMargins();
  int width = textWidth + chrome + margins.left() + margins.right();
  int above = layout()->spacing() * 2 + title_->sizeHint().height() +
              std::max(back_->sizeHint().height(), links_->sizeHint().height());
  int height = static_cast<int>(text_->document()->size().height()) + 2 * text_->frameWidth() +
               above + margins.top() + margins.bottom();
  QSize frame = frameGeometry().size() - geometry().size();
  QRect beside =
      owner != nullptr ? owner->window()->frameGeometry() : QRect(area.topLeft(), QSize());
  QRect placed = HelpGeometry(QSize(width, height) + frame, beside, area);
  resize(placed.size() - frame);
  move(placed.topLeft());
}

}  // namespace mw::gui
