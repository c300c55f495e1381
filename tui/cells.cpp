#include "tui/cells.h"

#include <algorithm>

namespace mw::tui {
namespace {

/// 1 where `units` dialog units of `perCell` units each fit into `cells`, less where they do not.
double FitScale(int cells, int units, double perCell) {
  double needed = units / perCell;
  return needed <= cells || needed <= 0 ? 1.0 : cells / needed;
}

bool SingleRow(WindowClass kind, unsigned style) {
  return kind != WindowClass::Notebook && kind != WindowClass::GroupBox &&
         !(kind == WindowClass::Entry && (style & ES_MULTILINE) != 0);
}

}  // namespace

CellScale FitInCells(int width, int height, int columns, int rows) {
  return {FitScale(columns, width, 4) / 4, FitScale(rows, height, 8) / 8};
}

ScreenRect ControlCells(WindowClass kind, unsigned style, std::string_view text, const Rect& rect,
                        int dialogHeight, int rows, CellScale scale) {
  ScreenRect cells = PlaceRect(rect, dialogHeight, scale.unitX, scale.unitY);
  cells.width = std::max(cells.width, 1);
  cells.height = SingleRow(kind, style) ? 1 : std::max(cells.height, 1);
  cells.top = std::clamp(cells.top, 0, std::max(rows - cells.height, 0));
  // A check box's or radio button's mark takes four columns before its text.
  if (kind == WindowClass::Check || kind == WindowClass::Radio)
    cells.width = std::max(cells.width, TextColumns(text) + 4);
  return cells;
}

WindowCells FitWindow(int width, int height, int columns, int rows, Frame bordered,
                      Frame unbordered) {
  WindowCells fitted;
  for (bool border : {true, false}) {
    const Frame& frame = border ? bordered : unbordered;
    int frameX = frame.left + frame.right;
    int frameY = frame.top + frame.bottom;
    CellScale scale = FitInCells(width, height, columns - frameX, rows - frameY);
    if (border && (scale.unitX < CellScale{}.unitX || scale.unitY < CellScale{}.unitY)) continue;
    fitted.bordered = border;
    fitted.columns = ScreenLength(width, scale.unitX);
    fitted.rows = ScreenLength(height, scale.unitY);
    int outerX = fitted.columns + frameX;
    int outerY = fitted.rows + frameY;
    fitted.window = {std::max(columns - outerX, 0) / 2, std::max(rows - outerY, 0) / 2, outerX,
                     outerY};
    break;
  }
  return fitted;
}

int TabColumns(int widestTab) {
  return widestTab + 2;
}

ScreenRect PageArea(int notebookColumns, int notebookRows, int tabColumns) {
  // The frame takes a cell on every side, and a line parts the page from the tabs.
  return {1, 1, std::max(notebookColumns - 3 - tabColumns, 1), std::max(notebookRows - 2, 1)};
}

int TextColumns(std::string_view text) {
  int columns = 0;
  for (char c : text)
    if (c != '~' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
  return columns;
}

}  // namespace mw::tui
