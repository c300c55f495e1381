#include "tui/views.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "tui/cells.h"
#include "tui/text.h"
#include "windows/input.h"
#include "windows/layout.h"

namespace mw::tui {
namespace {

using finalcut::FKey;
using finalcut::FPoint;
using finalcut::FSize;
using finalcut::FString;
using finalcut::FWidget;

/// Whether the widget shows on the screen: neither it nor a widget that holds it is hidden, so
/// that the controls of a page below the one on top are not drawn over it.
bool Showing(const FWidget* widget) {
  for (; widget != nullptr; widget = widget->getParentWidget())
    if (widget->isHidden()) return false;
  return true;
}

/// The entry part of a combo box: the line edit the library keeps inside it.
finalcut::FLineEdit* EntryPartOf(finalcut::FComboBox* combo) {
  for (finalcut::FObject* child : combo->getChildren())
    if (auto* edit = dynamic_cast<finalcut::FLineEdit*>(child)) return edit;
  return nullptr;
}

/// The one-line field of a widget: itself, or a combo box's entry part; null for other widgets.
finalcut::FLineEdit* FieldOf(FWidget* widget) {
  if (auto* combo = dynamic_cast<finalcut::FComboBox*>(widget)) return EntryPartOf(combo);
  return dynamic_cast<finalcut::FLineEdit*>(widget);
}

/// Moves a one-line field's cursor to the start or the end of its text (FKey::Home or FKey::End)
/// and brings that part into view, as the field's own keys do. A field without the focus shows
/// its start, as a value reads from its start; the library would keep the end in view, since it
/// puts the cursor there whenever the text or its limit is set. A field that does not show is
/// left alone (the library draws a widget even where it is hidden) until it shows.
void MoveCursor(finalcut::FLineEdit* edit, FKey key) {
  if (edit == nullptr || edit->isReadOnly() || !Showing(edit) ||
      (key == FKey::Home && edit->getCursorPosition() == 0))
    return;
  finalcut::FKeyEvent press(finalcut::Event::KeyPress, key);
  edit->finalcut::FLineEdit::onKeyPress(&press);
}

/// A widget of the library whose keys the front end sees first.
template <typename Base>
class Keyed : public Base {
 public:
  Keyed(ViewHost& host, FWidget* parent) : Base(parent), host_(host) {}

  // The host has the first say on a key; the library's own handling runs only when the host
  // returns false, so that no key is acted on twice.
  void onKeyPress(finalcut::FKeyEvent* event) override {
    if (host_.Key(this, event->key()))
      event->accept();
    else
      Base::onKeyPress(event);
  }

  void onFocusIn(finalcut::FFocusEvent* event) override {
    Base::onFocusIn(event);
    host_.Focused(this);
  }

  bool setFocus(bool enable = true) override {
    const bool focused = Base::setFocus(enable);
    // A field taken has its cursor at the end of its text, and one left shows its start,
    // however the focus came or went (the library moves it without focus events).
    MoveCursor(FieldOf(this), enable ? FKey::End : FKey::Home);
    return focused;
  }

 private:
  ViewHost& host_;
};

/// A push button drawn within its own cells: the library's button needs a cell on either side of
/// its text and clears one more on its right, where the templates put the next control or the
/// frame of a group. The text keeps a cell on either side where the button has room for it; the
/// focus shows in the focus colours, and in reverse on a terminal without colours.
class PushButton : public Keyed<finalcut::FButton> {
 public:
  using Keyed::Keyed;

 private:
  void draw() override {
    const auto& colors = getColorTheme();
    bool focus = hasFocus() && isEnabled();
    if (!isEnabled())
      setColor(colors->button_inactive_fg, colors->button_inactive_bg);
    else if (focus)
      setColor(colors->button_active_focus_fg, colors->button_active_focus_bg);
    else
      setColor(colors->button_active_fg, colors->button_active_bg);
    bool monochrome = FVTerm::getFOutput()->isMonochron();
    if (monochrome) setReverse(focus);
    FString label;
    std::size_t hotkey = finalcut::getHotkeyPos(getText(), label);
    std::size_t width = getWidth();
    std::size_t shown = std::min(label.getLength(), width);
    std::size_t left = (width - shown) / 2;
    print() << FPoint{1, 1} << FString(left, L' ');
    for (std::size_t i = 0; i < shown; ++i) {
      bool mark = i == hotkey && isEnabled();
      if (mark) {
        setColor(focus ? colors->button_active_focus_fg : colors->button_hotkey_fg,
                 focus ? colors->button_active_focus_bg : colors->button_active_bg);
        setUnderline();
      }
      print(label[i]);
      if (mark) {
        unsetUnderline();
        setColor(focus ? colors->button_active_focus_fg : colors->button_active_fg,
                 focus ? colors->button_active_focus_bg : colors->button_active_bg);
      }
    }
    print() << FString(width - left - shown, L' ');
    if (monochrome) setReverse(false);
    // A terminal that cannot hide the cursor shows it on the focused button's letter, not in
    // the field that had the focus before.
    setCursorPos({static_cast<int>(left + (hotkey < shown ? hotkey : 0)) + 1, 1});
  }
};

/// Whether a one-line field's text runs past its cells (the library keeps the first blank and
/// the last for the cursor), so that the field gives its last cell to a mark that there is more.
bool RunsPast(const ControlView& view) {
  return view.window != nullptr && dynamic_cast<finalcut::FLineEdit*>(view.widget) != nullptr &&
         static_cast<int>(ToTerminal(view.window->text).getLength()) > view.cells.width - 2 &&
         view.cells.width > 3;
}

/// The cells a control's widget takes: a field whose text runs past them leaves its last one to
/// the mark.
FSize WidgetSize(const ControlView& view) {
  return FSize{static_cast<std::size_t>(view.cells.width - (RunsPast(view) ? 1 : 0)),
               static_cast<std::size_t>(view.cells.height)};
}

/// Paints a widget's own cells blank (the library's clearing takes the whole window).
void Blank(FWidget* widget) {
  finalcut::FString row(widget->getWidth(), L' ');
  for (int y = 1; y <= static_cast<int>(widget->getHeight()); ++y)
    widget->print() << FPoint{1, y} << row;
}

/// A check list in cells: one row per item with its check mark, its note and its text. It draws
/// only the rows that fit, each asked of the window layer as it is drawn, so that a list of many
/// thousand lines costs a screenful. The arrow and page keys move the selection, Space switches
/// the current item's mark, and the mouse picks a row or, on its mark, switches it; the window
/// layer decides each change, so that a read-only line stays as it was.
class CheckListView : public FWidget {
 public:
  CheckListView(ViewHost& host, FWidget* parent) : FWidget(parent), host_(host) { setFocusable(); }

