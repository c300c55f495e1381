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
};

/// The user's editor: `visual` ($VISUAL) when set, else `editor` ($EDITOR) when it is a program
/// that opens a window of its own (not one of the editors that need a terminal), else none.
EditorCommand ChooseEditor(const QString& visual, const QString& editor);

/// Starts the editor on the host file `path`, the path passed as one argument and never through
/// a shell; true when it started.
bool StartEditorOn(const EditorCommand& editor, const QString& path);

}  // namespace mw::gui
