/*
 * Drives the program's windows from a text script and reports what happens as lines of fields
 * parted by tabs. RunModal serves the main window first and then the dialogs opened over it,
 * repeating Step, which takes a line from NextCommand and gives it to Execute. A command that
 * opens a dialog enters RunModal again, and that inner loop reads the next lines of the same
 * script. Replies to boxes and file dialogs wait in queues, so a script must give them before the
 * command that raises the question. Fail ends the run by throwing, while an error box only sets
 * failed_.
 */
#include "script/scriptrunner.h"

#include <charconv>
#include <utility>

#include "windows/input.h"

namespace mw {
namespace {

/// Control characters would break the line format: a line end shows as \n, a tab as \t.
std::string Field(std::string_view text) {
  std::string field;
  for (char c : text) {
    if (c == '\n')
      field += "\\n";
    else if (c == '\t')
      field += "\\t";
    else if (c == '\r')
      field += "\\r";
    else
      field += c;
  }
  return field;
}

// Accepts a whole decimal number and nothing else: "12" and "-1" pass, while "", "12x", "+5" and a
// value too large for int give nullopt. Callers must check for negative numbers themselves.
std::optional<int> Number(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Window classes not named here, such as GroupBox and Notebook, come out as "static".
const char* KindName(WindowClass kind) {
  switch (kind) {
    case WindowClass::Entry:
      return "entry";
    case WindowClass::Check:
      return "check";
    case WindowClass::Radio:
      return "radio";
    case WindowClass::Combo:
      return "combo";
    case WindowClass::Button:
      return "button";
    case WindowClass::CheckList:
      return "list";
    default:
      return "static";
  }
}

/// A text as the user reads it: "~Buffers: " is "Buffers:".
std::string Label(std::string_view text) {
  std::string label;
  for (char c : text)
    if (c != '~') label += c;
  std::size_t end = label.find_last_not_of(' ');
  return end == std::string::npos ? "" : label.substr(0, end + 1);
}

HWND FindNotebook(HWND dialog) {
  if (!WinIsWindow(dialog)) return nullptr;
  for (HWND control : dialog->controls)
    if (control->kind == WindowClass::Notebook) return control;
  return nullptr;
}

}  // namespace

std::vector<ControlDescription> DescribeControls(const DialogTemplate& dialog) {
  std::vector<ControlDescription> described;
  const ControlTemplate* before = nullptr;
  for (const ControlTemplate& control : dialog.controls) {
    // A field has no caption of its own, so it takes the text directly before it, unless that is a
    // heading. In the user settings entry 7 gets "CONFIG.SYS File:", while button 4 after it keeps
    // its own "Select".
    bool labelled = (control.kind == WindowClass::Entry || control.kind == WindowClass::Combo ||
                     control.kind == WindowClass::CheckList) &&
                    before != nullptr && before->kind == WindowClass::Static &&
                    (before->style & SS_HEADING) == 0;
    if (control.id != kNoId)
      described.push_back(
          {control.id, KindName(control.kind), Label(labelled ? before->text : control.text)});
    // Set for controls without an id too, because the label texts are among those.
    before = &control;
  }
  return described;
}

ScriptRunner::ScriptRunner(std::istream& script, std::ostream& events, std::ostream& errors,
                           int exitButton)
    : script_(script), events_(events), errors_(errors), exitButton_(exitButton) {
  // The answers at the head of the script are queued before start-up, so that they answer what
  // the start asks; the first other command waits for the interactive phase.
  while (NextCommand() && IsAnswer(*next_)) {
    Execute(next_->command, next_->rest);
    // Makes NextCommand read on. The first command that is not an answer stays in next_ for Step.
    next_.reset();
  }
}

void ScriptRunner::RunModal(HWND dialog) {
  // The first window run is the main window, and any run while it is open is a modal dialog on top
  // of it.
  bool isMain = mainWindow_ == nullptr;
  if (isMain) {
    mainWindow_ = dialog;
  } else {
    modalDialogs_.push_back(dialog);
    Event({"dialog", std::to_string(dialog->id), "open"});
  }
  while (!dialog->dismissed && Step()) {
  }
  // At the end of the script an open dialog gets Esc, and the main window is closed without the
  // question about changes that are not saved: nobody is there to answer it.
  if (!dialog->dismissed) {
    if (!isMain) PressEsc(dialog);
    // Needed for the main window, which got no Esc, and for a dialog that Esc did not close;
    // otherwise the caller would get back a window that is still open.
    if (!dialog->dismissed) WinDismissDlg(dialog, DID_CANCEL);
  }
  if (isMain) {
    mainWindow_ = nullptr;
  } else {
    modalDialogs_.pop_back();
    Event({"dialog", std::to_string(dialog->id), "closed", std::to_string(dialog->result)});
  }
}

unsigned ScriptRunner::MessageBox(const MessageBoxRequest& request) {
  unsigned answer = MBID_OK;
  if ((request.style & MB_YESNO) != 0) {
    // A question with no queued answer gets No. Each question uses up one answer in the order
    // given, and a box that can only be acknowledged uses none.
    answer = MBID_NO;
    if (!answers_.empty()) {
      answer = answers_.front() ? MBID_YES : MBID_NO;
      answers_.pop_front();
    }
  }
  Event({"box", request.title, request.text,
         answer == MBID_OK    ? "ok"
         : answer == MBID_YES ? "yes"
                              : "no"});
  // An error or a warning that the user can only acknowledge says that something was not
  // written; a question answered No is the user's choice.
  if ((request.style & MB_YESNO) == 0 && (request.style & (MB_ERROR | MB_WARNING)) != 0) {
    // Makes RunScript return at least 1, though the script goes on. The line number is left out
    // while executingLine_ is 0, as during start-up.
    failed_ = true;
    errors_ << "marrowind: ";
    if (executingLine_ != 0) errors_ << "script line " << executingLine_ << ": ";
    errors_ << Field(request.text) << '\n';
    errors_.flush();
  }
  return answer;
}

std::optional<std::string> ScriptRunner::FileDialog(HWND, std::string_view title,
                                                    std::string_view) {
  // Stays empty, which means cancel, both when the queue has run out and when the queued choice is
  // itself a cancel.
  std::optional<std::string> choice;
  if (!choices_.empty()) {
    choice = choices_.front();
    choices_.pop_front();
  }
  Event({"filedialog", title, choice ? *choice : "cancel"});
  return choice;
}

void ScriptRunner::ShowHelp(std::string_view, const HelpPanel& panel) {
  Event({"help", std::to_string(panel.number)});
}

// Starts no program: the event stands in for the editor, and true tells the caller that it was
// started.
bool ScriptRunner::StartEditor(std::string_view program, std::string_view arguments) {
  Event({"editor", program, arguments});
  return true;
}

void ScriptRunner::FileReplaced(std::string_view path) {
  Event({"write", path});
}

// Looks ahead by one command: it fills next_ and leaves it there, so repeated calls read nothing
// more until the caller clears it. Blank lines and # lines are skipped but counted, so that
// messages give the true line number.
bool ScriptRunner::NextCommand() {
  if (next_) return true;
  std::string line;
  while (!ended_ && std::getline(script_, line)) {
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line.erase(0, start);
    std::size_t blank = line.find(' ');
    // Splits at the first blank only: "text 7 a b" gives the command "text" and the rest "7 a b",
    // which Execute splits again into the id "7" and the argument "a b".
    next_ = Command{line.substr(0, blank),
                    blank == std::string::npos ? std::string() : line.substr(blank + 1)};
    return true;
  }
  ended_ = true;
  // A script that cannot be read to its end is not a shorter script.
  if (script_.bad()) {
    // The line that could not be read is the one after the last counted.
    ++lineNumber_;
    Fail("cannot read the script");
  }
  return false;
}

bool ScriptRunner::IsAnswer(const Command& command) {
  return (command.command == "answer" && (command.rest == "yes" || command.rest == "no")) ||
         command.command == "choose";
}

bool ScriptRunner::Step() {
  if (!NextCommand()) return false;
  Command command = std::move(*next_);
  // Must be cleared before Execute, since a dialog opened by this command calls Step again and
  // would otherwise find the same command still waiting.
  next_.reset();
  // A line may run a modal dialog that reads lines of its own; what follows them is still this
  // line's.
  int outer = std::exchange(executingLine_, lineNumber_);
  Execute(command.command, command.rest);
  executingLine_ = outer;
  return true;
}

void ScriptRunner::Execute(const std::string& command, const std::string& rest) {
  HWND active = ActiveWindow();
  std::string id = rest.substr(0, rest.find(' '));
  std::string argument = rest.find(' ') == std::string::npos ? "" : rest.substr(rest.find(' ') + 1);
  // The main window takes no input behind a modal dialog, as on the desktop.
  if ((command == "page" || command == "main" || command == "exit") && !modalDialogs_.empty())
    Fail("the main window is disabled while dialog " + std::to_string(modalDialogs_.back()->id) +
         " is open");
  if (command == "page") {
    HWND notebook = FindNotebook(mainWindow_);
    if (notebook != nullptr)
      for (const NotebookPage& page : notebook->pages)
        if (page.tabText == rest) {
          // The tab text must match to the letter. Without the return a page that was found would
          // fall through to the failure below.
          BookTurnToPage(notebook, page.id);
          return;
        }
    Fail("no page \"" + rest + "\"");
  } else if (command == "text") {
    if (!TypeText(Control(active, id), argument)) Fail("control " + id + " does not take text");
  } else if (command == "click") {
    if (!ClickControl(Control(active, id))) Fail("control " + id + " cannot be clicked");
  } else if (command == "select") {
    // The word none stands for LIT_NONE, the value for no selection; anything else must be a
    // number.
    std::optional<int> index = argument == "none" ? std::optional<int>(LIT_NONE) : Number(argument);
    if (!index || !ChooseItem(Control(active, id), *index))
      Fail("combo box " + id + " has no item \"" + argument + "\"");
  } else if (command == "mark") {
    // In "mark 3 12 off" the id is 3 and the argument "12 off", which gives item 12 and the state
    // "off". The index and state are checked before MarkItem, so a wrong number and an item that
    // refuses the mark get different messages.
    const std::size_t blank = argument.find(' ');
    const std::string state = blank == std::string::npos ? "" : argument.substr(blank + 1);
    std::optional<int> index = Number(argument.substr(0, blank));
    HWND list = Control(active, id);
    if (!index || (state != "on" && state != "off") || *index < 0 ||
        *index >= WinQueryLboxCount(list))
      Fail("list " + id + " has no item \"" + argument.substr(0, blank) + "\" to mark " +
           (state.empty() ? "on or off" : state));
    if (!MarkItem(list, *index, state == "on"))
      Fail("item " + std::to_string(*index) + " of list " + id +
           " cannot be marked: it has no check mark, or another page edits it");
  } else if (command == "key" && rest == "enter") {
    PressEnter(active);
  } else if (command == "key" && rest == "esc") {
    PressEsc(active);
  } else if (command == "key" && rest == "help") {
    PressHelp(modalDialogs_.empty() ? nullptr : modalDialogs_.back(), mainWindow_);
  } else if (command == "main") {
    if (!ClickControl(Control(mainWindow_, id))) Fail("main button " + id + " cannot be clicked");
  } else if (command == "answer" && (rest == "yes" || rest == "no")) {
    answers_.push_back(rest == "yes");
  } else if (command == "choose") {
    // A cancel is queued as an empty optional, so that it keeps its place among the file names.
    choices_.push_back(rest == "cancel" ? std::nullopt : std::optional<std::string>(rest));
  } else if (command == "dump") {
    Dump(active);
  } else if (command == "describe" && rest.empty()) {
    Describe(active);
  } else if (command == "exit" && rest.empty()) {
    // Exit clicks the real button, so whatever the program asks on leaving is asked, unlike at the
    // end of the script, where the main window is simply dismissed.
    if (!ClickControl(Control(mainWindow_, std::to_string(exitButton_))))
      Fail("Exit cannot be clicked");
  } else {
    Fail("unknown command \"" + (rest.empty() ? command : command + " " + rest) + "\"");
  }
}

// The window that commands with a control id act on: the latest modal dialog, else the notebook
// page on top, else null when there is no notebook.
HWND ScriptRunner::ActiveWindow() const {
  if (!modalDialogs_.empty()) return modalDialogs_.back();
  HWND notebook = FindNotebook(mainWindow_);
  return notebook != nullptr ? BookQueryPageWindow(notebook, BookQueryTopPage(notebook)) : nullptr;
}

HWND ScriptRunner::Control(HWND window, const std::string& id) const {
  std::optional<int> number = Number(id);
  HWND control = number ? WinWindowFromID(window, *number) : nullptr;
  // kNoId is refused even if a control carries it, because several controls can share it. The
  // number is read only after a control was found, so it is known to hold a value.
  if (control == nullptr || *number == kNoId) Fail("no control " + id);
  return control;
}

void ScriptRunner::Dump(HWND window) {
  if (!WinIsWindow(window)) Fail("no active window");
  for (HWND control : window->controls) {
    if (control->id == kNoId) continue;
    bool checkable = control->kind == WindowClass::Check || control->kind == WindowClass::Radio;
    // The "-" for a control that cannot be checked keeps the fields in the same places on every
    // control line.
    Event({"control", std::to_string(control->id), KindName(control->kind),
           control->enabled ? "enabled" : "disabled",
           checkable ? (control->check != 0 ? "checked" : "unchecked") : "-", control->text});
    if (control->kind == WindowClass::CheckList) DumpCheckList(control);
    if (control->kind != WindowClass::Combo) continue;
    for (std::size_t i = 0; i < control->items.size(); ++i)
      Event({"item", std::to_string(control->id), std::to_string(i),
             static_cast<int>(i) == control->selection ? "selected" : "-", control->items[i]});
  }
}

// Its item lines have seven fields, the check state and note standing before the text, where those
// of a combo box have five.
void ScriptRunner::DumpCheckList(HWND list) {
  const int count = WinQueryLboxCount(list);
  for (int i = 0; i < count; ++i) {
    const ListItemState state = WinQueryCheckListItem(list, i);
    Event({"item", std::to_string(list->id), std::to_string(i),
           i == list->selection ? "selected" : "-",
           state.check == ItemCheck::kNone ? "-"
           : state.check == ItemCheck::kOn ? "on"
                                           : "off",
           state.note.empty() ? "-" : state.note, WinQueryLboxItemText(list, i)});
  }
}

// Reads the template and not the live controls, so it gives labels as the reference tables do,
// while Dump gives the current texts and states.
void ScriptRunner::Describe(HWND window) {
  if (!WinIsWindow(window) || window->dialogTemplate == nullptr) Fail("no active window");
  std::string title = window->text;
  // A page is known by its tab.
  if (HWND notebook = FindNotebook(mainWindow_); modalDialogs_.empty() && notebook != nullptr)
    for (const NotebookPage& page : notebook->pages)
      if (page.window == window) title = page.tabText;
  Event({"window", std::to_string(window->id), title});
  for (const ControlDescription& control : DescribeControls(*window->dialogTemplate))
    Event({"control", std::to_string(control.id), control.kind, control.label});
}

// Names the latest line read. The exception leaves the nested RunModal loops without closing
// events, and RunScript prints its text and returns 2.
void ScriptRunner::Fail(const std::string& why) const {
  throw ScriptError("script line " + std::to_string(lineNumber_) + ": " + why);
}

void ScriptRunner::Event(std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view field : fields) {
    if (!first) events_ << '\t';
    // Field turns tabs and line ends inside a value into visible escapes, so a raw tab always
    // parts two fields and a raw line end always closes an event.
    events_ << Field(field);
    first = false;
  }
  events_ << '\n';
  // Flushed per event, so that a reader on the other end sees each one as it happens.
  events_.flush();
}

}  // namespace mw
