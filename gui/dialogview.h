// One dialog of the window layer on the screen: a widget laid out from the dialog's template,
// with one child widget per control, showing the program's state and passing on the user's input.
#pragma once

#include <QWidget>
#include <set>
#include <utility>
#include <vector>

#include "gui/dialogunits.h"
#include "windows/frontend.h"
#include "windows/window.h"

namespace mw::gui {

class DialogView;

/// What a dialog view asks of the front end that shows it.
class DialogHost {
 public:
  /// The view of a page for the notebook: the page's dialog view, or null.
  virtual DialogView* PageView(HWND page) const = 0;
  /// The widget of an Icon or Bitmap control of `size` pixels: its picture, or an empty frame.
  virtual QWidget* CreatePicture(HWND control, QWidget* parent, QSize size) const = 0;
  /// A frame moved on the desktop: when the user moved it, the window layer learns where to.
  virtual void FrameMoved(DialogView* view) = 0;

 protected:
  ~DialogHost() = default;
};

class DialogView : public QWidget {
 public:
  /// Builds the view of `dialog` and of its controls; `parent` and `flags` make it a window of
  /// its own or a page inside the notebook.
  DialogView(DialogHost& frontEnd, HWND dialog, QWidget* parent, Qt::WindowFlags flags);

  HWND Dialog() const { return dialog_; }
  const DialogUnits& Units() const { return units_; }
  /// The controls and their widgets in template order (null entries are forgotten controls).
  const std::vector<std::pair<HWND, QWidget*>>& Controls() const { return controls_; }
  /// The widget of a control of this dialog, or null.
  QWidget* ControlWidget(HWND control) const;
  /// Shows what the program holds for one control, or for the dialog itself.
  void Refresh(HWND window);
  /// The control is gone: its widget no longer passes input on.
  void Forget(HWND control);
  /// Gives the focus to the first control that Tab visits, as a window opens.
  void FocusFirstControl();
  /// Marks the title and the notebook's tabs with the program's work state (a frame's only).
  void ShowWorkState(const WorkState& state);
  /// Adds `notice` to a frame's title, or takes it away when it is empty.
  void ShowWaitNotice(const QString& notice);
  /// The mnemonic letters of this dialog's controls.
  std::set<QChar> MnemonicLetters() const;

 protected:
  /// Closing the window from the desktop is WM_CLOSE to the dialog, as the system menu's Close.
  void closeEvent(QCloseEvent* event) override;
  /// A page builds its controls here, the first time it is shown.
  void showEvent(QShowEvent* event) override;
  /// A frame that the user moves tells the window layer where it now stands.
  void moveEvent(QMoveEvent* event) override;

 private:
  /// Creates the widgets of the controls, once.
  void BuildControls();
  QWidget* CreateControl(HWND control);
  /// Gives buttons that touch or overlap side by side a pixel of room between them.
  void KeepButtonsApart();
  /// The name a screen reader gives control `index`: from its label, its text, or our own.
  QString AccessibleName(std::size_t index) const;
  /// Orders the focus chain: see AppendFocusChain.
  void OrderFocus();
  void ConnectInput(QWidget* widget);
  void SetBuddies();
  /// The control behind a widget while it is alive, else null.
  HWND ControlOf(const QWidget* widget) const;
  void Typed(const QWidget* widget, const QString& before, const QString& after);
  void RefreshNotebook(HWND notebook, QWidget* widget);
  /// Appends the widgets that take the focus in the order Tab visits them: the controls in
  /// template order, and in place of a notebook the controls of its pages, then its tabs.
  void AppendFocusChain(std::vector<QWidget*>& chain) const;

  DialogHost& frontEnd_;
  HWND dialog_;
  DialogUnits units_;
  std::vector<std::pair<HWND, QWidget*>> controls_;
  bool built_ = false;  ///< whether the controls' widgets exist
  QString titleNote_;   ///< what the title says after the window's text: the last Save's time
  QString waitNote_;    ///< what the title says after that while a step waits for another instance
};

}  // namespace mw::gui
