/*
 * Turns a dialog of the window layer into Qt widgets and keeps the two in step. The pairs of
 * control and widget in controls_ stand in template order, and labels, names and focus order are
 * worked out from that order. User input goes from a Qt signal through the handlers of
 * ConnectInput to the window layer, and Refresh then copies the layer's state back, so the layer
 * has the last word. Refresh reaches a control only after BuildControls has run, which a notebook
 * page puts off until it is first shown. Forget nulls the control of a pair and leaves the widget,
 * so code that walks the pairs later must expect null.
 */
#include "gui/dialogview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <climits>

#include "gui/checklist.h"
#include "gui/groupbox.h"
#include "gui/notebook.h"
#include "gui/text.h"
#include "pages/swap_file/ids.h"
#include "windows/input.h"

namespace mw::gui {
namespace {

// The index is the control's place in controls_, counted over controls of every kind: one without
// an id at place 2 is "static-2", even if it is the first such control.
QString ObjectName(HWND control, std::size_t index) {
  return control->id == kNoId ? QString("static-%1").arg(index)
                              : QString("control-%1").arg(control->id);
}

// A notebook is left out because AppendFocusChain handles it by itself, adding the pages' controls
// and then the tab bar.
bool TakesFocus(HWND control) {
  switch (control->kind) {
    case WindowClass::Entry:
    case WindowClass::Combo:
    case WindowClass::Check:
    case WindowClass::Radio:
    case WindowClass::Button:
    case WindowClass::CheckList:
      return true;
    default:
      return false;
  }
}

/// The line edit of an entry field or of a combo box's entry part; null for other controls.
QLineEdit* EntryPart(QWidget* widget) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit;
  // lineEdit() is null for a combo box that is not editable, so a plain drop-down gets no typing
  // handler.
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->lineEdit();
  return nullptr;
}

/// Shows the window layer's text whole: a text that the program sets is never cut.
void ShowEntryText(QLineEdit* edit, const QString& text) {
  // setText() drops the selection and the undo history and moves the cursor, so an unchanged text
  // must not be set again after each key.
  if (edit->text() == text) return;
  int cursor = edit->cursorPosition();
  edit->setText(text);
  // The cursor keeps its place unless the new text is shorter: at 7 in a text cut to 4 characters
  // it goes to 4.
  edit->setCursorPosition(std::min<int>(cursor, static_cast<int>(text.size())));
}

/// A tab text shows as it is: it has no mnemonic.
QString TabText(const NotebookPage& page) {
  // Qt reads a single & in a tab text as a mnemonic mark, so "R&D" has to be passed as "R&&D".
  return ToQt(page.tabText).replace('&', "&&");
}

void RefreshCombo(QComboBox* combo, HWND control) {
  // Refilling the box changes its current index several times; none of these changes may look like
  // a choice to a listener.
  QSignalBlocker blocker(combo);
  QStringList items;
  for (const std::string& item : control->items) items << ToQt(item);
  QStringList shown;
  for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
  if (shown != items) {
    combo->clear();
    combo->addItems(items);
  }
  // In an editable box this also writes the chosen item's text into the entry part, so the
  // control's own text, which may match no item, has to be set afterwards.
  combo->setCurrentIndex(control->selection);
  if (combo->isEditable()) ShowEntryText(combo->lineEdit(), ToQt(control->text));
}

/// The names that controls without a label or a text of their own are known by to a screen
/// reader.
struct OwnName {
  int dialog;  ///< the dialog's id, or 0 for every dialog
  int control;
  const char* text;  ///< the control's template text, when `control` is kNoId
  const char* name;
};
// The first entry that fits wins. One with kNoId is compared by text and needs a text that is not
// null; one with an id is compared by the id, and its text is not read.
constexpr OwnName kOwnNames[] = {
    {0, kNoId, "+", "Add path"},
    {0, kNoId, "-", "Remove path"},
    {ids::swap_file::kDialog, ids::swap_file::kSwapPathField, nullptr,
     "Swap path, minimum free space and size"},
};

/// A label's text as a name: without its mnemonic and the colon and blanks after it.
QString NameFromText(std::string_view text) {
  // Trimming first brings the colon to the end, and trimming again removes blanks that stood
  // before it: "Size : " becomes "Size :", then "Size ", then "Size". Only one colon is dropped.
  QString name = PlainText(text).trimmed();
  if (name.endsWith(':')) name.chop(1);
  return name.trimmed();
}

/// Blue text that stays readable: a light blue on a dark background.
QColor ReadableBlue(const QPalette& palette) {
  constexpr int kDark = 128;
  return palette.color(QPalette::Window).lightness() < kDark ? QColor(0x7a, 0xaa, 0xff)
                                                             : QColor(Qt::blue);
}

}  // namespace

