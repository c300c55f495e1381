// Which program the desktop starts for the system editor.
#include <gtest/gtest.h>

#include "gui/editor.h"

namespace mw::gui {
namespace {

// Checks how the editor command is picked from the VISUAL and EDITOR strings and how it is then
// wrapped for a terminal emulator. A table of these cases drives ChooseEditor, whose program,
// arguments and terminal flag are compared with the row; a second test hands one chosen command on
// to InTerminal with three different terminals. Both strings go in as parameters, so the tests
// need no environment variables.
struct EditorCase {
  const char* what;
  const char* visual;
  const char* editor;
  const char* program;  ///< empty: the desktop's default application
  QStringList arguments;
  // Rows that leave this out expect an editor with a window of its own, or none.
  bool needsTerminal = false;
};

TEST(Editor, VisualThenEditorThenTheDesktopsApplication) {
  const EditorCase cases[] = {
      {"VISUAL wins", "gedit", "kate", "gedit", {}},
      {"VISUAL with its options, split without a shell",
       "code --wait \"a b\"",
       "",
       "code",
       {"--wait", "a b"}},
      {"EDITOR that opens a window", "", "/usr/bin/kate -n", "/usr/bin/kate", {"-n"}},
      {"EDITOR that needs a terminal", "", "/usr/bin/vim", "/usr/bin/vim", {}, true},
      {"VISUAL that needs a terminal wins too", "nano", "kate", "nano", {}, true},
      {"emacs opens a window", "emacs", "", "emacs", {}},
      {"emacs -nw stays in the terminal", "emacs -nw", "", "emacs", {"-nw"}, true},
      {"nothing set", "", "", "", {}},
  };
  for (const EditorCase& c : cases) {
    EditorCommand chosen = ChooseEditor(c.visual, c.editor);
    EXPECT_EQ(chosen.program.toStdString(), c.program) << c.what;
    // Joined with |, the lists compare as one readable string: {"--wait", "a b"} gives --wait|a b.
    EXPECT_EQ(chosen.arguments.join('|').toStdString(), c.arguments.join('|').toStdString())
        << c.what;
    EXPECT_EQ(chosen.needsTerminal, c.needsTerminal) << c.what;
  }
}

TEST(Editor, AnEditorThatNeedsATerminalRunsInTheTerminalEmulator) {
  EditorCommand vim = ChooseEditor("vim -p", "");
  EXPECT_EQ(InTerminal(vim, "/x/CONFIG.SYS", "/usr/bin/xterm").join('|').toStdString(),
            "/usr/bin/xterm|-e|vim|-p|/x/CONFIG.SYS");
  EXPECT_EQ(InTerminal(vim, "/x/CONFIG.SYS", "gnome-terminal").join('|').toStdString(),
            "gnome-terminal|--|vim|-p|/x/CONFIG.SYS");
  // A terminal the program does not know takes the command after -e, as most do.
  EXPECT_EQ(InTerminal(vim, "/x/CONFIG.SYS", "/opt/my-term").join('|').toStdString(),
            "/opt/my-term|-e|vim|-p|/x/CONFIG.SYS");
}

}  // namespace
}  // namespace mw::gui