  /// Shows what the window layer holds of `list`, the current row in view.
  void Show(HWND list) {
    list_ = list;
    const int selected = WinQueryLboxSelectedItem(list);
    const int rows = Rows();
    if (selected >= 0 && selected < top_) top_ = selected;
    if (selected >= top_ + rows) top_ = selected - rows + 1;
    top_ = std::clamp(top_, 0, std::max(WinQueryLboxCount(list) - rows, 0));
  }
  void Forget() { list_ = nullptr; }

 protected:
  void draw() override {
    setColor();
    Blank(this);
    if (list_ == nullptr) return;
    const auto& colors = getColorTheme();
    const int count = WinQueryLboxCount(list_);
    const int last = std::min(count, top_ + Rows());
    // The notes take a column as wide as the longest that shows.
    std::vector<ListItemState> states;
    std::size_t noteWidth = 0;
    for (int index = top_; index < last; ++index) {
      states.push_back(WinQueryCheckListItem(list_, index));
      if (!states.back().note.empty())
        noteWidth = std::max(noteWidth, states.back().note.size() + 1);
    }
    const int selected = WinQueryLboxSelectedItem(list_);
    const auto width = static_cast<std::size_t>(getWidth());
    for (int index = top_; index < last; ++index) {
      const ListItemState& state = states[static_cast<std::size_t>(index - top_)];
      const bool current = index == selected;
      if (current && hasFocus())
        setColor(colors->current_element_focus_fg, colors->current_element_focus_bg);
      else if (current)
        setColor(colors->selected_current_element_fg, colors->selected_current_element_bg);
      else if (state.dimmed)
        setColor(colors->label_inactive_fg, colors->list_bg);
      else
        setColor(colors->list_fg, colors->list_bg);
      if (current && FVTerm::getFOutput()->isMonochron()) setReverse(true);
      FString row = state.check == ItemCheck::kNone ? FString(L"    ")
                    : state.check == ItemCheck::kOn ? FString(L"[x] ")
                                                    : FString(L"[ ] ");
      FString note = ToTerminal(state.note);
      while (note.getLength() < noteWidth) note += L' ';
      row += note;
      row += ToTerminal(WinQueryLboxItemText(list_, index));
      row = row.left(width);
      while (row.getLength() < width) row += L' ';
      print() << FPoint{1, index - top_ + 1} << row;
      if (current) setReverse(false);
    }
    setColor();
  }

  void onKeyPress(finalcut::FKeyEvent* event) override {
    if (host_.Key(this, event->key())) {
      event->accept();
      return;
    }
    if (list_ == nullptr) return;
    const int count = WinQueryLboxCount(list_);
    const int selected = WinQueryLboxSelectedItem(list_);
    const int page = std::max(Rows() - 1, 1);
    const FKey key = event->key();
    int step = 0;
    if (key == FKey::Up) step = -1;
    if (key == FKey::Down) step = 1;
    if (key == FKey::Page_up) step = -page;
    if (key == FKey::Page_down) step = page;
    if (key == FKey::Home) step = -count;
    if (key == FKey::End) step = count;
    if (step != 0) {
      // Without a selection the first key selects the first item.
      if (count > 0) Choose(selected < 0 ? 0 : std::clamp(selected + step, 0, count - 1));
    } else if (key == FKey::Space && selected >= 0) {
      Switch(selected);
    } else {
      return;
    }
    event->accept();
  }

