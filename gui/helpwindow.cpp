#include "gui/helpwindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/text.h"

namespace mw::gui {
namespace {

/// How wide the window's text is: about this many characters of the desktop's font, and no
/// fewer than the second number where the screen beside the owner has less room.
constexpr int kTextColumns = 72;
constexpr int kNarrowestColumns = 40;
/// The room kept between the help window and the window it explains.
constexpr int kGap = 8;

}  // namespace

QString HelpProse(std::string_view text) {
  QString html;
  QStringList words;
  int indent = -1;        ///< the blanks before the paragraph's first line; -1 outside a paragraph
  bool tableRow = false;  ///< whether the paragraph is a row of a table
  auto endParagraph = [&] {
    if (!words.isEmpty())
      html += QString("<p style=\"margin-left:%1em\">").arg(indent / 2.0) +
              words.join(' ').toHtmlEscaped() + "</p>";
    words.clear();
    indent = -1;
  };
  static const QRegularExpression kColumnGap("\\S {2,}\\S");
  for (const QString& line : ToQt(text).split('\n')) {
    QString shown = line.trimmed();
    if (shown.isEmpty()) {
      endParagraph();
      continue;
    }
    int blanks = static_cast<int>(line.indexOf(shown.front()));
    // A line continues the paragraph at its indentation, or below a first line that is itself
    // indented (a hanging indent); a line further out, a first indented line after a line that
    // is not, and a row of a table (words set apart by blanks, or a line level with the row
    // before) each begin a paragraph.
    bool row = kColumnGap.match(shown).hasMatch() || (tableRow && blanks == indent);
    bool continues = !row && indent >= 0 && (blanks == indent || (blanks > indent && indent > 0));
    if (!continues) {
      endParagraph();
      indent = blanks;
      tableRow = row;
    }
    words << shown.simplified();
  }
  endParagraph();
  return html;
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

int HelpWidth(int preferred, int minimum, QRect owner, QRect screen) {
  int room = std::max(screen.right() - owner.right() - kGap, owner.left() - kGap - screen.left());
  if (preferred <= room) return preferred;
  return room >= minimum ? room : std::min(preferred, screen.width());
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
  // Esc with a modifier goes on to the base class.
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
  // A window manager puts the frame around a new window a moment after it is shown: until then,
  // the frame of the owner stands for it.
  QSize frame = frameGeometry().size() - geometry().size();
  QPoint corner = geometry().topLeft() - frameGeometry().topLeft();
  if (owner != nullptr && frame.isNull()) {
    QWidget* window = owner->window();
    frame = window->frameGeometry().size() - window->geometry().size();
    corner = window->geometry().topLeft() - window->frameGeometry().topLeft();
  }
  QRect beside =
      owner != nullptr ? owner->window()->frameGeometry() : QRect(area.topLeft(), QSize());
  // As wide as a comfortable line of text where the screen beside the owner has room, and as
  // high as the text then needs, within the screen.
  QFontMetrics metrics(text_->font());
  int chrome = 2 * text_->frameWidth() + text_->verticalScrollBar()->sizeHint().width();
  QMargins margins = layout()->contentsMargins();
  int around = chrome + margins.left() + margins.right() + frame.width();
  int outer = HelpWidth(metrics.averageCharWidth() * kTextColumns + around,
                        metrics.averageCharWidth() * kNarrowestColumns + around, beside, area);
  text_->document()->setTextWidth(outer - around);
  int above = layout()->spacing() * 2 + title_->sizeHint().height() +
              std::max(back_->sizeHint().height(), links_->sizeHint().height());
  int height = static_cast<int>(text_->document()->size().height()) + 2 * text_->frameWidth() +
               above + margins.top() + margins.bottom();
  QRect placed = HelpGeometry(QSize(outer, height + frame.height()), beside, area);
  // The window's own rectangle, inside its frame.
  setGeometry(QRect(placed.topLeft() + corner, placed.size() - frame));
}

}  // namespace mw::gui