DialogView::DialogView(DialogHost& frontEnd, HWND dialog, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags),
      frontEnd_(frontEnd),
      dialog_(dialog),
      units_(FontFromName(dialog->font)) {
  setObjectName(QString("dialog-%1").arg(dialog->id));
  setFont(FontFromName(dialog->font));
  // The widget outlives a close: closeEvent leaves it to the window layer what becomes of the
  // dialog.
  setAttribute(Qt::WA_DeleteOnClose, false);
  QSize size(units_.Width(dialog->rect.cx), units_.Height(dialog->rect.cy));
  if (isWindow())
    setFixedSize(size);
  else
    setMinimumSize(size);
  // A page builds its controls when it is first shown, so that the notebook opens without
  // waiting for the pages behind the one on top.
  if (isWindow()) BuildControls();
  Refresh(dialog);
}

// The order of the passes matters. Widgets are made and placed first, because the later passes
// look at neighbours and geometry. Buddies and button groups come before the Refresh of each
// control, since Refresh chooses a label's text by its buddy and uses a radio button's group
// without checking that there is one.
void DialogView::BuildControls() {
  if (built_) return;
  built_ = true;
  for (HWND control : dialog_->controls) {
    QWidget* widget = CreateControl(control);
    widget->setObjectName(ObjectName(control, controls_.size()));
    widget->setFont(FontFromName(control->font));
    // The template measures from the bottom, Qt from the top, hence the dialog's height: in a
    // dialog 100 units high, a control at 10 that is 8 high starts 82 units below the top.
    widget->setGeometry(units_.ToPixels(control->rect, dialog_->rect.cy));
    if (auto* label = qobject_cast<QLabel*>(widget))
      label->setWordWrap(widget->height() >= 2 * label->fontMetrics().height());
    // A combo box's rectangle holds its drop-down list; the box itself sits at its top.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
      combo->resize(combo->width(), std::min(combo->height(), combo->sizeHint().height()));
    // The tabs are labelled in the font of the pages' text.
    if (auto* book = dynamic_cast<NotebookWidget*>(widget))
      book->Tabs()->setFont(FontFromName(ControlTemplate{}.font));
    // The Backups diff lines up its columns.
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
      // Only the size is taken from the template's font, which was set on the widget above; the
      // family is the desktop's fixed-width one.
      QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
      fixed.setPointSizeF(widget->font().pointSizeF());
      text->setFont(fixed);
    }
    controls_.emplace_back(control, widget);
    ConnectInput(widget);
  }
  KeepButtonsApart();
  SetBuddies();
  for (std::size_t i = 0; i < controls_.size(); ++i)
    controls_[i].second->setAccessibleName(AccessibleName(i));
  // Each group of radio buttons is exclusive, so that the arrow keys move through it and select.
  for (auto& [control, widget] : controls_) {
    // Only the first button of a group makes the QButtonGroup, so three radio buttons that belong
    // together share one group instead of getting three.
    if (control->kind != WindowClass::Radio || RadioGroup(control).front() != control) continue;
    auto* group = new QButtonGroup(this);
    // ControlWidget must find a widget for each member, so this cannot move into the loop that
    // creates them.
    for (HWND radio : RadioGroup(control))
      group->addButton(static_cast<QAbstractButton*>(ControlWidget(radio)));
  }
  // Group boxes frame the controls around them and take no clicks from them.
  for (auto& [control, widget] : controls_) {
    // Siblings made later lie on top in Qt, so a group box that follows its controls in the
    // template would otherwise cover them.
    if (control->kind == WindowClass::GroupBox) widget->lower();
    Refresh(control);
  }
  // Qt does not show children by itself when they are added to a parent that is already visible,
  // as happens when a page builds its controls in showEvent.
  if (isVisible())
    for (auto& [control, widget] : controls_) widget->show();
  // The window that holds this page orders the focus anew.
  if (auto* owner = dynamic_cast<DialogView*>(window()); owner != nullptr && owner != this)
    owner->OrderFocus();
}

