// Every template as the terminal draws it, at 80x24 and at 132x43 (the main window at 60x20 and
// 50x16 too):
// each control inside its window, no two controls in the same cells, texts that fit their
// controls, and group frames that have room for a line inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/programparts.h"
#include "pages/user/ids.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "tui/cells.h"

namespace mw::tui {
namespace {

/// The frames of the terminal library's dialogs: a title bar above the border, or the title bar
/// alone.
constexpr Frame kBordered = {1, 2, 1, 1};
constexpr Frame kUnbordered = {0, 1, 0, 0};

struct TerminalSize {
  int columns;
  int rows;
};
constexpr TerminalSize kSizes[] = {{80, 24}, {132, 43}};
/// The key bar's row at the bottom of the terminal, which no window takes.
constexpr int kKeyBarRows = 1;

// The comparisons are strict, so controls that merely touch do not overlap: one at column 0 with
// width 10 ends before one at column 10.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// Group boxes are left out because they are meant to surround other controls; CheckDialog has
// rules of its own for them.
bool Drawn(WindowClass kind) {
  return kind != WindowClass::GroupBox && kind != WindowClass::Icon && kind != WindowClass::Bitmap;
}

/// The columns a control's text takes besides its text: a check box's or radio button's mark.
int Decoration(WindowClass kind) {
  // A radio button with a text of 7 columns therefore needs a width of 11.
  return kind == WindowClass::Check || kind == WindowClass::Radio ? 4 : 0;
}

std::string Describe(const DialogTemplate& dialog, const ControlTemplate& control) {
  return "dialog " + std::to_string(dialog.id) + " control \"" + control.text + "\" (" +
         std::to_string(control.id) + ")";
}

// Compares the template's own coordinates, not cells, so what belongs to a group does not depend
// on how the placing rounds. A shared edge still counts as inside.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
         inner.y + inner.cy <= outer.y + outer.cy;
}

std::vector<CellControl> CellControlsOf(const DialogTemplate& dialog) {
  std::vector<CellControl> controls;
  for (const ControlTemplate& control : dialog.controls)
    controls.push_back({control.kind, control.style, control.text, control.rect});
  return controls;
}

/// Checks the controls of `dialog` as `placed` in `columns` by `rows` cells.
void CheckPlaced(const DialogTemplate& dialog, const std::vector<ScreenRect>& placed, int columns,
                 int rows) {
  for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
    const ControlTemplate& control = dialog.controls[i];
    const ScreenRect& cells = placed[i];
    SCOPED_TRACE(Describe(dialog, control));
    EXPECT_GE(cells.left, 0);
    EXPECT_GE(cells.top, 0);
    EXPECT_LE(cells.left + cells.width, columns);
    EXPECT_LE(cells.top + cells.height, rows);
    if (control.kind == WindowClass::GroupBox) {
      EXPECT_GE(cells.height, std::string(control.text).empty() ? 2 : 3);
      // What the group holds lies between its frame's lines.
      for (std::size_t k = 0; k < dialog.controls.size(); ++k) {
        if (k == i || !Drawn(dialog.controls[k].kind)) continue;
        if (!Inside(dialog.controls[k].rect, control.rect)) {
          if (dialog.controls[k].kind != WindowClass::GroupBox) {
            EXPECT_FALSE(Overlap(cells, placed[k]))
                << "the frame crosses \"" << dialog.controls[k].text << "\"";
          }
        } else {
          EXPECT_GT(placed[k].top, cells.top) << "\"" << dialog.controls[k].text << "\"";
          EXPECT_GT(placed[k].left, cells.left) << "\"" << dialog.controls[k].text << "\"";
          EXPECT_LT(placed[k].left + placed[k].width - 1, cells.left + cells.width - 1)
              << "\"" << dialog.controls[k].text << "\" on the frame's right line";
          EXPECT_LT(placed[k].top + placed[k].height - 1, cells.top + cells.height - 1)
              << "\"" << dialog.controls[k].text << "\" on the frame's bottom line";
        }
      }
      continue;
    }
    if (!Drawn(control.kind)) continue;
    if (control.kind == WindowClass::CheckList ||
        (control.kind == WindowClass::Entry && (control.style & ES_MULTILINE) != 0)) {
      EXPECT_GE(cells.height, 3) << "a line inside its frame";
    }
    if (control.kind == WindowClass::Static || control.kind == WindowClass::Check ||
        control.kind == WindowClass::Radio || control.kind == WindowClass::Button) {
      EXPECT_LE(TextColumns(control.text) + Decoration(control.kind), cells.width);
    }
    for (std::size_t k = 0; k < i; ++k) {
      if (Drawn(dialog.controls[k].kind) && dialog.controls[k].kind != WindowClass::GroupBox) {
        EXPECT_FALSE(Overlap(cells, placed[k])) << "overlaps \"" << dialog.controls[k].text << "\"";
      }
    }
  }
}

