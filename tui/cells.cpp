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
         kind != WindowClass::CheckList &&
         !(kind == WindowClass::Entry && (style & ES_MULTILINE) != 0);
}

/// Whether a rectangle of dialog units lies within another.
bool Within(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
         inner.y + inner.cy <= outer.y + outer.cy;
}

}  // namespace

CellScale FitInCells(int width, int height, int columns, int rows) {
  return {FitScale(columns, width, 4) / 4, FitScale(rows, height, 8) / 8};
}

namespace {

/// The cells of each control at `scale`, as the template has it: a control of one line of text
/// takes one row, within the dialog, and a check box or radio button has room for its mark.
std::vector<ScreenRect> PlaceRects(std::span<const CellControl> controls, int dialogHeight,
                                   int rows, CellScale scale) {
  std::vector<ScreenRect> placed;
  for (const CellControl& control : controls) {
    ScreenRect cells = PlaceRect(control.rect, dialogHeight, scale.unitX, scale.unitY);
    cells.width = std::max(cells.width, 1);
    cells.height = SingleRow(control.kind, control.style) ? 1 : std::max(cells.height, 1);
    cells.top = std::clamp(cells.top, 0, std::max(rows - cells.height, 0));
    // A check box's or radio button's mark takes four columns before its text.
    if (control.kind == WindowClass::Check || control.kind == WindowClass::Radio)
      cells.width = std::max(cells.width, TextColumns(control.text) + 4);
    placed.push_back(cells);
  }
  return placed;
}

/// Fits each group box's frame around what it holds, and ends a control of many rows where it
/// would run onto a frame.
void FrameGroups(std::span<const CellControl> controls, std::vector<ScreenRect>& placed,
                 int columns, int rows) {
  // A group box's frame grows to keep off the lines of text inside it, which rounding may have
  // moved onto it: up, left and down, and right for what is wider than the template gave it.
  for (std::size_t group = 0; group < controls.size(); ++group) {
    if (controls[group].kind != WindowClass::GroupBox) continue;
    const Rect& frame = controls[group].rect;
    int top = placed[group].top;
    int bottom = placed[group].top + placed[group].height - 1;
    int left = placed[group].left;
    int right = placed[group].left + placed[group].width - 1;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (i == group || !Within(controls[i].rect, frame)) continue;
      top = std::min(top, placed[i].top - 1);
      left = std::min(left, placed[i].left - 1);
      bottom = std::max(bottom, placed[i].top + placed[i].height);
      right = std::max(right, placed[i].left + placed[i].width);
    }
    // A frame whose bottom line would pass the last row moves up with what it holds, so that
    // nothing inside sits on that line; what stands above it gives way below.
    int over = std::min(bottom - (rows - 1), top);
    if (over > 0) {
      top -= over;
      bottom -= over;
      for (std::size_t i = 0; i < controls.size(); ++i)
        if (i != group && Within(controls[i].rect, frame)) placed[i].top -= over;
    }
    placed[group].top = std::max(top, 0);
    placed[group].left = std::max(left, 0);
    placed[group].height = std::min(bottom, rows - 1) - placed[group].top + 1;
    placed[group].width = std::min(right, columns - 1) - placed[group].left + 1;
  }
  // Where rows are short, a control of many rows gives way to a group box's frame: first one
  // above the group (the notebook above the main window's buttons, a group above another) ends
  // above it, then one inside a group ends above its bottom line.
  auto giveWay = [&](bool inside) {
    for (std::size_t group = 0; group < controls.size(); ++group) {
      if (controls[group].kind != WindowClass::GroupBox) continue;
      const ScreenRect& frame = placed[group];
      int frameBottom = frame.top + frame.height - 1;
      for (std::size_t i = 0; i < controls.size(); ++i) {
        ScreenRect& cells = placed[i];
        if (i == group || SingleRow(controls[i].kind, controls[i].style) ||
            cells.left >= frame.left + frame.width || frame.left >= cells.left + cells.width)
          continue;
        int bottom = cells.top + cells.height - 1;
        if (!inside && cells.top < frame.top && bottom >= frame.top)
          cells.height = std::max(frame.top - cells.top, 1);
        else if (inside && cells.top > frame.top && cells.top < frameBottom &&
                 bottom >= frameBottom && Within(controls[i].rect, controls[group].rect))
          cells.height = frameBottom - cells.top;
      }
    }
  };
  giveWay(false);
  giveWay(true);
}

}  // namespace

