// What the user enters reaches the files without control characters: a script's `text` and the
// window layer's edits drop them, so that no value can end a line or the file it is written to.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "framework/codepage.h"
#include "platform/scriptrunner.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "tests/page_testing.h"
#include "tests/testing.h"

namespace mw {
namespace {

/// `text` with the first occurrence of `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(InputTest, ControlCharactersInAScriptsTextNeverReachTheFile) {
  const std::string config = testing::SampleFile("CONFIG.SYS");
  const std::string autoexec = testing::SampleFile("AUTOEXEC.BAT");
  struct Case {
    const char* description;
    const char* profile;
    std::string script;
    std::string config;
    std::string autoexec;
  };
  const Case cases[] = {
      {"a Ctrl-Z in a comment, then a second Save", "[MW]\nEnable Comments=1\n",
       "main 990\ntext 3 Raised cache\x1a\nclick 1\nmain 990\nkey esc\n",
       "REM * 12/22/2026, 9:05 -- Raised cache\r\n" + config, autoexec},
      {"a Ctrl-Z and a tab in the prompt, then a second Save", "[MW]\nEnable Comments=0\n",
       "page System\ntext 10 $p\x1aX\tDEVICE=C:\\OS2\\EVIL.SYS\nmain 990\nmain 990\n",
       Replaced(config, "SET PROMPT=$i[$p]\r\n", "SET PROMPT=$pXDEVICE=C:\\OS2\\EVIL.SYS\r\n"),
       autoexec},
      {"every control character in a comment", "[MW]\nEnable Comments=1\n",
       "main 990\ntext 4 \x01\x02\x07\x08\t\x0b\x0c\x0e\x1a\x1b\x1f"
       "A\x7f\xe9\nclick 1\n",
       config, "@REM * 12/22/2026, 9:05 -- A\x7f\xe9\r\n" + autoexec},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    testing::TempFolder drive;
    testing::CopySampleBootDrive(drive);
    drive.Write("MW.INI", c.profile);
    testing::RunResult result = testing::RunScript(drive, c.script);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(drive.Read("CONFIG.SYS"), c.config);
    EXPECT_EQ(drive.Read("AUTOEXEC.BAT"), c.autoexec);
  }
}

TEST(InputTest, AnEditDropsTheControlCharactersItPutsInAndKeepsWhatTheFieldHeld) {
  struct Case {
    const char* description;
    std::string held;
    std::size_t limit;
    std::string edited;
    std::string taken;
  };
  const Case cases[] = {
      {"a pasted line end", "Raised", 60, "Raised cache\nDEVICE=C:\\OS2\\EVIL.SYS",
       "Raised cacheDEVICE=C:\\OS2\\EVIL.SYS"},
      {"a tab read from the file stays", "A\tB", 32,
       "A\tB\r\x1a"
       "C",
       "A\tBC"},
      {"typed into the middle of a longer text the program set", "C:\\LONG\tFOLDER", 4,
       "C:\\LO\nX\x1aNG\tFOLDER", "C:\\LONG\tFOLDER"},
      {"the limit bounds what is put in, not its control characters", "AB", 5,
       "A\r\n\x1a"
       "12345B",
       "A123B"},
      {"deleting keeps the rest whole", "C:\\LONG\tFOLDER", 4, "C:\\LONGFOLDER", "C:\\LONGFOLDER"},
  };
  std::istringstream script;
  std::ostringstream events;
  ScriptRunner runner(script, events, ids::main_window::kExitButton);
  WinInitialize(runner, FindDialogTemplate);
  HWND dialog = WinLoadDlg(nullptr, nullptr, WinDefDlgProc, ids::comments::kDialog, nullptr);
  constexpr int kField = ids::comments::kConfigCommentField;
  HWND field = WinWindowFromID(dialog, kField);
  ASSERT_NE(field, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    WinSetWindowText(field, c.held);
    WinSetTextLimit(dialog, kField, c.limit);
    EXPECT_TRUE(EditText(field, c.edited));
    EXPECT_EQ(WinQueryWindowText(field), c.taken);
  }
  // Held to a code page, an edit drops what it puts in that the code page lacks, a character of
  // several bytes whole, and keeps what the field held.
  HoldTypingToCodePage("437");
  WinSetTextLimit(dialog, kField, 60);
  WinSetWindowText(field, "\xe6\x97\xa5 stays");
  EXPECT_TRUE(EditText(field, "\xe6\x97\xa5 stays Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"));
  EXPECT_EQ(WinQueryWindowText(field), "\xe6\x97\xa5 stays Caf\xc3\xa9 ");
  EXPECT_TRUE(TypeText(field, "\xd0\x9f\xc3\xbc"));
  EXPECT_EQ(WinQueryWindowText(field), "\xc3\xbc");
  HoldTypingTo(nullptr);
  WinTerminate();
}

}  // namespace
}  // namespace mw
