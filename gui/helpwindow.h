// The help window: one panel of the help library at a time, with its title and a link to the
// panel of the main window.
#pragma once

#include <QLabel>
#include <QTextBrowser>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend.h"

namespace mw::gui {

class HelpWindow : public QWidget {
 public:
  explicit HelpWindow(QWidget* parent);
  /// Shows `panel` in the window titled after the help instance and the panel.
  void ShowPanel(std::string_view windowTitle, const HelpPanel& panel);
  int Panel() const { return panel_; }

 protected:
  /// Esc closes the window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  /// Shows the linked panel `number`.
  void FollowLink(int number);

  QLabel* links_;
  QLabel* title_;
  QTextBrowser* text_;
  int panel_ = 0;
  std::string windowTitle_;
  std::vector<HelpPanel> linked_;
};

}  // namespace mw::gui
