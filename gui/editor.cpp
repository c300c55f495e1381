#include "gui/editor.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace mw::gui {
namespace {

/// Editors that run inside a terminal: started from a desktop program they show nothing.
const QStringList kTerminalEditors = {"vi",  "vim",   "nvim", "nano",  "pico", "ed",     "ex",
                                      "joe", "jed",   "mg",   "micro", "ne",   "mcedit", "kak",
                                      "hx",  "helix", "vis",  "elvis", "nvi"};

EditorCommand Split(const QString& command) {
  QStringList words = QProcess::splitCommand(command);
  if (words.isEmpty()) return {};
  QString program = words.takeFirst();
  return {program, words};
}

}  // namespace

EditorCommand ChooseEditor(const QString& visual, const QString& editor) {
  EditorCommand chosen = Split(visual);
  if (!chosen.program.isEmpty()) return chosen;
  chosen = Split(editor);
  if (kTerminalEditors.contains(QFileInfo(chosen.program).fileName())) return {};
  return chosen;
}

bool StartEditorOn(const EditorCommand& editor, const QString& path) {
  if (editor.program.isEmpty()) return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  return QProcess::startDetached(editor.program, editor.arguments + QStringList{path});
}

}  // namespace mw::gui
