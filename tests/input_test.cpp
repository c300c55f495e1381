// What the user enters reaches the files without control characters: a script's `text` and the
// window layer's edits drop them, so that no value can end a line or the file it is written to.
#include "windows/input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/programparts.h"
#include "framework/codepage.h"
#include "pages/user/ids.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "script/scriptrunner.h"
#include "tests/page_testing.h"
#include "tests/testing.h"

namespace mw {
namespace {

/// `text` with the first occurrence of `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // EXPECT_NE records the failure but lets the function go on, and replace at npos would throw
  // std::out_of_range, so a missing `from` leaves the text unchanged.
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
       config, "@REM * 12/22/2026, 9:05 -- A\xe9\r\n" + autoexec},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    testing::TempFolder drive;
    testing::CopySampleBootDrive(drive);
    drive.Write("MW.INI", c.profile);
    testing::RunResult result = testing::RunScript(drive, c.script);
    EXPECT_EQ(result.status, testing::StatusForBoxes(result)) << result.errors;
    EXPECT_EQ(drive.Read("CONFIG.SYS"), c.config);
    EXPECT_EQ(drive.Read("AUTOEXEC.BAT"), c.autoexec);
  }
}

/// A field of a dialog in the window layer, typed into as a front end does.
class FieldInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WinInitialize(runner_, FindDialogTemplate);
    dialog_ = WinLoadDlg(nullptr, nullptr, WinDefDlgProc, ids::comments::kDialog, nullptr);
    field_ = WinWindowFromID(dialog_, kField);
    ASSERT_NE(field_, nullptr);
  }
  void TearDown() override { WinTerminate(); }

  static constexpr int kField = ids::comments::kConfigCommentField;
  std::istringstream script_;
  std::ostringstream events_, errors_;
  ScriptRunner runner_{script_, events_, errors_, ids::main_window::kExitButton};
  HWND dialog_ = nullptr;
  HWND field_ = nullptr;
};

TEST_F(FieldInputTest, AnEditDropsTheControlCharactersItPutsInAndKeepsWhatTheFieldHeld) {
  struct Case {
    const char* description;
    std::string held;
    std::size_t limit;
    std::string edited;
    std::string taken;
  };
  const Case cases[] = {
      {"a pasted line break is a blank, whichever line end it is", "Raised", 60,
       "Raised\ncache\r\nDEVICE=C:\\OS2\\EVIL.SYS\rX", "Raised cache DEVICE=C:\\OS2\\EVIL.SYS X"},
      {"a tab read from the file stays", "A\tB", 32,
       "A\tB\r\x1a"
       "C",
       "A\tB C"},
      {"typed into the middle of a longer text the program set", "C:\\LONG\tFOLDER", 4,
       "C:\\LO\nX\x1aNG\tFOLDER", "C:\\LONG\tFOLDER"},
      {"the limit bounds what is put in, not its control characters", "AB", 5,
       "A\r\n\x1a"
       "12345B",
       "A 12B"},
      {"deleting keeps the rest whole", "C:\\LONG\tFOLDER", 4, "C:\\LONGFOLDER", "C:\\LONGFOLDER"},
      {"one character of a text longer than the limit replaced", "C:\\LONG\tFOLDER", 4,
       "C:\\LONG\tFOLDEX", "C:\\LONG\tFOLDEX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    WinSetWindowText(field_, c.held);
    WinSetTextLimit(dialog_, kField, c.limit);
    EXPECT_TRUE(EditText(field_, c.edited));
    EXPECT_EQ(WinQueryWindowText(field_), c.taken);
  }
  // Held to a code page, an edit drops what it puts in that the code page lacks, a character of
  // several bytes whole, and keeps what the field held.
  HoldTypingToCodePage("437");
  WinSetTextLimit(dialog_, kField, 60);
  WinSetWindowText(field_, "\xe6\x97\xa5 stays");
  EXPECT_TRUE(EditText(field_, "\xe6\x97\xa5 stays Caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac"));
  EXPECT_EQ(WinQueryWindowText(field_), "\xe6\x97\xa5 stays Caf\xc3\xa9 ");
  EXPECT_TRUE(TypeText(field_, "\xd0\x9f\xc3\xbc"));
  EXPECT_EQ(WinQueryWindowText(field_), "\xc3\xbc");
  HoldTypingTo(nullptr);
}

TEST_F(FieldInputTest, ANumberFieldTakesOnlyItsCharactersAndKeepsWhatTheProgramSet) {
  // Typing, pasting and a script's text all go through the window layer, byte by byte: a letter,
  // a sign or a digit of another script is dropped, and a value the program set stays whole.
  struct Case {
    const char* description;
    std::string held;
    std::string edited;  // empty: typed whole with TypeText
    std::string typed;
    std::string taken;
  };
  const Case cases[] = {
      {"letters and signs typed", "", "", "-5a0b,", "50,"},
      {"full-width digits typed", "", "", "\xEF\xBC\x95\xEF\xBC\x90", ""},
      {"a paste into the middle", "30", "3x,-4y0", "", "3,40"},
      {"a value the program set stays whole", "30 (default)", "30 (default)9", "", "30 (default)9"},
  };
  WinSetTypedCharacters(dialog_, kField, "0123456789,");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    WinSetWindowText(field_, c.held);
    EXPECT_TRUE(c.edited.empty() ? TypeText(field_, c.typed) : EditText(field_, c.edited));
    EXPECT_EQ(WinQueryWindowText(field_), c.taken);
  }
}

}  // namespace
}  // namespace mw