  void onMouseDown(finalcut::FMouseEvent* event) override {
    if (event->getButton() != finalcut::MouseButton::Left || list_ == nullptr) return;
    finalcut::setWidgetFocus(this);
    const int index = top_ + event->getY() - 1;
    if (index < 0 || index >= WinQueryLboxCount(list_)) return;
    Choose(index);
    // A click on the mark switches it.
    if (list_ != nullptr && event->getX() <= 3) Switch(index);
  }

  void onWheel(finalcut::FWheelEvent* event) override {
    if (list_ == nullptr) return;
    const int step = event->getWheel() == finalcut::MouseWheel::Up ? -3 : 3;
    top_ = std::clamp(top_ + step, 0, std::max(WinQueryLboxCount(list_) - Rows(), 0));
    redraw();
  }

  void onFocusIn(finalcut::FFocusEvent* event) override {
    FWidget::onFocusIn(event);
    redraw();
  }
  void onFocusOut(finalcut::FFocusEvent* event) override {
    FWidget::onFocusOut(event);
    redraw();
  }

 private:
  int Rows() const { return std::max(static_cast<int>(getHeight()), 1); }
  void Choose(int index) {
    if (index != WinQueryLboxSelectedItem(list_)) ChooseItem(list_, index);
  }
  void Switch(int index) {
    const ListItemState state = WinQueryCheckListItem(list_, index);
    if (state.check != ItemCheck::kNone) MarkItem(list_, index, state.check != ItemCheck::kOn);
  }

  ViewHost& host_;
  HWND list_ = nullptr;
  int top_ = 0;  ///< the item on the first row
};

}  // namespace

bool HoldsFocus(const FWidget* widget) {
  const FWidget* focus = FWidget::getFocusWidget();
  return focus != nullptr && (focus == widget || focus->getParentWidget() == widget);
}

// All the views are in the list before the first refresh, because Refresh finds a control by
// searching that list. The callbacks made here hold this object's address, so it must stay where
// it is while the widgets can call them.
DialogContent::DialogContent(ViewHost& host, HWND dialog, FWidget* surface)
    : host_(host), dialog_(dialog), surface_(surface) {
  for (HWND control : dialog->controls)
    controls_.push_back({control, CreateControl(control), {}, {}});
  for (ControlView& view : controls_) Refresh(view.window);
}

// The parent is compared as well because the focus or a key can be at the line edit inside a combo
// box, which stands for the same control. A forgotten control gives null, which callers use to
// learn that it is gone. The widget itself must not be null.
HWND DialogContent::ControlOf(const FWidget* widget) const {
  for (const ControlView& view : controls_)
    if (view.widget != nullptr && (view.widget == widget || view.widget == widget->getParent()))
      return view.window;
  return nullptr;
}

FWidget* DialogContent::WidgetOf(HWND control) const {
  for (const ControlView& view : controls_)
    if (view.window == control) return view.widget;
  return nullptr;
}

FWidget* DialogContent::CreateControl(HWND control) {
  switch (control->kind) {
    case WindowClass::Entry: {
      if ((control->style & ES_MULTILINE) != 0)
        return new Keyed<finalcut::FTextView>(host_, surface_);
      auto* edit = new Keyed<finalcut::FLineEdit>(host_, surface_);
      edit->unsetShadow();
      edit->addCallback("changed", [this, edit] { Typed(edit, edit->getText()); });
      return edit;
    }
    case WindowClass::Check:
    case WindowClass::Radio: {
      FWidget* button = control->kind == WindowClass::Check
                            ? static_cast<FWidget*>(new Keyed<finalcut::FCheckBox>(host_, surface_))
                            : new Keyed<finalcut::FRadioButton>(host_, surface_);
      // The mark takes keys but no text: the cursor shows on it only where it cannot hide.
      button->unsetVisibleCursor();
      button->addCallback("clicked", [this, button] { Clicked(button); });
      return button;
    }
    case WindowClass::Combo: {
      auto* combo = new Keyed<finalcut::FComboBox>(host_, surface_);
      combo->unsetShadow();
      combo->setEditable((control->style & CBS_DROPDOWN) != 0);
      combo->addCallback("row-changed", [this, combo] { Chosen(combo); });
      if (finalcut::FLineEdit* entry = EntryPartOf(combo)) {
        entry->addCallback("changed", [this, combo, entry] { Typed(combo, entry->getText()); });
        // The entry part takes Enter itself; it is the dialog's Enter all the same.
        entry->addCallback("activate", [this, entry] { host_.Key(entry, FKey::Enter); });
      }
      return combo;
    }
    case WindowClass::Button: {
      auto* button = new PushButton(host_, surface_);
      button->unsetShadow();
      button->setClickAnimation(false);
      button->addCallback("clicked", [this, button] { Clicked(button); });
      return button;
    }
    case WindowClass::Static: {
      auto* label = new finalcut::FLabel(surface_);
      if ((control->style & SS_HEADING) != 0) label->setEmphasis();
      if ((control->style & SS_RIGHT) != 0) label->setAlignment(finalcut::Align::Right);
      return label;
    }
    case WindowClass::Notebook:
      return new NotebookView(host_, control, surface_);
    case WindowClass::CheckList:
      return new CheckListView(host_, surface_);
    default:
      // Group boxes are drawn by the surface; pictures do not show in character cells.
      return nullptr;
  }
}

void DialogContent::Place(int columns, int rows) {
  if (dialog_ == nullptr) return;
  const Rect& area = dialog_->rect;
  std::vector<CellControl> cells;
  bool notebook = false;
  for (const ControlView& view : controls_) {
    const Window* control = view.window;
    cells.push_back(control != nullptr
                        ? CellControl{control->kind, control->style, control->text, control->rect}
                        : CellControl{WindowClass::Static, 0, "", {}});
    notebook = notebook || (control != nullptr && control->kind == WindowClass::Notebook);
  }
  CellLayout layout =
      notebook ? CellLayout{PlaceWindow(cells, area.cx, area.cy, columns, rows), columns, rows}
               : LayOutControls(cells, area.cx, area.cy, columns, rows);
  columns_ = layout.columns;
  rows_ = layout.rows;
  // A dialog larger than its area leaves the area's last column to the marks that there is more
  // above or below, and its last row to those for the left and the right.
  bool down = rows_ > rows;
  bool across = columns_ > columns - (down ? 1 : 0);
  down = down || rows_ > rows - (across ? 1 : 0);
  view_.width = std::max(columns - (down ? 1 : 0), 1);
  view_.height = std::max(rows - (across ? 1 : 0), 1);
  view_.left = std::clamp(view_.left, 0, columns_ - view_.width);
  view_.top = std::clamp(view_.top, 0, rows_ - view_.height);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    ScreenRect placed = layout.placed[i];
    // A control larger than the area shows as much of itself as the area has.
    if (cells[i].kind != WindowClass::GroupBox) {
      placed.width = std::min(placed.width, view_.width);
      placed.height = std::min(placed.height, view_.height);
    }
    controls_[i].cells = placed;
  }
  // The focus stays in view: the library moves it on from a widget that hides.
  if (auto focus = ViewOf(FWidget::getFocusWidget()); focus != controls_.end()) ScrollTo(focus);
  Arrange();
  for (const ControlView& view : controls_)
    if (auto* book = dynamic_cast<NotebookView*>(view.widget); book != nullptr && view.window)
      book->PlacePages();
}