void DialogView::showEvent(QShowEvent* event) {
  // Runs at each show, but built_ lets only the first one create anything.
  BuildControls();
  QWidget::showEvent(event);
}

// Makes the bare widget for a control's kind and style, owned by this view. Name, font and place
// are set by BuildControls, and text and state by Refresh.
QWidget* DialogView::CreateControl(HWND control) {
  switch (control->kind) {
    case WindowClass::Entry: {
      if ((control->style & ES_MULTILINE) != 0) {
        auto* text = new QPlainTextEdit(this);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Tab moves on to the next control instead of putting a tab character into the text.
        text->setTabChangesFocus(true);
        return text;
      }
      auto* edit = new QLineEdit(this);
      // QLineEdit has a length limit of its own and would cut a longer text that the program sets.
      // Typing is held to the control's textLimit in Typed instead.
      edit->setMaxLength(INT_MAX);
      return edit;
    }
    case WindowClass::Check:
      return new QCheckBox(this);
    case WindowClass::Radio:
      return new QRadioButton(this);
    case WindowClass::Combo: {
      auto* combo = new QComboBox(this);
      if ((control->style & CBS_DROPDOWN) != 0) {
        combo->setEditable(true);
        // Enter would otherwise add the typed text to the list, which has to mirror the control's
        // items.
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Qt's completer would add to what the user types, and the added part would reach the
        // window layer as typing.
        combo->setCompleter(nullptr);
        combo->lineEdit()->setMaxLength(INT_MAX);
      }
      return combo;
    }
    case WindowClass::Button: {
      auto* button = new QPushButton(this);
      // Without this a button could become the default one just by having the focus; here the
      // template's style alone decides.
      button->setAutoDefault(false);
      button->setDefault((control->style & BS_DEFAULT) != 0);
      return button;
    }
    case WindowClass::GroupBox:
      return new GroupBox(this);
    case WindowClass::CheckList:
      return new CheckListView(control, this);
    case WindowClass::Notebook:
      return new NotebookWidget(this);
    case WindowClass::Icon:
    case WindowClass::Bitmap:
      return frontEnd_.CreatePicture(control, this,
                                     units_.ToPixels(control->rect, dialog_->rect.cy).size());
    default: {
      auto* label = new QLabel(this);
      // Keeps a text that happens to look like markup from being rendered as rich text.
      label->setTextFormat(Qt::PlainText);
      Qt::Alignment horizontal = (control->style & SS_RIGHT) != 0 ? Qt::AlignRight : Qt::AlignLeft;
      label->setAlignment(horizontal | Qt::AlignVCenter);
      if ((control->style & SS_HEADING) != 0) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
      }
      if ((control->style & SS_BLUE) != 0) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ReadableBlue(palette));
        label->setPalette(palette);
      }
      return label;
    }
  }
}

