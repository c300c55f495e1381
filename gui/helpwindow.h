// The help window: one panel of the help library at a time, as prose that reflows with the window,
// with its title, a link to the panel of the main window, and Back after a link.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "windows/frontend.h"

namespace mw::gui {

/// A panel's text as paragraphs of rich text: in the help source a blank line separates
/// paragraphs and a single line break is a blank; the text is shown as it is, never as markup.
QString HelpProse(std::string_view text);

/// Where a help window of `size` (its frame included) goes: beside the frame `owner`, on the
/// right where `screen` has room, else on the left, else against the screen's edge on the roomier
/// side; level with the owner's top; always inside `screen`, smaller when it must be.
QRect HelpGeometry(QSize size, QRect owner, QRect screen);
/// How wide a help window that would be `preferred` wide (its frame included) is made: as wide
/// as the room beside `owner` on the roomier side when it is narrower there but at least
/// `minimum`, so that the window stands beside its owner rather than over it.
int HelpWidth(int preferred, int minimum, QRect owner, QRect screen);

class HelpWindow : public QWidget {
 public:
  explicit HelpWindow(QWidget* parent);
  /// Shows `panel` in the window titled after the panel and the help instance, beside `owner`
  /// (the window that asked for help) and inside the screen, sized to the panel's text.
  void ShowPanel(std::string_view windowTitle, const HelpPanel& panel, QWidget* owner);
  int Panel() const { return panel_.number; }

 protected:
  /// Esc closes the window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  /// Shows the panel in the window as it stands.
  void Show(const HelpPanel& panel);
  /// Shows the linked panel `number`, after which Back returns to this one.
  void FollowLink(int number);
  void GoBack();
  /// Sizes the window to its text and puts it beside `owner`, inside the screen.
  void PlaceBeside(QWidget* owner);

  QLabel* links_;
  QPushButton* back_;
  QLabel* title_;
  QTextBrowser* text_;
  HelpPanel panel_;
  std::string windowTitle_;
  std::vector<HelpPanel> history_;  ///< the panels Back returns to, the latest last
};

}  // namespace mw::gui
