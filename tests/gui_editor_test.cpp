// Which program the desktop starts for the system editor.
#include <gtest/gtest.h>

#include "gui/editor.h"

namespace mw::gui {
namespace {

struct EditorCase {
  const char* what;
  const char* visual;
  const char* editor;
  const char* program;  ///< empty: the desktop's default application
  QStringList arguments;
};

TEST(Editor, VisualThenAWindowedEditorThenTheDesktopsApplication) {
  const EditorCase cases[] = {
      {"VISUAL wins", "gedit", "kate", "gedit", {}},
      {"VISUAL with its options, split without a shell",
       "code --wait \"a b\"",
       "",
       "code",
       {"--wait", "a b"}},
      {"EDITOR that opens a window", "", "/usr/bin/kate -n", "/usr/bin/kate", {"-n"}},
      {"EDITOR that needs a terminal", "", "/usr/bin/vim", "", {}},
      {"EDITOR nano", "", "nano", "", {}},
      {"nothing set", "", "", "", {}},
  };
  for (const EditorCase& c : cases) {
    EditorCommand chosen = ChooseEditor(c.visual, c.editor);
    EXPECT_EQ(chosen.program.toStdString(), c.program) << c.what;
    EXPECT_EQ(chosen.arguments.join('|').toStdString(), c.arguments.join('|').toStdString())
        << c.what;
  }
}

}  // namespace
}  // namespace mw::gui
