#include "tui/terminalfrontend.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <utility>

#include "os/drivemap.h"
#include "resources/ids.h"
#include "tui/colors.h"
#include "tui/handover.h"
#include "tui/text.h"
#include "windows/input.h"

namespace mw::tui {
namespace {

using finalcut::FKey;
using finalcut::FPoint;
using finalcut::FSize;
using finalcut::FWidget;

/// How often the front end looks for signals that arrived, in milliseconds.
constexpr int kSignalPoll = 50;

bool TakesFocus(const Window& control) {
  switch (control.kind) {
    case WindowClass::Entry:
    case WindowClass::Check:
    case WindowClass::Radio:
    case WindowClass::Combo:
    case WindowClass::Button:
    case WindowClass::CheckList:
      return control.enabled;
    default:
      return false;
  }
}

/// The letter of an Alt+letter key in lower case, or 0.
char MetaLetter(FKey key) {
  auto code = static_cast<std::uint32_t>(key);
  if (code >= static_cast<std::uint32_t>(FKey::Meta_a) &&
      code <= static_cast<std::uint32_t>(FKey::Meta_z))
    return static_cast<char>('a' + (code - static_cast<std::uint32_t>(FKey::Meta_a)));
  if (code >= static_cast<std::uint32_t>(FKey::Meta_A) &&
      code <= static_cast<std::uint32_t>(FKey::Meta_Z))
    return static_cast<char>('a' + (code - static_cast<std::uint32_t>(FKey::Meta_A)));
  return 0;
}

/// A help panel in a window of its own, as large as the terminal: its title and its text, which
/// wraps to the window's width and scrolls.
class HelpDialog : public finalcut::FDialog {
 public:
  HelpDialog(std::string_view windowTitle, const HelpPanel& panel, FWidget* parent)
      : FDialog(parent), source_(ToTerminal(panel.text).toWString()), title_(this), text_(this) {
    setText(ToTerminal(panel.title + " - " + std::string(windowTitle)));
    setResizeable(false);
    setMinimizable(false);
    setShadow(false);
    title_.setText(ToTerminal(panel.title));
    title_.setEmphasis();
    adjustSize();
  }

  /// The text takes the keys that scroll it.
  void FocusText() { finalcut::setWidgetFocus(&text_); }

 protected:
  void adjustSize() override {
    FDialog::adjustSize();
    FWidget* desktop = getRootWidget();
    std::size_t width = std::max<std::size_t>(desktop->getWidth(), 20);
    std::size_t height = std::max<std::size_t>(desktop->getClientHeight(), 6);
    setGeometry(FPoint{1, 1}, FSize{width, height}, false);
    title_.setGeometry(FPoint{2, 1}, FSize{width - 4, 1});
    text_.setGeometry(FPoint{1, 2}, FSize{width - 2, height - 4});
    // Inside the text's frame, whose right side holds the scroll bar.
    text_.setText(finalcut::FString(WrapHelp(source_, width - 4)));
  }

 private:
  std::wstring source_;
  finalcut::FLabel title_;
  finalcut::FTextView text_;
};

/// The sequences that terminals send for keys whatever their description says: the description
/// of a vt100 or of the Linux console lacks some of them (Shift+Tab, Page Up, Page Down).
struct FallbackKey {
  FKey key;
  const char* sequence;
};
constexpr FallbackKey kFallbackKeys[] = {
    {FKey::Back_tab, "\033[Z"},
    {FKey::Page_up, "\033[5~"},
    {FKey::Page_down, "\033[6~"},
    {FKey::Home, "\033[1~"},
    {FKey::End, "\033[4~"},
    {FKey::Insert, "\033[2~"},
    {FKey::Del_char, "\033[3~"},
    {FKey::Up, "\033[A"},
    {FKey::Down, "\033[B"},
    {FKey::Right, "\033[C"},
    {FKey::Left, "\033[D"},
    {FKey::Ctrl_page_up, "\033[5;5~"},
    {FKey::Ctrl_page_down, "\033[6;5~"},
};

/// Gives the keys that the terminal's description lacks their common sequences.
void AddFallbackKeys() {
  auto& keys = finalcut::FKeyMap::getKeyCapMap();
  for (const FallbackKey& fallback : kFallbackKeys)
    for (auto& known : keys)
      if (known.num == fallback.key && known.string == nullptr) {
        known.string = fallback.sequence;
        known.length = std::strlen(fallback.sequence);
      }
  finalcut::FKeyboard::getInstance().setTermcapMap(keys);
}

/// The words of an editor command ("emacs -nw"): split at blanks, never run through a shell.
std::vector<std::string> EditorWords() {
  const char* chosen = nullptr;
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      chosen = value;
      break;
    }
  }
  std::istringstream words(chosen != nullptr ? chosen : "vi");
  std::vector<std::string> command;
  for (std::string word; words >> word;) command.push_back(word);
  if (command.empty()) command.push_back("vi");
  return command;
}

}  // namespace

