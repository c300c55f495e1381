/*
 * Turns the user's editor settings into a command and starts it detached on a file. ChooseEditor
 * splits the setting into program and arguments and marks editors that need a terminal;
 * StartEditorOn then opens the desktop's default application, the editor itself, or a terminal
 * found by FindTerminal with the command line from InTerminal.
 */
#include "gui/editor.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

namespace mw::gui {
namespace {

/// Editors that run inside a terminal: started from a desktop program they show nothing.
const QStringList kTerminalEditors = {"vi",  "vim",   "nvim", "nano",  "pico", "ed",     "ex",
                                      "joe", "jed",   "mg",   "micro", "ne",   "mcedit", "kak",
                                      "hx",  "helix", "vis",  "elvis", "nvi"};
/// Editors that open a window unless an option keeps them in the terminal.
const QStringList kWindowOrTerminalEditors = {"emacs", "emacsclient"};
const QStringList kTerminalOptions = {"-nw", "-t", "--tty", "--no-window-system"};

/// Terminal emulators and the argument after which each takes the command to run.
struct Terminal {
  const char* program;
  const char* runs;
};
// The order is the order of preference: FindTerminal takes the first one installed.
constexpr Terminal kTerminals[] = {
    {"x-terminal-emulator", "-e"},
    {"gnome-terminal", "--"},
    {"konsole", "-e"},
    {"xfce4-terminal", "-x"},
    {"mate-terminal", "-x"},
    {"lxterminal", "-e"},
    {"kitty", "--"},
    {"alacritty", "-e"},
    {"xterm", "-e"},
};

// "emacs -nw" gives the program emacs, the argument -nw and a terminal. Only the file name is
// compared, so /usr/bin/vim counts as vim.
EditorCommand Split(const QString& command) {
  QStringList words = QProcess::splitCommand(command);
  if (words.isEmpty()) return {};
  QString program = words.takeFirst();
  QString name = QFileInfo(program).fileName();
  bool terminal = kTerminalEditors.contains(name) ||
                  (kWindowOrTerminalEditors.contains(name) &&
                   std::any_of(words.begin(), words.end(), [](const QString& word) {
                     return kTerminalOptions.contains(word);
                   }));
  return {program, words, terminal};
}

}  // namespace

EditorCommand ChooseEditor(const QString& visual, const QString& editor) {
  // A setting of blanks alone has no words, so it counts as unset.
  EditorCommand chosen = Split(visual);
  return chosen.program.isEmpty() ? Split(editor) : chosen;
}

QStringList InTerminal(const EditorCommand& editor, const QString& path, const QString& terminal) {
  // Used for a terminal that is not in the table.
  QString runs = "-e";
  for (const Terminal& known : kTerminals)
    if (QFileInfo(terminal).fileName() == known.program) runs = known.runs;
  return QStringList{terminal, runs, editor.program} + editor.arguments + QStringList{path};
}

QString FindTerminal() {
  QString chosen = qEnvironmentVariable("TERMINAL");
  // A $TERMINAL that cannot be found gives an empty result; the table is not tried.
  if (!chosen.isEmpty()) return QStandardPaths::findExecutable(chosen);
  for (const Terminal& known : kTerminals)
    if (QString found = QStandardPaths::findExecutable(known.program); !found.isEmpty())
      return found;
  return {};
}

bool StartEditorOn(const EditorCommand& editor, const QString& path) {
  if (editor.program.isEmpty()) return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  if (!editor.needsTerminal)
    return QProcess::startDetached(editor.program, editor.arguments + QStringList{path});
  QString terminal = FindTerminal();
  if (terminal.isEmpty()) return false;
  QStringList command = InTerminal(editor, path, terminal);
  // startDetached wants the program apart from its arguments.
  QString program = command.takeFirst();
  return QProcess::startDetached(program, command);
}

}  // namespace mw::gui
