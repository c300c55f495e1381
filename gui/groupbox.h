// A group box whose title sits on its frame's top line, so that the controls inside keep clear
// of both.
#pragma once

#include <QGroupBox>

namespace mw::gui {

class GroupBox : public QGroupBox {
 public:
  explicit GroupBox(QWidget* parent) : QGroupBox(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace mw::gui