/// Looks for signals that arrived while the event loop runs: the handlers only note them.
class TerminalFrontEnd::SignalWatch : public finalcut::FObject {
 public:
  explicit SignalWatch(TerminalFrontEnd& frontEnd) : frontEnd_(frontEnd) { addTimer(kSignalPoll); }

 protected:
  void onTimer(finalcut::FTimerEvent*) override;

 private:
  TerminalFrontEnd& frontEnd_;
};

namespace {

volatile std::sig_atomic_t PendingSignal = 0;

void NoteSignal(int signal) {
  PendingSignal = signal;
}

/// Hides the text cursor while no text field has the focus: the library leaves it where the last
/// field had it. A terminal that cannot hide it (a vt100) keeps it, and the window is not drawn
/// again for nothing.
void HideCursorOffText() {
  FWidget* focus = FWidget::getFocusWidget();
  if (focus == nullptr || !finalcut::FVTerm::getFOutput()->isCursorHideable()) return;
  if (dynamic_cast<finalcut::FLineEdit*>(focus) != nullptr ||
      dynamic_cast<finalcut::FComboBox*>(focus) != nullptr)
    return;
  if (FWidget* window = finalcut::FWindow::getWindowWidget(focus); window != nullptr) {
    finalcut::FVTerm::FTermArea* area = window->getVWin();
    if (area != nullptr && area->input_cursor_visible) {
      area->input_cursor_visible = false;
      window->redraw();
    }
  }
}

/// Whether the terminal hung up or its input or output is gone.
bool TerminalClosed() {
  pollfd ends[] = {{STDIN_FILENO, POLLIN, 0}, {STDOUT_FILENO, POLLOUT, 0}};
  if (::poll(ends, 2, 0) <= 0) return false;
  return std::any_of(std::begin(ends), std::end(ends), [](const pollfd& end) {
    return (end.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  });
}

}  // namespace

void TerminalFrontEnd::SignalWatch::onTimer(finalcut::FTimerEvent*) {
  int signal = PendingSignal;
  PendingSignal = 0;
  // A terminal that went away reads as end-of-file for ever; its signal goes to the session's
  // leader, which need not be this program.
  if (signal == 0 && TerminalClosed()) signal = SIGHUP;
  if (signal != 0) frontEnd_.Signalled(signal);
  HideCursorOffText();
  // The focus moves in the library's own windows too, where the front end sees no keys; and a
  // window of the library that is drawn again puts its own message (none) on the bar.
  frontEnd_.ShowKeys();
  // Once the run ends, every loop that runs ends: the library's own modal loops too, each in
  // turn as the one inside it returns.
  if (frontEnd_.ending_ != 0) frontEnd_.application_.exitLoop();
}

TerminalFrontEnd::TerminalFrontEnd(finalcut::FApplication& application)
    : application_(application), watch_(std::make_unique<SignalWatch>(*this)) {
  AddFallbackKeys();
}

void TerminalFrontEnd::WatchSignals() {
  // The library sets handlers of its own as it takes the terminal, which would end the program
  // at once and leave the temporary files; these only note the signal for the event loop.
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

TerminalFrontEnd::~TerminalFrontEnd() {
  // A run that ended in a modal dialog leaves windows whose controls the window layer forgot
  // without a word: nothing may show them as the widgets go.
  for (auto& [dialog, window] : windows_) window->Content().ForgetAll();
  for (auto& [dialog, page] : pages_) page->Content().ForgetAll();
  // The main window takes the windows that belong to it along.
  delete main_;
}

FWidget* TerminalFrontEnd::Owner() const {
  return main_ != nullptr ? static_cast<FWidget*>(main_) : &application_;
}

void TerminalFrontEnd::DialogCreated(HWND dialog) {
  HWND parent = dialog->parent;
  if (DialogContent* holder = ContentHolding(parent);
      holder != nullptr && parent->kind == WindowClass::Notebook) {
    auto* page = new PageSurface(*this, dialog, holder->WidgetOf(parent));
    page->hide();
    pages_[dialog] = page;
    return;
  }
  // The application holds one widget, the main window; the other windows belong to it.
  FWidget* owner = Owner();
  auto* window = new WindowSurface(*this, dialog, owner);
  window->hide();
  windows_[dialog] = window;
  if (owner == &application_) {
    main_ = window;
    FWidget::setMainWidget(window);
    keyBar_ = new finalcut::FStatusBar(window);
  }
}

void TerminalFrontEnd::WindowChanged(HWND window) {
  if (DialogContent* holder = ContentHolding(window)) {
    holder->Refresh(window);
    return;
  }
  auto found = windows_.find(window);
  if (found == windows_.end()) return;
  WindowSurface* surface = found->second;
  surface->setText(ToTerminal(window->text));
  surface->redraw();
  if (!window->dismissed) return;
  // A modal window's loop ends when it hides; the main window's loop is the application's.
  if (surface->isModal())
    surface->hide();
  else
    application_.exitLoop();
}

void TerminalFrontEnd::WindowDestroyed(HWND window) {
  if (DialogContent* holder = ContentHolding(window)) {
    holder->Forget(window);
    return;
  }
  if (auto page = pages_.find(window); page != pages_.end()) {
    page->second->Content().ForgetAll();
    page->second->hide();
    pages_.erase(page);
    return;
  }
  auto found = windows_.find(window);
  if (found == windows_.end()) return;
  WindowSurface* surface = found->second;
  windows_.erase(found);
  surface->Content().ForgetAll();
  surface->unsetModal();
  surface->hide();
  if (surface == main_) {
    main_ = nullptr;
    keyBar_ = nullptr;
  }
  movedFrom_ = nullptr;
  delete surface;
}

void TerminalFrontEnd::RunModal(HWND dialog) {
  auto found = windows_.find(dialog);
  if (found == windows_.end()) return;
  WindowSurface* window = found->second;
  bool isMain = modal_.empty();
  modal_.push_back(dialog);
  window->FitToTerminal();
  WatchSignals();
  if (isMain) {
    window->show();
    UseTerminalColours();
    WatchSignals();
    FocusFirst();
    application_.redraw();
    while (!dialog->dismissed && ending_ == 0) application_.enterLoop();
  } else {
    // The library runs a modal window's loop while it is shown; the others take no input.
    window->setModal();
    FocusFirst();
    while (!dialog->dismissed && ending_ == 0) window->show();
    window->unsetModal();
    window->hide();
  }
  modal_.pop_back();
  StopIfEnded();
}

void TerminalFrontEnd::UseTerminalColours() {
  // The library chose its colours as it took the terminal, on the main window's first show.
  // Without colours it shows the focus in reverse, as on a terminal that has none.
  bool colour = !NoColourWanted() && !finalcut::FVTerm::getFOutput()->isMonochron();
  if (!colour) finalcut::FTermData::getInstance().setMonochron(true);
  FWidget::getColorTheme() = std::make_shared<TerminalColors>(colour);
  main_->resetColors();
}

void TerminalFrontEnd::StopIfEnded() const {
  // What the user was doing goes no further: a Save that asked a question writes nothing.
  if (ending_ != 0) throw TerminalEnded{ending_};
}

unsigned TerminalFrontEnd::MessageBox(const MessageBoxRequest& request) {
  bool question = (request.style & MB_YESNO) != 0;
  StopIfEnded();
  using Button = finalcut::FMessageBox::ButtonType;
  auto width =
      static_cast<std::size_t>(std::max(20, static_cast<int>(application_.getWidth()) - 12));
  finalcut::FMessageBox box(ToTerminal(request.title), ToTerminal(WrapText(request.text, width)),
                            question ? Button::Yes : Button::Ok,
                            question ? Button::No : Button::Reject, Button::Reject, Owner());
  box.setShadow(false);
  if (question && (request.style & MB_DEFBUTTON2) != 0) {
    // Enter presses the focused button: a question that destroys work has No focused.
    std::vector<finalcut::FButton*> buttons;
    for (finalcut::FObject* child : box.getChildren())
      if (auto* button = dynamic_cast<finalcut::FButton*>(child)) buttons.push_back(button);
    if (buttons.size() == 2) {
      buttons[0]->unsetFocus();
      buttons[1]->setFocus();
    }
  }
  Button answer = box.exec();
  StopIfEnded();
  if (!question) return MBID_OK;
  return answer == Button::Yes ? MBID_YES : MBID_NO;
}

std::optional<std::string> TerminalFrontEnd::FileDialog(HWND, std::string_view title,
                                                        std::string_view initialName) {
  StopIfEnded();
  FileDialogStart start = FileDialogStartOf(initialName);
  std::error_code error;
  std::filesystem::path folder =
      start.folder ? *start.folder : std::filesystem::current_path(error);
  finalcut::FFileDialog dialog(ToTerminal(folder.string()),
                               ToTerminal(start.pattern.empty() ? "*" : start.pattern),
                               finalcut::FFileDialog::DialogType::Open, Owner());
  dialog.setText(ToTerminal(title));
  dialog.setShadow(false);
  bool accepted = dialog.exec() == finalcut::FDialog::ResultCode::Accept;
  StopIfEnded();
  if (!accepted) return std::nullopt;
  std::filesystem::path chosen(FromTerminal(dialog.getPath(), folder.string()));
  chosen /= FromTerminal(dialog.getSelectedFile(), folder.string());
  if (!std::filesystem::is_regular_file(chosen, error)) return std::nullopt;
  return ProgramPathOf(chosen);
}

void TerminalFrontEnd::ShowHelp(std::string_view windowTitle, const HelpPanel& panel) {
  StopIfEnded();
  HelpDialog help(windowTitle, panel, Owner());
  help.setModal();
  help.FocusText();
  help.exec();
  StopIfEnded();
}

bool TerminalFrontEnd::StartEditor(std::string_view program, std::string_view arguments) {
  // E.EXE, the system editor, stands for the user's editor; the argument is the file to edit.
  if (!EqualIgnoringCase(program, "E.EXE") || arguments.empty() || ending_ != 0) return false;
  std::optional<std::filesystem::path> file = Drives().Resolve(arguments);
  if (!file) return false;
  std::vector<std::string> command = EditorWords();
  command.push_back(file->string());
  bool started = RunInTerminal(command) >= 0;
  // Ctrl+C in the editor was the editor's, not a request to exit.
  if (PendingSignal == SIGINT) PendingSignal = 0;
  return started;
}

int TerminalFrontEnd::ScreenWidth() const {
  return static_cast<int>(application_.getWidth()) * 4;
}

int TerminalFrontEnd::ScreenHeight() const {
  return static_cast<int>(application_.getHeight()) * 8;
}

void TerminalFrontEnd::WorkStateChanged(const WorkState& state) {
  work_ = state;
  if (NotebookView* notebook = MainNotebook()) notebook->redraw();
  ShowKeys();
}

void TerminalFrontEnd::ShowWaitNotice(std::string_view notice) {
  if (ending_ != 0) return;
  if (notice.empty()) {
    waitBox_.reset();
    if (main_ != nullptr) main_->redraw();
  } else {
    // A box without buttons over what the screen shows, which stays.
    waitBox_ = std::make_unique<finalcut::FToolTip>(ToTerminal(notice), Owner());
    if (keyBar_ != nullptr) {
      // The keys do nothing while the step waits.
      keyBar_->setMessage(ToTerminal(" " + std::string(notice)));
      keyBar_->redraw();
    }
    waitBox_->show();
  }
}

bool TerminalFrontEnd::ShowsUnsaved(HWND page) const {
  return std::find(work_.unsavedPages.begin(), work_.unsavedPages.end(), page) !=
         work_.unsavedPages.end();
}

void TerminalFrontEnd::Focused(FWidget* widget) {
  for (const auto& [dialog, page] : pages_) page->Content().Reveal(widget);
  for (const auto& [dialog, window] : windows_) window->Content().Reveal(widget);
}

void TerminalFrontEnd::Focus(FWidget* widget) {
  // A widget out of view comes into it once it has the focus: the library would move the focus
  // on from the one that had it, were that one hidden as the view moves.
  finalcut::setWidgetFocus(widget);
  Focused(widget);
}

std::vector<std::string> TerminalFrontEnd::KeyHints() const {
  FWidget* focus = FWidget::getFocusWidget();
  FWidget* window = focus != nullptr ? finalcut::FWindow::getWindowWidget(focus) : nullptr;
  if (dynamic_cast<HelpDialog*>(window) != nullptr)
    return {"Esc Close", "Up Down PgUp PgDn Home End Scroll"};
  if (dynamic_cast<finalcut::FMessageBox*>(window) != nullptr)
    return {"Enter Press", "Tab Next button", "Esc Close"};
  if (dynamic_cast<finalcut::FFileDialog*>(window) != nullptr)
    return {"Enter Open", "Tab Next", "Esc Cancel"};
  if (modal_.size() > 1) return {"F1 Help", "Tab Next", "Enter OK", "Esc Cancel"};
  std::vector<std::string> hints = {"F1 Help"};
  if (NotebookView* notebook = MainNotebook(); notebook != nullptr && HoldsFocus(notebook))
    hints.emplace_back("Up Down Turn page");
  else
    hints.emplace_back("Ctrl+PgDn Next page");
  // The main window's letters, as its template gives them.
  if (!modal_.empty())
    for (auto [id, name] : {std::pair{ids::main_window::kSaveButton, "Save"},
                            std::pair{ids::main_window::kExitButton, "Exit"}})
      if (HWND button = WinWindowFromID(modal_.front(), id))
        if (char letter = MnemonicOf(button->text); letter != 0)
          hints.push_back(std::string("Alt+") +
                          static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) +
                          " " + name);
  hints.emplace_back("Ctrl+L Redraw");
  return hints;
}

void TerminalFrontEnd::ShowKeys() {
  if (ending_ != 0 || keyBar_ == nullptr) return;
  std::string mark = !work_.unsavedPages.empty() ? "* Not saved"
                     : !work_.savedAt.empty()    ? "Saved " + work_.savedAt
                                                 : "";
  std::size_t width = keyBar_->getWidth();
  // The hints that fit before the mark, whole.
  std::string text;
  for (const std::string& hint : KeyHints()) {
    std::size_t next = text.size() + (text.empty() ? 1 : 2) + hint.size();
    if (next + mark.size() + 2 > width) break;
    text += (text.empty() ? " " : "  ") + hint;
  }
  if (!mark.empty()) text += std::string(width - text.size() - mark.size() - 1, ' ') + mark;
  finalcut::FString shown = ToTerminal(text);
  // A window that opens may draw over the bar, which then shows its keys again.
  FWidget* focus = FWidget::getFocusWidget();
  FWidget* window = focus != nullptr ? finalcut::FWindow::getWindowWidget(focus) : nullptr;
  if (keyBar_->getMessage() == shown && window == keysShownFor_) return;
  keysShownFor_ = window;
  keyBar_->setMessage(shown);
  keyBar_->redraw();
}

PageSurface* TerminalFrontEnd::PageOf(HWND page) const {
  auto found = pages_.find(page);
  return found != pages_.end() ? found->second : nullptr;
}

DialogContent* TerminalFrontEnd::ContentOf(HWND dialog) const {
  if (auto window = windows_.find(dialog); window != windows_.end())
    return &window->second->Content();
  if (auto page = pages_.find(dialog); page != pages_.end()) return &page->second->Content();
  return nullptr;
}

DialogContent* TerminalFrontEnd::ContentHolding(HWND control) const {
  if (control == nullptr || control->kind == WindowClass::Dialog) return nullptr;
  DialogContent* content = ContentOf(control->parent);
  if (content == nullptr) return nullptr;
  const std::vector<ControlView>& controls = content->Controls();
  return std::any_of(controls.begin(), controls.end(),
                     [control](const ControlView& view) { return view.window == control; })
             ? content
             : nullptr;
}

HWND TerminalFrontEnd::DialogOf(FWidget* widget) const {
  for (const auto& [dialog, window] : windows_)
    if (window == widget || window->Content().ControlOf(widget) != nullptr) return dialog;
  for (const auto& [dialog, page] : pages_)
    if (page == widget || page->Content().ControlOf(widget) != nullptr) return dialog;
  return modal_.empty() ? nullptr : modal_.back();
}

NotebookView* TerminalFrontEnd::MainNotebook() const {
  if (modal_.size() != 1) return nullptr;
  DialogContent* content = ContentOf(modal_.front());
  if (content == nullptr) return nullptr;
  for (const ControlView& view : content->Controls())
    if (auto* notebook = dynamic_cast<NotebookView*>(view.widget)) return notebook;
  return nullptr;
}

std::vector<FWidget*> TerminalFrontEnd::FocusChain() const {
  std::vector<FWidget*> chain;
  if (modal_.empty()) return chain;
  auto add = [&chain](const DialogContent& content, auto& self,
                      const TerminalFrontEnd& frontEnd) -> void {
    for (const ControlView& view : content.Controls()) {
      if (view.window == nullptr || view.widget == nullptr) continue;
      if (auto* notebook = dynamic_cast<NotebookView*>(view.widget)) {
        chain.push_back(notebook);
        if (PageSurface* page = notebook->TopPage()) self(page->Content(), self, frontEnd);
      } else if (TakesFocus(*view.window)) {
        chain.push_back(view.widget);
      }
    }
  };
  if (DialogContent* content = ContentOf(modal_.back())) add(*content, add, *this);
  return chain;
}

void TerminalFrontEnd::FocusSet(HWND window) {
  // The program gives the focus to a field it refused; the notebook and dialogs order their own.
  if (window->kind != WindowClass::Entry && window->kind != WindowClass::Combo) return;
  if (DialogContent* holder = ContentHolding(window))
    if (FWidget* widget = holder->WidgetOf(window)) Focus(widget);
}

void TerminalFrontEnd::MoveFocus(int step) {
  std::vector<FWidget*> chain = FocusChain();
  if (chain.empty()) return;
  auto count = static_cast<int>(chain.size());
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (HoldsFocus(chain[static_cast<std::size_t>(i)])) at = i;
  int next = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
  Focus(chain[static_cast<std::size_t>(next)]);
}

void TerminalFrontEnd::FocusFirst() {
  std::vector<FWidget*> chain = FocusChain();
  if (!chain.empty()) Focus(chain.front());
}

bool TerminalFrontEnd::Mnemonic(char letter) {
  std::vector<DialogContent*> contents;
  if (modal_.size() == 1) {
    if (NotebookView* notebook = MainNotebook())
      if (PageSurface* page = notebook->TopPage()) contents.push_back(&page->Content());
  }
  if (!modal_.empty())
    if (DialogContent* content = ContentOf(modal_.back())) contents.push_back(content);
  for (DialogContent* content : contents) {
    const std::vector<ControlView>& controls = content->Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
      HWND control = controls[i].window;
      if (control == nullptr || MnemonicOf(control->text) != letter) continue;
      if (control->kind == WindowClass::Static) {
        // A label's mnemonic moves the focus to the control that follows it.
        for (std::size_t k = i + 1; k < controls.size(); ++k)
          if (controls[k].window != nullptr && controls[k].widget != nullptr &&
              TakesFocus(*controls[k].window)) {
            Focus(controls[k].widget);
            return true;
          }
        continue;
      }
      if (!control->enabled || controls[i].widget == nullptr) continue;
      Focus(controls[i].widget);
      ClickControl(control);
      if (WinIsWindow(control)) content->Refresh(control);
      return true;
    }
  }
  return false;
}