int DialogContent::ShownColumns(const ControlView& view) const {
  const ScreenRect& cells = view.cells;
  int right = view_.left + view_.width;
  if (cells.left < view_.left || cells.top < view_.top ||
      cells.top + cells.height > view_.top + view_.height || cells.left >= right)
    return 0;
  // A label whose start shows shows as much of its text as the area has room for.
  if (view.window != nullptr && view.window->kind == WindowClass::Static)
    return std::min(cells.width, right - cells.left);
  return cells.left + cells.width <= right ? cells.width : 0;
}

bool DialogContent::InView(const ControlView& view) const {
  return ShownColumns(view) > 0;
}

void DialogContent::Arrange() {
  for (const ControlView& view : controls_) {
    if (view.widget == nullptr || view.window == nullptr) continue;
    FSize size = WidgetSize(view);
    if (int shown = ShownColumns(view); shown > 0 && shown < view.cells.width)
      size.setWidth(static_cast<std::size_t>(shown));
    view.widget->setGeometry(
        FPoint{view.cells.left - view_.left + 1, view.cells.top - view_.top + 1}, size);
  }
  ShowInView();
}

std::vector<ControlView>::const_iterator DialogContent::ViewOf(const FWidget* widget) const {
  if (widget == nullptr) return controls_.end();
  return std::find_if(controls_.begin(), controls_.end(), [widget](const ControlView& view) {
    return view.window != nullptr && view.widget != nullptr &&
           (view.widget == widget || view.widget == widget->getParent());
  });
}

bool DialogContent::ScrollTo(std::vector<ControlView>::const_iterator found) {
  ScreenRect wanted = found->cells;
  // The label before a field, on its row, comes into view with it where the area has room.
  if (found != controls_.begin()) {
    const ControlView& label = *(found - 1);
    int right = wanted.left + wanted.width;
    if (label.window != nullptr && label.window->kind == WindowClass::Static &&
        label.cells.top == wanted.top && label.cells.left < wanted.left &&
        right - label.cells.left <= view_.width) {
      wanted.width = right - label.cells.left;
      wanted.left = label.cells.left;
    }
  }
  ScreenRect view = view_;
  view.left = std::clamp(view.left, wanted.left + wanted.width - view.width, wanted.left);
  view.top = std::clamp(view.top, wanted.top + wanted.height - view.height, wanted.top);
  if (view.left == view_.left && view.top == view_.top) return false;
  view_ = view;
  return true;
}

void DialogContent::Reveal(const FWidget* widget) {
  auto found = ViewOf(widget);
  if (found == controls_.end() || !ScrollTo(found)) return;
  Arrange();
  if (Showing(surface_)) surface_->redraw();
}