// Handlers look the control up when the signal comes instead of capturing it, because Forget may
// have cleared it by then. textEdited, activated and clicked come from the user and not from
// setters, so Refresh does not set them off again; currentChanged does come from setters, which is
// why RefreshNotebook blocks it.
void DialogView::ConnectInput(QWidget* widget) {
  if (QLineEdit* edit = EntryPart(widget))
    connect(edit, &QLineEdit::textEdited, widget, [this, widget](const QString& after) {
      // The window layer has not heard of the edit yet, so its text is still the one from before
      // it.
      if (HWND typed = ControlOf(widget)) Typed(widget, ToQt(typed->text), after);
    });
  if (auto* combo = qobject_cast<QComboBox*>(widget))
    connect(combo, &QComboBox::activated, widget, [this, widget](int index) {
      if (HWND chosen = ControlOf(widget)) {
        // The box already shows the picked item; the Refresh puts back the layer's selection
        // should it differ.
        ChooseItem(chosen, index);
        Refresh(chosen);
      }
    });
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    connect(button, &QAbstractButton::clicked, widget, [this, widget] {
      // Qt has already toggled a check box; the window layer decides its state.
      if (HWND clicked = ControlOf(widget)) {
        ClickControl(clicked);
        // Handling the click may have made the view forget this control, so it is looked up again
        // before its state is read.
        if (ControlOf(widget) != nullptr) Refresh(clicked);
      }
    });
  if (auto* notebook = dynamic_cast<NotebookWidget*>(widget))
    connect(notebook, &QTabWidget::currentChanged, widget, [this, widget](int index) {
      HWND book = ControlOf(widget);
      // Qt reports -1 when the last tab goes, and an index past the control's pages has no page to
      // turn to.
      if (book != nullptr && index >= 0 && static_cast<std::size_t>(index) < book->pages.size())
        BookTurnToPage(book, book->pages[static_cast<std::size_t>(index)].id);
    });
}

void DialogView::SetBuddies() {
  // The mnemonic of a label or a group box moves the focus to the control that follows it.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    auto* label = qobject_cast<QLabel*>(controls_[i].second);
    auto* group = dynamic_cast<GroupBox*>(controls_[i].second);
    if (label == nullptr && group == nullptr) continue;
    // Controls that take no focus are passed over: a label followed by a second label and an entry
    // field gets the field. Without any such control behind it, it gets no buddy.
    auto next =
        std::find_if(controls_.begin() + static_cast<std::ptrdiff_t>(i) + 1, controls_.end(),
                     [](const auto& entry) { return TakesFocus(entry.first); });
    // A text without a tilde has no mnemonic to offer. Such a label stays without a buddy, and
    // Refresh therefore shows its text plain.
    if (next != controls_.end() &&
        std::string_view(controls_[i].first->text).find('~') != std::string_view::npos) {
      if (label != nullptr) label->setBuddy(next->second);
      if (group != nullptr) group->SetBuddy(next->second);
    }
  }
}

void DialogView::KeepButtonsApart() {
  // Buttons that touch or overlap by a unit of rounding in the template are drawn a pixel apart.
  for (auto& [left, leftWidget] : controls_) {
    if (left->kind != WindowClass::Button) continue;
    for (auto& [right, rightWidget] : controls_) {
      if (right->kind != WindowClass::Button || right == left) continue;
      QRect a = leftWidget->geometry(), b = rightWidget->geometry();
      // The left button must start further left and share at least one pixel row with the other,
      // so stacked buttons are left alone.
      bool sideBySide = a.left() < b.left() && a.top() <= b.bottom() && b.top() <= a.bottom();
      if (sideBySide && a.right() >= b.left() - 1) {
        // QRect's right edge is the last pixel inside. A button over pixels 10 to 49 beside one
        // that starts at 50 is cut to end at 48, leaving 49 free. The right button keeps its
        // place.
        a.setRight(b.left() - 2);
        leftWidget->setGeometry(a);
      }
    }
  }
}

