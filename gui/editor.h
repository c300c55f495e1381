// Which program stands for the system editor on this desktop.
#pragma once

#include <QString>
#include <QStringList>

namespace mw::gui {

/// A program with the arguments that go before the file's path; no program means the desktop's
/// default application for the file.
struct EditorCommand {
  QString program;
  QStringList arguments;
  bool needsTerminal = false;  ///< an editor that shows nothing unless it runs in a terminal
};

/// The user's editor: `visual` ($VISUAL) when set, else `editor` ($EDITOR), else none. An editor
/// that runs in a terminal (vi, nano, emacs -nw ...) is marked so.
EditorCommand ChooseEditor(const QString& visual, const QString& editor);

/// The command line that runs `editor` on `path` in the terminal emulator `terminal`.
QStringList InTerminal(const EditorCommand& editor, const QString& path, const QString& terminal);
/// The terminal emulator of this desktop: $TERMINAL, else the first of the usual ones found on
/// the PATH; empty when there is none.
QString FindTerminal();

/// Starts the editor on the host file `path`, the path passed as one argument and never through
/// a shell; an editor that needs a terminal runs in a terminal emulator. True when it started.
bool StartEditorOn(const EditorCommand& editor, const QString& path);

}  // namespace mw::gui