void DialogContent::DrawFrames(int left, int top) {
  if (dialog_ == nullptr) return;
  surface_->setColor();
  // Prints a character at a cell of the dialog, where the area shows it.
  auto put = [&](int x, int y, wchar_t c) {
    x -= view_.left;
    y -= view_.top;
    if (x >= 0 && y >= 0 && x < view_.width && y < view_.height)
      surface_->print() << FPoint{left + x + 1, top + y + 1} << c;
  };
  for (const ControlView& view : controls_) {
    if (view.window == nullptr || view.window->kind != WindowClass::GroupBox) continue;
    const ScreenRect& cells = view.cells;
    int right = cells.left + std::max(cells.width, 2) - 1;
    int bottom = cells.top + std::max(cells.height, 2) - 1;
    for (int x = cells.left + 1; x < right; ++x) {
      put(x, cells.top, L'\u2500');
      put(x, bottom, L'\u2500');
    }
    for (int y = cells.top + 1; y < bottom; ++y) {
      put(cells.left, y, L'\u2502');
      put(right, y, L'\u2502');
    }
    put(cells.left, cells.top, L'\u250c');
    put(right, cells.top, L'\u2510');
    put(cells.left, bottom, L'\u2514');
    put(right, bottom, L'\u2518');
    if (!view.window->text.empty()) {
      FString title = " " + PlainText(view.window->text) + " ";
      for (std::size_t i = 0; i < title.getLength() && cells.left + 1 + static_cast<int>(i) < right;
           ++i)
        put(cells.left + 1 + static_cast<int>(i), cells.top, title[i]);
    }
  }
  for (const ControlView& view : controls_)
    if (RunsPast(view) && InView(view))
      put(view.cells.left + view.cells.width - 1, view.cells.top, L'>');
  // Where more of the dialog lies beyond the area: arrows at its edges.
  auto mark = [&](int x, int y, bool more, wchar_t arrow) {
    surface_->print() << FPoint{left + x + 1, top + y + 1} << (more ? arrow : L' ');
  };
  if (rows_ > view_.height) {
    mark(view_.width, 0, view_.top > 0, L'\u25b2');
    mark(view_.width, view_.height - 1, view_.top + view_.height < rows_, L'\u25bc');
  }
  if (columns_ > view_.width) {
    mark(0, view_.height, view_.left > 0, L'\u25c4');
    mark(view_.width - 1, view_.height, view_.left + view_.width < columns_, L'\u25ba');
  }
}

void DialogContent::Refresh(HWND control) {
  auto found = std::find_if(controls_.begin(), controls_.end(),
                            [control](const ControlView& view) { return view.window == control; });
  if (found == controls_.end()) return;
  FWidget* widget = found->widget;
  if (widget == nullptr) {
    if (Showing(surface_)) surface_->redraw();
    return;
  }
  refreshing_ = true;
  widget->setEnable(control->enabled);
  switch (control->kind) {
    case WindowClass::Entry:
      if (auto* text = dynamic_cast<finalcut::FTextView*>(widget)) {
        FString shown = ToTerminal(control->text);
        if (text->getText() != shown) text->setText(shown);
      } else {
        auto* edit = static_cast<finalcut::FLineEdit*>(widget);
        FString shown = ToTerminal(control->text);
        // What the user types stays within the text limit; a longer text the program set shows
        // whole. The library puts the cursor at the end as the limit is set, so that it is set
        // only when it changes: the user types on where the cursor stands.
        if (std::size_t limit = std::max(control->textLimit, shown.getLength());
            edit->getMaxLength() != limit)
          edit->setMaxLength(limit);
        if (edit->getText() != shown) edit->setText(shown);
        edit->setReadOnly((control->style & ES_READONLY) != 0);
        // The mark comes and goes as the text grows past the field or back.
        if (FSize size = WidgetSize(*found); size != edit->getSize() && found->cells.width > 0) {
          edit->setSize(size);
          if (Showing(surface_)) surface_->redraw();
        }
        if (!edit->hasFocus()) MoveCursor(edit, FKey::Home);
      }
      break;
    case WindowClass::Check:
    case WindowClass::Radio: {
      auto* button = static_cast<finalcut::FToggleButton*>(widget);
      button->setText(MnemonicText(control->text));
      button->delAccelerator();
      button->setChecked(control->check != 0);
      break;
    }
    case WindowClass::Combo: {
      auto* combo = static_cast<finalcut::FComboBox*>(widget);
      if (found->items != control->items) {
        combo->clear();
        for (const std::string& item : control->items) combo->insert(ToTerminal(item));
        found->items = control->items;
      }
      if (control->selection >= 0)
        combo->setCurrentItem(static_cast<std::size_t>(control->selection) + 1);
      combo->setText(ToTerminal(control->text));
      if (!HoldsFocus(combo)) MoveCursor(EntryPartOf(combo), FKey::Home);
      break;
    }
    case WindowClass::Button: {
      auto* button = static_cast<finalcut::FButton*>(widget);
      button->setText(MnemonicText(control->text));
      button->delAccelerator();
      break;
    }
    case WindowClass::Static: {
      auto* label = static_cast<finalcut::FLabel*>(widget);
      const FString text = MnemonicText(control->text);
      // A label draws its text only: the cells of a longer text before it go with the surface's.
      const bool shorter = text.getLength() < label->getText().getLength();
      label->setText(text);
      label->delAccelerator();
      if (shorter && Showing(surface_)) surface_->redraw();
      break;
    }
    case WindowClass::Notebook:
      static_cast<NotebookView*>(widget)->Refresh();
      break;
    case WindowClass::CheckList:
      RefreshCheckList(*found);
      break;
    default:
      break;
  }
  refreshing_ = false;
  if (Showing(widget)) widget->redraw();
}