// Tries the sources in turn: the table of own names, the control's own text, the label directly
// before it, and the nearest earlier group box around it. The name is empty when none of them
// gives one.
QString DialogView::AccessibleName(std::size_t index) const {
  HWND control = controls_[index].first;
  for (const OwnName& own : kOwnNames)
    if ((own.dialog == 0 || own.dialog == dialog_->id) &&
        (own.control == kNoId ? std::string_view(control->text) == own.text
                              : own.control == control->id))
      return own.name;
  // The text of an entry field or combo box is its content, not its name, so these kinds and the
  // check list look to their surroundings.
  if (control->kind != WindowClass::Entry && control->kind != WindowClass::Combo &&
      control->kind != WindowClass::CheckList)
    return NameFromText(control->text);
  // A field or a list is named by the label before it, or by the group box around it.
  if (index > 0 && controls_[index - 1].first->kind == WindowClass::Static &&
      (controls_[index - 1].first->style & SS_HEADING) == 0 &&
      !NameFromText(controls_[index - 1].first->text).isEmpty())
    return NameFromText(controls_[index - 1].first->text);
  // Counts down from index - 1 to 0 without wrapping the unsigned counter, and does not run for
  // index 0. Group boxes that come later in the template are not considered.
  for (std::size_t i = index; i-- > 0;) {
    HWND group = controls_[i].first;
    if (group->kind == WindowClass::GroupBox && !NameFromText(group->text).isEmpty() &&
        controls_[i].second->geometry().contains(controls_[index].second->geometry()))
      return NameFromText(group->text);
  }
  return {};
}

// Null for a control that has no widget yet, was forgotten or belongs to another dialog. The
// argument must not be null, since that would match a forgotten pair.
QWidget* DialogView::ControlWidget(HWND control) const {
  auto found = std::find_if(controls_.begin(), controls_.end(),
                            [control](const auto& entry) { return entry.first == control; });
  return found != controls_.end() ? found->second : nullptr;
}

HWND DialogView::ControlOf(const QWidget* widget) const {
  auto found = std::find_if(controls_.begin(), controls_.end(),
                            [widget](const auto& entry) { return entry.second == widget; });
  return found != controls_.end() ? found->first : nullptr;
}

// The pair stays in the vector, so the places of the others do not shift.
void DialogView::Forget(HWND control) {
  for (auto& entry : controls_)
    if (entry.first == control) {
      // The list's model queries its window whenever Qt paints, so it has to let go of it too.
      if (auto* list = dynamic_cast<CheckListView*>(entry.second)) list->Forget();
      entry.first = nullptr;
    }
}

// The control must still be known when this is called. The widget already shows the user's edit;
// the Refresh at the end replaces it with what the window layer accepted.
void DialogView::Typed(const QWidget* widget, const QString& before, const QString& after) {
  HWND control = ControlOf(widget);
  QString bounded = BoundTyping(before, after, control->textLimit, control->text);
  // Typing and pasting go through the window layer's input, which drops the control characters
  // the user put in and keeps the rest of the text as it stood.
  EditText(control, FromQt(bounded, control->text));
  if (ControlOf(widget) != nullptr) Refresh(control);
}

