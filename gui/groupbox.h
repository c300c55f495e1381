// A group box whose title sits on its frame's top line, so that the controls inside keep clear
// of both, and whose mnemonic moves the focus to the first control inside.
#pragma once

#include <QGroupBox>
#include <QPointer>

namespace mw::gui {

class GroupBox : public QGroupBox {
 public:
  explicit GroupBox(QWidget* parent) : QGroupBox(parent) {}
  /// The control that the title's mnemonic gives the focus to (the controls stand beside the
  /// group box, not in it).
  void SetBuddy(QWidget* buddy) { buddy_ = buddy; }
  QWidget* Buddy() const { return buddy_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<QWidget> buddy_;
};

}  // namespace mw::gui