void DialogContent::Show(bool shown) {
  shown_ = shown;
  ShowInView();
}

void DialogContent::ShowInView() {
  for (const ControlView& view : controls_) {
    if (view.widget == nullptr) continue;
    auto* combo = dynamic_cast<finalcut::FComboBox*>(view.widget);
    finalcut::FLineEdit* entry = combo != nullptr ? EntryPartOf(combo) : nullptr;
    if (shown_ && InView(view)) {
      const bool appears = view.widget->isHidden();
      view.widget->show();
      if (entry != nullptr) entry->show();
      // A field that comes into view with the focus has just taken it.
      if (!HoldsFocus(view.widget))
        MoveCursor(FieldOf(view.widget), FKey::Home);
      else if (appears)
        MoveCursor(FieldOf(view.widget), FKey::End);
    } else {
      if (entry != nullptr) entry->hide();
      view.widget->hide();
    }
  }
}

void DialogContent::Forget(HWND control) {
  for (ControlView& view : controls_)
    if (view.window == control) {
      view.window = nullptr;
      if (auto* notebook = dynamic_cast<NotebookView*>(view.widget)) notebook->Forget();
      if (auto* list = dynamic_cast<CheckListView*>(view.widget)) list->Forget();
    }
}

void DialogContent::ForgetAll() {
  for (ControlView& view : controls_)
    if (view.window != nullptr) Forget(view.window);
  // Without a dialog, Place, DrawFrames and the fitting of the window all return early.
  dialog_ = nullptr;
}

void DialogContent::Typed(FWidget* widget, const FString& text) {
  HWND control = ControlOf(widget);
  if (refreshing_ || control == nullptr) return;
  // Typing goes through the window layer's input, which drops the control characters the user
  // put in and keeps the rest of the text as it stood, a longer text the program set included.
  EditText(control, FromTerminal(text, control->text));
  // The program's reaction to the edit may have destroyed the control, so it is looked up again
  // before Refresh reads it. Clicked and Chosen do the same.
  if (ControlOf(widget) != nullptr) Refresh(control);
}

void DialogContent::Clicked(FWidget* widget) {
  HWND control = ControlOf(widget);
  if (refreshing_ || control == nullptr) return;
  // The library has already toggled a check box; the window layer decides its state.
  ClickControl(control);
  if (ControlOf(widget) != nullptr) Refresh(control);
}

void DialogContent::Chosen(FWidget* widget) {
  HWND control = ControlOf(widget);
  if (refreshing_ || control == nullptr) return;
  auto* combo = static_cast<finalcut::FComboBox*>(widget);
  // The library counts its items from 1.
  std::size_t index = 0;
  // The choice is found by comparing texts as they are shown. Index 0 means no match and leaves
  // the selection alone; a match with the second item gives 2, and ChooseItem receives 1.
  for (std::size_t i = 0; i < control->items.size(); ++i)
    if (ToTerminal(control->items[i]) == combo->getText()) index = i + 1;
  if (index > 0) ChooseItem(control, static_cast<int>(index) - 1);
  if (ControlOf(widget) != nullptr) Refresh(control);
}

void DialogContent::RefreshCheckList(ControlView& view) {
  static_cast<CheckListView*>(view.widget)->Show(view.window);
}

WindowSurface::WindowSurface(ViewHost& host, HWND dialog, FWidget* parent)
    : finalcut::FDialog(parent), host_(host), content_(host, dialog, this) {
  setText(ToTerminal(dialog->text));
  setResizeable(false);
  setMinimizable(false);
  setShadow(false);
}

void WindowSurface::FitToTerminal() {
  // Setting the border adjusts the size again, which must not start another fit.
  if (content_.Dialog() == nullptr || fitting_) return;
  fitting_ = true;
  auto frame = [this](bool border) {
    setBorder(border);
    return Frame{getLeftPadding(), getTopPadding(), getRightPadding(), getBottomPadding()};
  };
  Frame bordered = frame(true);
  Frame unbordered = frame(false);
  FWidget* desktop = getRootWidget();
  const Rect& area = content_.Dialog()->rect;
  WindowCells fitted =
      FitWindow(area.cx, area.cy, static_cast<int>(desktop->getWidth()),
                static_cast<int>(desktop->getClientHeight()), bordered, unbordered);
  setBorder(fitted.bordered);
  setGeometry(FPoint{fitted.window.left + 1, fitted.window.top + 1},
              FSize{static_cast<std::size_t>(fitted.window.width),
                    static_cast<std::size_t>(fitted.window.height)});
  content_.Place(fitted.columns, fitted.rows);
  fitting_ = false;
}

// The frames come after the library's drawing, which would otherwise paint over them. They start
// at the padding because they are printed in window coordinates, border included.
void WindowSurface::draw() {
  finalcut::FDialog::draw();
  content_.DrawFrames(getLeftPadding(), getTopPadding());
}

void WindowSurface::onKeyPress(finalcut::FKeyEvent* event) {
  if (host_.Key(this, event->key()))
    event->accept();
  else
    finalcut::FDialog::onKeyPress(event);
}