// Takes the dialog itself or one of its controls. A window without a widget here is ignored, so a
// change that comes before BuildControls is not lost: the last pass there refreshes each control.
void DialogView::Refresh(HWND window) {
  if (window == dialog_) {
    // A frame's title carries the desktop's modified marker and what the last Save did.
    bool frame = isWindow() && dialog_->owner == nullptr;
    // Qt replaces "[*]" with its modified marker, or with nothing while setWindowModified is off.
    // The notes follow it, and only on a window without an owner.
    if (isWindow())
      setWindowTitle(ToQt(dialog_->text) + (frame ? "[*]" + titleNote_ + waitNote_ : ""));
    return;
  }
  QWidget* widget = ControlWidget(window);
  if (widget == nullptr) return;
  widget->setEnabled(window->enabled);
  switch (window->kind) {
    case WindowClass::Entry: {
      bool readOnly = (window->style & ES_READONLY) != 0;
      if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
        text->setReadOnly(readOnly);
        // Setting the same text again would throw away the cursor, the scroll position and the
        // undo history.
        if (text->toPlainText() != ToQt(window->text)) text->setPlainText(ToQt(window->text));
        break;
      }
      auto* edit = static_cast<QLineEdit*>(widget);
      edit->setReadOnly(readOnly);
      ShowEntryText(edit, ToQt(window->text));
      break;
    }
    case WindowClass::Check:
    case WindowClass::Radio: {
      auto* button = static_cast<QAbstractButton*>(widget);
      button->setText(MnemonicText(window->text));
      if (auto* check = qobject_cast<QCheckBox*>(button)) {
        // 0 is unchecked, 1 is checked, and any other value shows the third state.
        check->setCheckState(window->check == 0   ? Qt::Unchecked
                             : window->check == 1 ? Qt::Checked
                                                  : Qt::PartiallyChecked);
      } else {
        // The window layer keeps the group's state, which may have no button checked.
        QButtonGroup* group = button->group();
        // An exclusive group refuses to uncheck its checked button and would uncheck others on its
        // own, so the rule is lifted while the state is copied.
        group->setExclusive(false);
        button->setChecked(window->check != 0);
        group->setExclusive(true);
      }
      break;
    }
    case WindowClass::Combo:
      RefreshCombo(static_cast<QComboBox*>(widget), window);
      break;
    case WindowClass::Button:
      static_cast<QPushButton*>(widget)->setText(MnemonicText(window->text));
      break;
    case WindowClass::GroupBox:
      static_cast<QGroupBox*>(widget)->setTitle(MnemonicText(window->text));
      break;
    case WindowClass::Notebook:
      RefreshNotebook(window, widget);
      break;
    case WindowClass::CheckList:
      static_cast<CheckListView*>(widget)->Refresh(window);
      break;
    case WindowClass::Static:
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Only a label with a buddy can act on a mnemonic, so only there is the letter marked.
        label->setText(label->buddy() != nullptr ? MnemonicText(window->text)
                                                 : PlainText(window->text));
      }
      break;
    default:
      break;
  }
}

void DialogView::ShowWorkState(const WorkState& state) {
  setWindowModified(!state.unsavedPages.empty());
  titleNote_ = state.savedAt.empty() ? QString() : " - Saved " + ToQt(state.savedAt);
  Refresh(dialog_);
  for (const auto& [control, widget] : controls_) {
    auto* book = dynamic_cast<NotebookWidget*>(widget);
    if (control == nullptr || book == nullptr) continue;
    // Page i belongs to tab i, because RefreshNotebook adds one tab per page in the same order,
    // even for a page that has no view.
    for (std::size_t i = 0; i < control->pages.size(); ++i)
      book->Tabs()->SetTabMarked(static_cast<int>(i),
                                 std::find(state.unsavedPages.begin(), state.unsavedPages.end(),
                                           control->pages[i].window) != state.unsavedPages.end());
  }
}

void DialogView::ShowWaitNotice(const QString& notice) {
  // Held apart from the note on saving, so that either can change or vanish while the title keeps
  // the other.
  waitNote_ = notice.isEmpty() ? QString() : " - " + notice;
  Refresh(dialog_);
}

