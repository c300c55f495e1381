// The dialogs of the window layer in character cells: the widgets of a dialog's controls placed
// from its template, the surfaces they sit on (a window of its own or a notebook page) and the
// notebook with its tabs down the right side.
#pragma once

#include <final/final.h>

#include <string>
#include <vector>

#include "tui/cells.h"
#include "windows/window.h"

namespace mw::tui {

/// What the views ask of the front end: the user's keys and the views of other dialogs.
class ViewHost {
 public:
  virtual ~ViewHost() = default;
  /// A key pressed while `focus` has the focus; true when it was the front end's to act on (Enter,
  /// Esc, help, focus moves, page turns, mnemonics), so that the widget does not see it.
  virtual bool Key(finalcut::FWidget* focus, finalcut::FKey key) = 0;
  /// The surface of a notebook page, or null.
  virtual class PageSurface* PageOf(HWND page) const = 0;
  /// Whether the page shows a value not yet saved, which its tab marks.
  virtual bool ShowsUnsaved(HWND page) const = 0;
  /// A widget of a control took the focus, which must show.
  virtual void Focused(finalcut::FWidget* widget) = 0;
};

/// One control and the widget that shows it; `window` is null once the control is forgotten.
struct ControlView {
  HWND window;
  finalcut::FWidget* widget;       ///< null for group boxes and pictures, which the surface draws
  std::vector<std::string> items;  ///< a combo box's list as last shown
  ScreenRect cells;                ///< where it was placed last
};

/// The controls of one dialog on a surface widget.
class DialogContent {
 public:
  DialogContent(ViewHost& host, HWND dialog, finalcut::FWidget* surface);

  HWND Dialog() const { return dialog_; }
  const std::vector<ControlView>& Controls() const { return controls_; }
  /// The control behind a widget (or behind the widget's parent: a combo box's entry part), or
  /// null.
  HWND ControlOf(const finalcut::FWidget* widget) const;
  finalcut::FWidget* WidgetOf(HWND control) const;
  /// Places the controls in a client area of `columns` by `rows` cells: one column per 4 dialog
  /// units and one row per 8, scaled down when the template does not fit, but not so far that
  /// the controls meet; the dialog then takes more cells than the area has, and the area shows
  /// the part that holds the focus (the main window, whose notebook shrinks instead, excepted).
  void Place(int columns, int rows);
  /// Brings a control's widget, and the label before it on its row, into view.
  void Reveal(const finalcut::FWidget* widget);
  /// Shows what the program holds for a control.
  void Refresh(HWND control);
  /// Shows or hides the controls' widgets, as their surface is shown or hidden.
  void Show(bool shown);
  /// The control is gone: its widget no longer passes input on.
  void Forget(HWND control);
  /// The dialog is gone with its controls: nothing of it is shown or placed any more.
  void ForgetAll();
  /// Draws the group boxes' frames and titles on the surface, `left` and `top` cells in, a mark
  /// after each field whose text runs past it, and where the dialog takes more cells than its
  /// area, marks at the area's edges where more of it lies.
  void DrawFrames(int left, int top);

 private:
  /// The view of the control whose widget `widget` is (or holds it), or the end.
  std::vector<ControlView>::const_iterator ViewOf(const finalcut::FWidget* widget) const;
  /// Moves the part in view, at least, to show a control and the label before it on its row;
  /// false when it showed them already.
  bool ScrollTo(std::vector<ControlView>::const_iterator view);
  /// The columns of a control that show in the part in view: all of them, or for a label whose
  /// start shows, those up to the area's edge; 0 where it does not show.
  int ShownColumns(const ControlView& view) const;
  /// Whether a control's cells lie within the part of the dialog in view.
  bool InView(const ControlView& view) const;
  /// Puts the widgets where the part in view has them, and shows those in view.
  void Arrange();
  /// Shows the widgets of the controls in view while the surface shows.
  void ShowInView();
  finalcut::FWidget* CreateControl(HWND control);
  void Typed(finalcut::FWidget* widget, const finalcut::FString& text);
  void Clicked(finalcut::FWidget* widget);
  void Chosen(finalcut::FWidget* widget);
  /// Shows a check list's view from the window layer.
  void RefreshCheckList(ControlView& view);

  ViewHost& host_;
  HWND dialog_;
  finalcut::FWidget* surface_;
  std::vector<ControlView> controls_;
  int columns_ = 0;  ///< the cells the controls take across
  int rows_ = 0;     ///< and down
  ScreenRect view_;  ///< the part of those cells that the area shows
  bool shown_ = true;
  bool refreshing_ = false;
};

/// A dialog in a frame of its own: the main window, a modal dialog.
class WindowSurface : public finalcut::FDialog {
 public:
  WindowSurface(ViewHost& host, HWND dialog, finalcut::FWidget* parent);
  DialogContent& Content() { return content_; }
  /// Sizes the window to its template, scaled down to the terminal, centres it and places its
  /// controls.
  void FitToTerminal();

 protected:
  void draw() override;
  void onKeyPress(finalcut::FKeyEvent* event) override;
  void onClose(finalcut::FCloseEvent* event) override;
  void onShow(finalcut::FShowEvent* event) override;
  void adjustSize() override;

 private:
  ViewHost& host_;
  DialogContent content_;
  bool fitting_ = false;
};

/// A notebook page: a dialog without a frame inside the notebook.
class PageSurface : public finalcut::FWidget {
 public:
  PageSurface(ViewHost& host, HWND page, finalcut::FWidget* notebook);
  DialogContent& Content() { return content_; }

 protected:
  void draw() override;
  void onKeyPress(finalcut::FKeyEvent* event) override;

 private:
  ViewHost& host_;
  DialogContent content_;
};

/// The notebook: the top page on the left, the tabs down the right side, scrolled to hold the
/// top page's where they are more than the rows. The tab column takes the focus; the arrow keys,
/// Page Up and Page Down, a tab's first letter and the mouse turn the pages.
class NotebookView : public finalcut::FWidget {
 public:
  NotebookView(ViewHost& host, HWND notebook, finalcut::FWidget* parent);
  /// Shows the top page and the tabs as the program holds them.
  void Refresh();
  /// Turns `step` pages on (negative: back), going round at the ends.
  void Turn(int step);
  /// The surface of the top page, or null.
  PageSurface* TopPage() const;
  /// Places the pages in the notebook's current size.
  void PlacePages();
  /// The notebook is gone: the view shows nothing more.
  void Forget();

 protected:
  void draw() override;
  void onKeyPress(finalcut::FKeyEvent* event) override;
  void onMouseDown(finalcut::FMouseEvent* event) override;
  void onFocusIn(finalcut::FFocusEvent* event) override;
  void onFocusOut(finalcut::FFocusEvent* event) override;

 private:
  int TabColumns() const;
  /// The index of the top page's tab.
  int TopIndex() const;
  void TurnTo(std::size_t index);

  ViewHost& host_;
  HWND notebook_;
  int firstTab_ = 0;  ///< the tab on the first row, where the rows are fewer than the tabs
};

/// Whether the focus lies on `widget` or inside it (a combo box's entry part).
bool HoldsFocus(const finalcut::FWidget* widget);

/// Word-wraps `text` at `width` columns, keeping its own line ends.
std::string WrapText(std::string_view text, std::size_t width);

}  // namespace mw::tui