void WindowSurface::onClose(finalcut::FCloseEvent* event) {
  // Closing the window is WM_CLOSE to the dialog, as the system menu's Close.
  event->ignore();
  WinSendMsg(content_.Dialog(), WM_CLOSE, 0, 0);
}

void WindowSurface::onShow(finalcut::FShowEvent* event) {
  finalcut::FDialog::onShow(event);
  // The controls were placed, and so drawn, while the window was hidden; the window clears its
  // cells as it shows, and the library shows only controls not shown yet: they are drawn again.
  redraw();
}

// Each time the library adjusts the window's size, the fit is worked out anew, so the layout
// follows the terminal.
void WindowSurface::adjustSize() {
  finalcut::FDialog::adjustSize();
  FitToTerminal();
}

PageSurface::PageSurface(ViewHost& host, HWND page, FWidget* notebook)
    : FWidget(notebook), host_(host), content_(host, page, this) {}

// A page has no border or padding, so its frames start at offset 0. The blanking comes first, as
// it covers the page's whole area.
void PageSurface::draw() {
  setColor();
  Blank(this);
  content_.DrawFrames(0, 0);
}

void PageSurface::onKeyPress(finalcut::FKeyEvent* event) {
  if (host_.Key(this, event->key())) event->accept();
}

NotebookView::NotebookView(ViewHost& host, HWND notebook, FWidget* parent)
    : FWidget(parent), host_(host), notebook_(notebook) {
  setFocusable();
  // The tabs take keys but no text: no cursor shows on them.
  unsetVisibleCursor();
}

void NotebookView::Forget() {
  notebook_ = nullptr;
}

int NotebookView::TabColumns() const {
  if (notebook_ == nullptr) return 0;
  int widest = 0;
  // Lengths are taken after conversion, since a UTF-8 tab text can have more bytes than
  // characters.
  for (const NotebookPage& page : notebook_->pages)
    widest = std::max(widest, static_cast<int>(ToTerminal(page.tabText).getLength()));
  // The qualifier is needed: inside the class the plain name finds this method, not the function
  // that takes the widest tab.
  return tui::TabColumns(widest);
}

// Gives null when the notebook is forgotten, when no page has the top id, or when the host has no
// surface for that page.
PageSurface* NotebookView::TopPage() const {
  if (notebook_ == nullptr) return nullptr;
  for (const NotebookPage& page : notebook_->pages)
    if (page.id == notebook_->topPage) return host_.PageOf(page.window);
  return nullptr;
}

void NotebookView::PlacePages() {
  if (notebook_ == nullptr) return;
  ScreenRect area =
      PageArea(static_cast<int>(getWidth()), static_cast<int>(getHeight()), TabColumns());
  for (const NotebookPage& page : notebook_->pages)
    if (PageSurface* surface = host_.PageOf(page.window)) {
      surface->setGeometry(
          FPoint{area.left + 1, area.top + 1},
          FSize{static_cast<std::size_t>(area.width), static_cast<std::size_t>(area.height)});
      surface->Content().Place(area.width, area.height);
    }
}

void NotebookView::Refresh() {
  if (notebook_ == nullptr) return;
  PlacePages();
  PageSurface* top = TopPage();
  // The library draws a widget whose text or state changes while it is shown, even on a page
  // that is hidden: the controls of a hidden page are hidden with it.
  for (const NotebookPage& page : notebook_->pages)
    if (PageSurface* surface = host_.PageOf(page.window); surface != nullptr && surface != top) {
      surface->Content().Show(false);
      surface->hide();
    }
  if (top != nullptr && top->isHidden()) {
    top->show();
    top->Content().Show(true);
  }
  redraw();
}

void NotebookView::draw() {
  if (notebook_ == nullptr) return;
  setColor();
  Blank(this);
  int width = static_cast<int>(getWidth());
  int height = static_cast<int>(getHeight());
  int tabs = TabColumns();
  finalcut::drawBorder(this, finalcut::FRect{FPoint{1, 1}, FPoint{width, height}});
  int separator = width - tabs - 1;
  for (int row = 2; row < height; ++row) print() << FPoint{separator, row} << L'\u2502';
  const auto& colors = getColorTheme();
  // Where the rows are fewer than the tabs, the tabs in view scroll to hold the top page's, with
  // marks on the frame where more lie above or below.
  const auto count = static_cast<int>(notebook_->pages.size());
  const int rows = std::max(height - 2, 1);
  const int top = TopIndex();
  firstTab_ = std::clamp(firstTab_, std::max(top - rows + 1, 0), top);
  firstTab_ = std::clamp(firstTab_, 0, std::max(count - rows, 0));
  if (count > rows) {
    print() << FPoint{separator + 2, 1} << (firstTab_ > 0 ? L'\u25b2' : L'\u2500');
    print() << FPoint{separator + 2, height} << (firstTab_ + rows < count ? L'\u25bc' : L'\u2500');
  }
  for (int row = 0; row < rows && firstTab_ + row < count; ++row) {
    const NotebookPage& page = notebook_->pages[static_cast<std::size_t>(firstTab_ + row)];
    const bool onTop = page.id == notebook_->topPage;
    if (onTop && hasFocus())
      setColor(colors->current_element_focus_fg, colors->current_element_focus_bg);
    else if (onTop)
      setColor(colors->selected_current_element_fg, colors->selected_current_element_bg);
    else
      setColor();
    // Without colours the current tab shows in reverse.
    if (onTop && FVTerm::getFOutput()->isMonochron()) setReverse(true);
    // A page that shows a value not yet saved has a mark after its tab's text.
    FString text = ToTerminal(page.tabText);
    if (host_.ShowsUnsaved(page.window)) text += L'*';
    while (static_cast<int>(text.getLength()) < tabs - 1) text += L' ';
    print() << FPoint{separator + 1, row + 2} << (onTop ? FString(L"\u25c4") : FString(L" "))
            << text;
    if (onTop) {
      setReverse(false);
      // Where the cursor cannot hide, it stands on the current tab.
      setCursorPos({separator + 2, row + 2});
    }
  }
  setColor();
}