std::vector<ScreenRect> PlaceControls(std::span<const CellControl> controls, int dialogHeight,
                                      int columns, int rows, CellScale scale) {
  std::vector<ScreenRect> placed = PlaceRects(controls, dialogHeight, rows, scale);
  FrameGroups(controls, placed, columns, rows);
  return placed;
}

namespace {

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

/// Whether `inner` lies between the lines of the frame `outer`.
bool InsideFrame(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.left > outer.left && inner.top > outer.top &&
         inner.left + inner.width < outer.left + outer.width &&
         inner.top + inner.height < outer.top + outer.height;
}

/// Whether a control shows in cells: group boxes are frames, pictures do not show.
bool Drawn(WindowClass kind) {
  return kind != WindowClass::Icon && kind != WindowClass::Bitmap;
}

/// The columns that a control's text needs, with a check box's or radio button's mark; 0 for a
/// control whose text the cells need not hold.
int TextNeed(const CellControl& control) {
  switch (control.kind) {
    case WindowClass::Check:
    case WindowClass::Radio:
      return TextColumns(control.text) + 4;
    case WindowClass::Static:
    case WindowClass::Button:
      return TextColumns(control.text);
    default:
      return 0;
  }
}

}  // namespace

bool PlacementSound(std::span<const CellControl> controls, std::span<const ScreenRect> placed,
                    int columns, int rows) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const CellControl& control = controls[i];
    const ScreenRect& cells = placed[i];
    if (!Drawn(control.kind)) continue;
    if (cells.left < 0 || cells.top < 0 || cells.left + cells.width > columns ||
        cells.top + cells.height > rows || TextNeed(control) > cells.width)
      return false;
    if (!SingleRow(control.kind, control.style) && control.kind != WindowClass::GroupBox &&
        cells.height < 3)
      return false;
    if (control.kind == WindowClass::GroupBox && cells.height < (control.text.empty() ? 2 : 3))
      return false;
    for (std::size_t k = 0; k < i; ++k) {
      const CellControl& other = controls[k];
      if (!Drawn(other.kind) || !Overlap(cells, placed[k])) continue;
      bool group = control.kind == WindowClass::GroupBox;
      bool otherGroup = other.kind == WindowClass::GroupBox;
      // What a group holds lies between its frame's lines; nothing else meets the frame.
      if (otherGroup && Within(control.rect, other.rect) && InsideFrame(cells, placed[k])) continue;
      if (group && Within(other.rect, control.rect) && InsideFrame(placed[k], cells)) continue;
      return false;
    }
  }
  return true;
}

CellLayout LayOutControls(std::span<const CellControl> controls, int width, int height, int columns,
                          int rows) {
  const CellScale fit = FitInCells(width, height, columns, rows);
  const CellScale full;
  // From the scale that fits the area up to the full one, the first at which the controls keep
  // clear of one another.
  constexpr int kSteps = 8;
  CellLayout layout;
  for (int step = 0; step <= kSteps; ++step) {
    double t = static_cast<double>(step) / kSteps;
    CellScale scale{fit.unitX + t * (full.unitX - fit.unitX),
                    fit.unitY + t * (full.unitY - fit.unitY)};
    layout.columns = std::max(columns, ScreenLength(width, scale.unitX));
    layout.rows = std::max(rows, ScreenLength(height, scale.unitY));
    layout.placed = PlaceControls(controls, height, layout.columns, layout.rows, scale);
    // A text wider than the template gave it takes more columns, and a frame around it one more.
    int widest = 0;
    for (std::size_t i = 0; i < controls.size(); ++i)
      if (controls[i].kind != WindowClass::GroupBox)
        widest = std::max(widest, layout.placed[i].left + layout.placed[i].width + 1);
    if (widest > layout.columns) {
      layout.columns = widest;
      layout.placed = PlaceControls(controls, height, layout.columns, layout.rows, scale);
    }
    if (PlacementSound(controls, layout.placed, layout.columns, layout.rows)) break;
  }
  return layout;
}

