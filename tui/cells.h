// Where a dialog's controls land in character cells: one column per 4 dialog units across and one
// row per 8 down, scaled down when the template does not fit the cells it has.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "windows/layout.h"
#include "windows/window.h"

namespace mw::tui {

/// Cells per dialog unit across and down.
struct CellScale {
  double unitX = 0.25;
  double unitY = 0.125;
};

/// The scale at which a template `width` by `height` dialog units fits into `columns` by `rows`
/// cells: a quarter and an eighth where it fits, less where it does not.
CellScale FitInCells(int width, int height, int columns, int rows);

/// A control as its cells depend on it.
struct CellControl {
  WindowClass kind;
  unsigned style;
  std::string_view text;
  Rect rect;
};

/// The cells of every control of a dialog `dialogHeight` units high that has `columns` by `rows`
/// cells, in the same order: a control of one line of text takes one row, within the dialog; a
/// group box's frame keeps off the controls inside it; a check box or radio button has room for
/// its mark and its text.
std::vector<ScreenRect> PlaceControls(std::span<const CellControl> controls, int dialogHeight,
                                      int columns, int rows, CellScale scale);

/// Places the controls of a window that does not scroll (the main window, whose notebook shrinks
/// instead) in `columns` by `rows` cells, its template `width` by `height` units scaled to fit
/// them: where the scale leaves a push button fewer columns than its text, it takes them and
/// what stands right of it on its rows moves over, as far as the last column allows; one-row
/// controls stacked in the template keep a row each.
std::vector<ScreenRect> PlaceWindow(std::span<const CellControl> controls, int width, int height,
                                    int columns, int rows);

/// Whether controls placed in `columns` by `rows` cells keep clear of one another: each within the
/// cells, no two of them (group boxes aside) sharing a cell, a group box's frame crossing no other
/// control and leaving a row inside (two rows with a title) for what it holds, every text with
/// room for itself and its mark, and a list or a text of many lines with a line inside its frame.
bool PlacementSound(std::span<const CellControl> controls, std::span<const ScreenRect> placed,
                    int columns, int rows);

/// A dialog's controls laid out for a client area: where they go, and the cells they take in all,
/// more than the area's where they need more than it has.
struct CellLayout {
  std::vector<ScreenRect> placed;
  int columns = 0;
  int rows = 0;
};

/// Lays out a dialog `width` by `height` units for a client area of `columns` by `rows` cells:
/// scaled down to fit it, but no further than its controls keep clear of one another (at most to
/// one column per 4 units and one row per 8), so that a dialog too large for the area takes more
/// cells than the area has.
CellLayout LayOutControls(std::span<const CellControl> controls, int width, int height, int columns,
                          int rows);

/// The cells that a window's frame takes on each side.
struct Frame {
  int left = 0, top = 0, right = 0, bottom = 0;
};

/// A window fitted to the terminal.
struct WindowCells {
  bool bordered = true;
  ScreenRect window;  ///< from the terminal's upper left corner
  int columns = 0;    ///< of the client area
  int rows = 0;
};

/// Fits a dialog `width` by `height` units into a terminal of `columns` by `rows` cells, centred:
/// with its border where it fits at full size, else without it (and scaled down where it still
/// does not fit), so that the border's cells go to its controls.
WindowCells FitWindow(int width, int height, int columns, int rows, Frame bordered,
                      Frame unbordered);

/// The columns of the notebook's tab column for its widest tab text.
int TabColumns(int widestTab);
/// The cells of a notebook's page area: inside its frame, left of its tabs.
ScreenRect PageArea(int notebookColumns, int notebookRows, int tabColumns);

/// The columns that a template text takes on the screen: its characters without the mnemonic
/// mark.
int TextColumns(std::string_view text);

}  // namespace mw::tui