// Asks the window layer to turn the page; showing and hiding the surfaces is left to Refresh. An
// index past the last page is ignored, which the key and mouse handlers rely on.
void NotebookView::TurnTo(std::size_t index) {
  if (notebook_ == nullptr || index >= notebook_->pages.size()) return;
  BookTurnToPage(notebook_, notebook_->pages[index].id);
  redraw();
}

int NotebookView::TopIndex() const {
  int at = 0;
  if (notebook_ != nullptr)
    for (std::size_t i = 0; i < notebook_->pages.size(); ++i)
      if (notebook_->pages[i].id == notebook_->topPage) at = static_cast<int>(i);
  return at;
}

void NotebookView::Turn(int step) {
  if (notebook_ == nullptr) return;
  auto count = static_cast<int>(notebook_->pages.size());
  if (count == 0) return;
  TurnTo(static_cast<std::size_t>(((TopIndex() + step) % count + count) % count));
}

void NotebookView::onKeyPress(finalcut::FKeyEvent* event) {
  if (host_.Key(this, event->key())) {
    event->accept();
    return;
  }
  if (notebook_ == nullptr) return;
  FKey key = event->key();
  if (key == FKey::Up || key == FKey::Page_up || key == FKey::Left) {
    Turn(-1);
  } else if (key == FKey::Down || key == FKey::Page_down || key == FKey::Right) {
    Turn(1);
  } else if (key == FKey::Home) {
    TurnTo(0);
  } else if (key == FKey::End) {
    TurnTo(notebook_->pages.size() - 1);
  } else if (static_cast<std::uint32_t>(key) < 0x80 && std::isalnum(static_cast<int>(key)) != 0) {
    // A letter turns to the next page whose tab begins with it.
    auto letter = static_cast<char>(std::tolower(static_cast<int>(key)));
    std::size_t count = notebook_->pages.size();
    auto at = static_cast<std::size_t>(TopIndex());
    for (std::size_t step = 1; step <= count; ++step) {
      const std::string& text = notebook_->pages[(at + step) % count].tabText;
      if (!text.empty() && std::tolower(static_cast<unsigned char>(text[0])) == letter) {
        TurnTo((at + step) % count);
        break;
      }
    }
  } else {
    return;
  }
  event->accept();
}

void NotebookView::onMouseDown(finalcut::FMouseEvent* event) {
  if (event->getButton() != finalcut::MouseButton::Left || notebook_ == nullptr) return;
  int separator = static_cast<int>(getWidth()) - TabColumns() - 1;
  int row = event->getY() - 2;
  if (event->getX() <= separator || row < 0 || row >= static_cast<int>(getHeight()) - 2) return;
  finalcut::setWidgetFocus(this);
  TurnTo(static_cast<std::size_t>(firstTab_ + row));
}

void NotebookView::onFocusIn(finalcut::FFocusEvent* event) {
  FWidget::onFocusIn(event);
  // The top tab's colours depend on the focus, so both focus events have to repaint the tabs.
  redraw();
}

void NotebookView::onFocusOut(finalcut::FFocusEvent* event) {
  FWidget::onFocusOut(event);
  redraw();
}

// Breaks the text at spaces so that lines keep to the width, counted in bytes, and keeps the line
// breaks already there. With width 7, "one two three" becomes "one two" and "three": 3 + 1 + 3
// still fits, 7 + 1 + 5 does not. A word longer than the width stays whole on a line of its own.
std::string WrapText(std::string_view text, std::size_t width) {
  std::string wrapped;
  std::size_t column = 0;
  // The start may equal the size, so that the empty piece after a final separator is handled; the
  // next start is then past the end and the loop stops.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
    std::string_view word = text.substr(start, end - start);
    // The 1 stands for the space before the word; at a break, the line break takes that space's
    // place.
    if (column > 0 && column + 1 + word.size() > width) {
      wrapped += '\n';
      column = 0;
    } else if (column > 0) {
      wrapped += ' ';
      ++column;
    }
    wrapped += word;
    column += word.size();
    if (end < text.size() && text[end] == '\n') {
      wrapped += '\n';
      column = 0;
    }
    start = end + 1;
  }
  return wrapped;
}

}  // namespace mw::tui