namespace {

bool RowsMeet(const ScreenRect& a, const ScreenRect& b) {
  return a.top < b.top + b.height && b.top < a.top + a.height;
}

/// One-row controls that the template stacks, one above the other, keep a row each where
/// rounding put them on one: the upper moves up.
void KeepStackedRows(std::span<const CellControl> controls, std::vector<ScreenRect>& placed) {
  for (std::size_t upper = 0; upper < controls.size(); ++upper)
    for (std::size_t lower = 0; lower < controls.size(); ++lower) {
      const CellControl& above = controls[upper];
      const CellControl& below = controls[lower];
      // Dialog units count up from the bottom.
      if (upper == lower || !SingleRow(above.kind, above.style) ||
          !SingleRow(below.kind, below.style) || above.rect.y < below.rect.y + below.rect.cy ||
          !Overlap(placed[upper], placed[lower]) || placed[upper].top == 0)
        continue;
      --placed[upper].top;
    }
}

/// Gives each push button at least the columns of its text, and moves whatever stood right of a
/// control on its rows past it (a group box with what it holds), in the order they stand: a cell
/// apart where a text fills its control, past a frame's line. What then passes the last column
/// gives up the columns its text does not need, and then moves back into the room before it.
void MakeRoomAcross(std::span<const CellControl> controls, std::vector<ScreenRect>& placed,
                    int columns) {
  const std::size_t count = controls.size();
  auto isGroup = [&](std::size_t i) { return controls[i].kind == WindowClass::GroupBox; };
  auto holds = [&](std::size_t group, std::size_t i) {
    return group != i && isGroup(group) && Within(controls[i].rect, controls[group].rect);
  };
  auto need = [&](std::size_t i) { return std::max(TextNeed(controls[i]), 1); };
  // Only what stood wholly left of a control, or holds it, moves it.
  const std::vector<ScreenRect> scaled = placed;
  auto leftOf = [&](std::size_t a, std::size_t b) {
    return scaled[a].left + scaled[a].width <= scaled[b].left;
  };
  for (std::size_t i = 0; i < count; ++i)
    if (controls[i].kind == WindowClass::Button)
      placed[i].width = std::max(placed[i].width, need(i));
  auto filled = [&](std::size_t i) { return !isGroup(i) && placed[i].width <= need(i); };
  // Where a control's cells end: a group's frame takes a cell after what it holds.
  auto end = [&](std::size_t i) {
    int last = placed[i].left + placed[i].width;
    for (std::size_t k = 0; k < count; ++k)
      if (holds(i, k)) last = std::max(last, placed[k].left + placed[k].width + 1);
    return last;
  };
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return placed[a].left < placed[b].left; });
  for (std::size_t at = 0; at < count; ++at) {
    const std::size_t moved = order[at];
    int left = placed[moved].left;
    for (std::size_t before = 0; before < at; ++before) {
      const std::size_t other = order[before];
      if (!RowsMeet(placed[other], placed[moved])) continue;
      if (holds(other, moved))
        left = std::max(left, placed[other].left + 1);
      else if (leftOf(other, moved))
        left = std::max(left, end(other) + (filled(other) || filled(moved) ? 1 : 0));
    }
    const int shift = left - placed[moved].left;
    if (shift <= 0) continue;
    placed[moved].left += shift;
    for (std::size_t k = 0; k < count; ++k)
      if (holds(moved, k)) placed[k].left += shift;
  }
  for (std::size_t i = 0; i < count; ++i) {
    ScreenRect& cells = placed[i];
    if (isGroup(i) || cells.left + cells.width <= columns) continue;
    cells.width = std::max(need(i), columns - cells.left);
    cells.left = std::max(std::min(cells.left, columns - cells.width), 0);
  }
}

}  // namespace

std::vector<ScreenRect> PlaceWindow(std::span<const CellControl> controls, int width, int height,
                                    int columns, int rows) {
  std::vector<ScreenRect> placed =
      PlaceRects(controls, height, rows, FitInCells(width, height, columns, rows));
  KeepStackedRows(controls, placed);
  MakeRoomAcross(controls, placed, columns);
  FrameGroups(controls, placed, columns, rows);
  return placed;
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
