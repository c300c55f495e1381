// The notebook control: a tab widget with its tabs on the right, their texts written across, the
// selected tab filled so that it stands out in any palette, and a mark on the tabs of pages that
// hold values not yet saved.
#pragma once

#include <QTabBar>
#include <QTabWidget>
#include <vector>

namespace mw::gui {

/// Tabs on the East side whose texts read horizontally, as on a paper notebook's index.
class AcrossTabBar : public QTabBar {
 public:
  explicit AcrossTabBar(QWidget* parent);
  /// The smallest size of every tab (the notebook's tab dimensions); 0 leaves the text's size.
  void SetMinimumTabSize(QSize size);
  /// Marks the tab `index` as a page with values not yet saved, or takes the mark away.
  void SetTabMarked(int index, bool marked);
  bool TabMarked(int index) const;
  /// The colour that fills the selected tab: the highlight, a third of the way from the window's.
  QColor SelectedTabColor() const;

 protected:
  QSize tabSizeHint(int index) const override;
  void paintEvent(QPaintEvent* event) override;
  /// Up and Down turn the pages, as Left and Right do: the tabs stand one above the other.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QSize minimumTab_;
  std::vector<bool> marked_;  ///< by tab index
};

class NotebookWidget : public QTabWidget {
 public:
  explicit NotebookWidget(QWidget* parent);
  AcrossTabBar* Tabs() const { return tabs_; }

 private:
  AcrossTabBar* tabs_;
};

}  // namespace mw::gui
