// The headless front end: runs the program's interactive phase from a script and reports every
// event on a stream, one line each with TAB-separated fields.
#pragma once

#include <deque>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "windows/frontend.h"

namespace mw {

/// A script line that cannot be carried out; what() is the whole message for standard error.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A control as a script addresses it: its id, its kind as `dump` names it, and its label as the
/// user reads it.
struct ControlDescription {
  int id;
  std::string_view kind;
  std::string label;
};

/// The controls of a dialog template that have an id of their own, in the template's order. The
/// label is a control's own text, or for an entry field or combo box the text just before it,
/// without its mnemonic mark.
std::vector<ControlDescription> DescribeControls(const DialogTemplate& dialog);

class ScriptRunner : public FrontEnd {
 public:
  /// Reads `script`, reports on `events` and each box that says something was not written also
  /// on `errors`; `exitButton` is the main window's Exit button, which `exit` presses. The answers
  /// at the head of the script are queued at once.
  ScriptRunner(std::istream& script, std::ostream& events, std::ostream& errors, int exitButton);

  /// Whether the run showed a box that says something was not written: an error or a warning
  /// with only an OK button.
  bool Failed() const { return failed_; }

  void RunModal(HWND dialog) override;
  unsigned MessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(HWND owner, std::string_view title,
                                        std::string_view initialName) override;
  void ShowHelp(std::string_view windowTitle, const HelpPanel& panel) override;
  bool StartEditor(std::string_view program, std::string_view arguments) override;
  void FileReplaced(std::string_view path) override;

 private:
  /// A script line: the command and the rest of the line after one blank.
  struct Command {
    std::string command;
    std::string rest;
  };
  /// Reads the next command into next_, unless it holds one already; false at the end.
  bool NextCommand();
  /// Whether the command queues an answer to a question or a file dialog.
  static bool IsAnswer(const Command& command);
  /// Carries out the next script line; false at the end of the script.
  bool Step();
  void Execute(const std::string& command, const std::string& rest);
  /// The open modal dialog, else the page on top of the notebook.
  HWND ActiveWindow() const;
  HWND Control(HWND window, const std::string& id) const;
  void Dump(HWND window);
  /// The `item` lines of a check list: each with its check mark and its note.
  void DumpCheckList(HWND list);
  void Describe(HWND window);
  [[noreturn]] void Fail(const std::string& why) const;
  void Event(std::initializer_list<std::string_view> fields);

  std::istream& script_;
  std::ostream& events_;
  std::ostream& errors_;
  int exitButton_;
  int lineNumber_ = 0;
  int executingLine_ = 0;  ///< the script line being carried out; 0 at start-up and shutdown
  bool failed_ = false;
  bool ended_ = false;
  std::optional<Command> next_;  ///< a command read ahead and not yet carried out
  HWND mainWindow_ = nullptr;
  std::vector<HWND> modalDialogs_;  ///< open modal dialogs above the main window, innermost last
  std::deque<bool> answers_;
  std::deque<std::optional<std::string>> choices_;
};

}  // namespace mw
