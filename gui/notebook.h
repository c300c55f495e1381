// The notebook control: a tab widget with its tabs on the right, their texts written across.
#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace mw::gui {

/// Tabs on the East side whose texts read horizontally, as on a paper notebook's index.
class AcrossTabBar : public QTabBar {
 public:
  explicit AcrossTabBar(QWidget* parent);
  /// The smallest size of every tab (the notebook's tab dimensions); 0 leaves the text's size.
  void SetMinimumTabSize(QSize size);

 protected:
  QSize tabSizeHint(int index) const override;
  void paintEvent(QPaintEvent* event) override;
  /// Up and Down turn the pages, as Left and Right do: the tabs stand one above the other.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QSize minimumTab_;
};

class NotebookWidget : public QTabWidget {
 public:
  explicit NotebookWidget(QWidget* parent);
  AcrossTabBar* Tabs() const { return tabs_; }

 private:
  AcrossTabBar* tabs_;
};

}  // namespace mw::gui