// With tabs A, B, C and pages A, C, one tab is kept, B and C are removed, and C is added again.
void DialogView::RefreshNotebook(HWND notebook, QWidget* widget) {
  auto* book = static_cast<NotebookWidget*>(widget);
  // Removing, adding and selecting tabs emits currentChanged, which would reach the window layer
  // as if the user had turned the page.
  QSignalBlocker blocker(book);
  book->Tabs()->SetMinimumTabSize(QSize(notebook->tabWidth, notebook->tabHeight));
  // The tabs up to the first that differs stay; from there on they are made anew.
  int kept = 0;
  while (kept < book->count() && static_cast<std::size_t>(kept) < notebook->pages.size() &&
         book->widget(kept) == frontEnd_.PageView(notebook->pages[kept].window) &&
         book->tabText(kept) == TabText(notebook->pages[kept]))
    ++kept;
  // Has to be worked out before the loops below make the tabs match the pages.
  bool changed = kept < book->count() || static_cast<std::size_t>(kept) < notebook->pages.size();
  while (book->count() > kept) {
    QWidget* page = book->widget(kept);
    book->removeTab(kept);
    // removeTab() does not delete the page. A DialogView comes from the front end and may be added
    // again, while a plain placeholder was made here and has no further use.
    if (dynamic_cast<DialogView*>(page) == nullptr) page->deleteLater();
  }
  for (std::size_t i = kept; i < notebook->pages.size(); ++i) {
    QWidget* view = frontEnd_.PageView(notebook->pages[i].window);
    // A page that could not be created stays empty.
    if (view == nullptr) view = new QWidget(book);
    book->addTab(view, TabText(notebook->pages[i]));
  }
  if (changed) OrderFocus();
  // Selecting a tab can show its page for the first time, which builds that page's controls. If
  // topPage matches no page, Qt's current tab stays.
  for (std::size_t i = 0; i < notebook->pages.size(); ++i)
    if (notebook->pages[i].id == notebook->topPage) book->setCurrentIndex(static_cast<int>(i));
}

// Collects only letters that work: those of buttons, check boxes and radio buttons, and those of
// labels and group boxes with a buddy. Letters on notebook pages are not included, and before
// BuildControls the set is empty.
std::set<QChar> DialogView::MnemonicLetters() const {
  std::set<QChar> letters;
  for (const auto& [control, widget] : controls_) {
    if (control == nullptr) continue;
    auto* label = qobject_cast<QLabel*>(widget);
    auto* group = dynamic_cast<GroupBox*>(widget);
    bool shown = qobject_cast<QAbstractButton*>(widget) != nullptr ||
                 (label != nullptr && label->buddy() != nullptr) ||
                 (group != nullptr && group->Buddy() != nullptr);
    if (QChar letter = MnemonicLetter(control->text); shown && !letter.isNull())
      letters.insert(letter);
  }
  return letters;
}

// isVisibleTo() also holds before the window is on the screen, yet rules out controls on pages
// behind the top one. If no control qualifies, the focus stays where it is.
void DialogView::FocusFirstControl() {
  std::vector<QWidget*> chain;
  AppendFocusChain(chain);
  for (QWidget* widget : chain)
    if (widget->isVisibleTo(this) && widget->isEnabled()) {
      widget->setFocus(Qt::TabFocusReason);
      return;
    }
}

void DialogView::OrderFocus() {
  std::vector<QWidget*> chain;
  AppendFocusChain(chain);
  // Links neighbours from front to back: for a, b, c first a to b, then b to c. A chain of fewer
  // than two needs no order.
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Follows template order and descends into notebooks, so the controls of a page come before the
// tab bar of its notebook. A page not yet built adds nothing, which is why BuildControls has the
// owning window order the focus again.
void DialogView::AppendFocusChain(std::vector<QWidget*>& chain) const {
  for (const auto& [control, widget] : controls_) {
    if (control == nullptr) continue;
    if (auto* book = dynamic_cast<NotebookWidget*>(widget)) {
      for (int i = 0; i < book->count(); ++i)
        if (auto* page = dynamic_cast<DialogView*>(book->widget(i))) page->AppendFocusChain(chain);
      chain.push_back(book->tabBar());
    } else if (TakesFocus(control)) {
      chain.push_back(widget);
    }
  }
}

void DialogView::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Pages and dialogs with an owner move without a report to the front end.
  if (isWindow() && dialog_->owner == nullptr) frontEnd_.FrameMoved(this);
}

void DialogView::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps Qt from hiding the window itself; the window layer gets WM_CLOSE and
  // decides what happens.
  event->ignore();
  WinSendMsg(dialog_, WM_CLOSE, 0, 0);
}

}  // namespace mw::gui