/// The controls of a window that does not scroll, in the client area of `window`.
std::vector<ScreenRect> PlaceInWindow(const DialogTemplate& dialog, const WindowCells& window) {
  return PlaceWindow(CellControlsOf(dialog), dialog.rect.cx, dialog.rect.cy, window.columns,
                     window.rows);
}

/// Checks the controls of `dialog` placed in a client area of `columns` by `rows` cells, which
/// holds them all.
void CheckDialog(const DialogTemplate& dialog, int columns, int rows) {
  std::vector<CellControl> controls = CellControlsOf(dialog);
  CellLayout layout = LayOutControls(controls, dialog.rect.cx, dialog.rect.cy, columns, rows);
  EXPECT_EQ(layout.columns, columns) << "dialog " << dialog.id << " takes more columns";
  EXPECT_EQ(layout.rows, rows) << "dialog " << dialog.id << " takes more rows";
  CheckPlaced(dialog, layout.placed, columns, rows);
}

/// The page area of the main window's notebook in a terminal of `size`.
ScreenRect PageAreaAt(TerminalSize size) {
  const DialogTemplate* main = FindDialogTemplate(ids::main_window::kDialog);
  int widestTab = 0;
  for (const PageInfo& page : ProgramParts.pages)
    widestTab = std::max(widestTab, TextColumns(page.tabText));
  WindowCells window = FitWindow(main->rect.cx, main->rect.cy, size.columns,
                                 size.rows - kKeyBarRows, kBordered, kUnbordered);
  auto notebook =
      std::ranges::find(main->controls, ids::main_window::kNotebook, &ControlTemplate::id);
  ScreenRect book =
      PlaceWindow(CellControlsOf(*main), main->rect.cx, main->rect.cy, window.columns,
                  window.rows)[static_cast<std::size_t>(notebook - main->controls.begin())];
  return PageArea(book.width, book.height, TabColumns(widestTab));
}

TEST(TerminalCellsTest, EveryWindowFitsAndNoControlsShareCells) {
  for (TerminalSize size : kSizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    for (int id : {ids::main_window::kDialog, ids::comments::kDialog, ids::add_path::kDialog,
                   ids::backups::kDialog}) {
      const DialogTemplate* dialog = FindDialogTemplate(id);
      ASSERT_NE(dialog, nullptr);
      WindowCells window = FitWindow(dialog->rect.cx, dialog->rect.cy, size.columns,
                                     size.rows - kKeyBarRows, kBordered, kUnbordered);
      EXPECT_GE(window.window.left, 0);
      EXPECT_GE(window.window.top, 0);
      EXPECT_LE(window.window.left + window.window.width, size.columns);
      EXPECT_LE(window.window.top + window.window.height, size.rows - kKeyBarRows);
      CheckDialog(*dialog, window.columns, window.rows);
    }
    // The pages inside the main window's notebook, each tab on a row of its own.
    ScreenRect area = PageAreaAt(size);
    EXPECT_GE(area.height, static_cast<int>(ProgramParts.pages.size())) << "every tab shows";
    for (const PageInfo& page : ProgramParts.pages) {
      const DialogTemplate* dialog = page.dialog;
      ASSERT_NE(dialog, nullptr);
      CheckDialog(*dialog, area.width, area.height);
    }
  }
}

// Below the size the main window needs, its notebook shrinks and its buttons keep their texts,
// inside their frames.
TEST(TerminalCellsTest, OnSmallTerminalsTheMainWindowsButtonsKeepTheirTextsInsideTheirFrames) {
  const DialogTemplate* main = FindDialogTemplate(ids::main_window::kDialog);
  ASSERT_NE(main, nullptr);
  for (TerminalSize size : {TerminalSize{60, 20}, TerminalSize{50, 16}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    WindowCells window = FitWindow(main->rect.cx, main->rect.cy, size.columns,
                                   size.rows - kKeyBarRows, kBordered, kUnbordered);
    CheckPlaced(*main, PlaceInWindow(*main, window), window.columns, window.rows);
  }
}

// Below the size a page needs, its controls keep clear of one another in more cells than the
// page area has, and no more than they need: the page scrolls.
TEST(TerminalCellsTest, ASmallPageAreaLaysThePageOutLargerAndSound) {
  for (TerminalSize size : {TerminalSize{60, 20}, TerminalSize{50, 16}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    ScreenRect area = PageAreaAt(size);
    for (const PageInfo& page : ProgramParts.pages) {
      const DialogTemplate* dialog = page.dialog;
      ASSERT_NE(dialog, nullptr);
      CellLayout layout = LayOutControls(CellControlsOf(*dialog), dialog->rect.cx, dialog->rect.cy,
                                         area.width, area.height);
      EXPECT_GE(layout.columns, area.width);
      EXPECT_GE(layout.rows, area.height);
      EXPECT_LE(layout.columns, ScreenLength(dialog->rect.cx, CellScale{}.unitX) + 4);
      EXPECT_LE(layout.rows, ScreenLength(dialog->rect.cy, CellScale{}.unitY));
      CheckPlaced(*dialog, layout.placed, layout.columns, layout.rows);
    }
  }
}

}  // namespace
}  // namespace mw::tui
