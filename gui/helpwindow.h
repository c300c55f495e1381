// The help window: one panel of the help library at a time, with its title.
#pragma once

#include <QLabel>
#include <QTextBrowser>
#include <QWidget>
#include <string_view>

#include "platform/frontend.h"

namespace mw::gui {

class HelpWindow : public QWidget {
 public:
  explicit HelpWindow(QWidget* parent);
  /// Shows `panel` in the window titled after the help instance and the panel.
  void ShowPanel(std::string_view windowTitle, const HelpPanel& panel);
  int Panel() const { return panel_; }

 private:
  QLabel* title_;
  QTextBrowser* text_;
  int panel_ = 0;
};

}  // namespace mw::gui