void TerminalFrontEnd::PressExit() {
  if (modal_.size() != 1) return;
  ClickControl(WinWindowFromID(modal_.front(), ids::main_window::kExitButton));
}

bool TerminalFrontEnd::Key(FWidget* focus, FKey key) {
  // The library hands every key of one read of the terminal to the widget that had the focus
  // when it was read. Keys that come together, typed ahead over a slow connection or pasted,
  // after one that moved the focus (a mnemonic, Tab, a page turn) go where the focus is now.
  FWidget* now = FWidget::getFocusWidget();
  if (focus == movedFrom_ && now != nullptr && now != focus) {
    const bool outer = std::exchange(redirecting_, true);
    finalcut::FKeyEvent moved(finalcut::Event::KeyPress, key);
    finalcut::FApplication::sendEvent(now, &moved);
    redirecting_ = outer;
    return true;
  }
  // A key that reached another widget came in a read of its own.
  if (!redirecting_) movedFrom_ = nullptr;
  const bool acted = Act(focus, key);
  if (movedFrom_ == nullptr && FWidget::getFocusWidget() != now) movedFrom_ = now;
  return acted;
}

bool TerminalFrontEnd::Act(FWidget* focus, FKey key) {
  // An open drop-down list takes its own keys.
  if (FWidget::getOpenMenu() != nullptr || modal_.empty()) return false;
  switch (key) {
    case FKey::Enter:
    case FKey::Return: {
      HWND dialog = DialogOf(focus);
      DialogContent* content = ContentOf(dialog);
      HWND control = content != nullptr ? content->ControlOf(focus) : nullptr;
      if (control != nullptr && control->kind == WindowClass::Button)
        ClickControl(control);
      else
        PressEnter(dialog);
      return true;
    }
    case FKey::Escape:
    case FKey::Escape_mintty:
      PressEsc(DialogOf(focus));
      return true;
    case FKey::F1:
      PressHelp(modal_.size() > 1 ? modal_.back() : nullptr, modal_.front());
      return true;
    case FKey::Tab:
      MoveFocus(1);
      return true;
    case FKey::Back_tab:
      MoveFocus(-1);
      return true;
    case FKey::Ctrl_page_up:
    case FKey::Ctrl_page_down:
      if (NotebookView* notebook = MainNotebook()) {
        bool onPage = !HoldsFocus(notebook);
        notebook->Turn(key == FKey::Ctrl_page_up ? -1 : 1);
        if (onPage) Focus(notebook);
      }
      return true;
    case FKey::Ctrl_c:
      if (modal_.size() == 1)
        PressExit();
      else
        PressEsc(modal_.back());
      return true;
    default: {
      char letter = MetaLetter(key);
      return letter != 0 && Mnemonic(letter);
    }
  }
}

void TerminalFrontEnd::Signalled(int signal) {
  if (signal == SIGINT) {
    PressExit();
    return;
  }
  // A closed terminal or a request to stop: nothing is saved and no box is shown any more.
  ending_ = signal;
  application_.exitLoop();
}

}  // namespace mw::tui
