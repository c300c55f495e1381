// The text helpers, the file dialog and the editor start that the pages share.
#include "framework/text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "resources/ids.h"
#include "script/scriptrunner.h"

namespace mw {
namespace {

TEST(TextTest, TextToIntReadsLikeAtoi) {
  // Reading stops at the first character that is no digit, so "0x10" gives 0, and values out of
  // range stop at the limits of int. The lowest int is written as a subtraction because 2147483648
  // does not fit an int.
  const std::pair<const char*, int> cases[] = {
      {" 12k", 12},
      {"-5", -5},
      {"+7", 7},
      {"abc", 0},
      {"", 0},
      {"\t 30 40", 30},
      {"0x10", 0},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TextToInt(text), value) << text;
}

TEST(TextTest, TrimBlanksRemovesBlanksAndTabsAtBothEnds) {
  // Only blanks and tabs count: the newlines around X stay.
  const std::pair<const char*, const char*> cases[] = {
      {"\t  ABC ", "ABC"}, {" \t \t", ""}, {"A B", "A B"}, {"", ""}, {"\nX\n", "\nX\n"},
  };
  for (const auto& [text, trimmed] : cases) {
    // TrimBlanks changes its argument as well as returning the result, so each case needs a string
    // of its own, and both are checked.
    std::string value = text;
    EXPECT_EQ(TrimBlanks(value), trimmed);
    EXPECT_EQ(value, trimmed);
  }
}

TEST(TextTest, SliceTextCopiesTheSpan) {
  // The end is exclusive: "C:\\OS2;" fills positions 0 to 6, so 7 to 13 is the second element. An
  // end before the start gives "", and one past the text stops at its end.
  EXPECT_EQ(SliceText("C:\\OS2;C:\\DOS", 7, 13), "C:\\DOS");
  EXPECT_EQ(SliceText("ABC", 1, 1), "");
  EXPECT_EQ(SliceText("ABC", 2, 1), "");
  EXPECT_EQ(SliceText("ABC", 1, 99), "BC");
  // A long element stays whole.
  std::string longText(400, 'P');
  EXPECT_EQ(SliceText(longText, 0, 400), longText);
}

class ScriptedHelpersTest : public ::testing::Test {
 protected:
  ScriptedHelpersTest() : runner_(script_, events_, errors_, ids::main_window::kExitButton) {
    WinInitialize(runner_, nullptr);
  }
  ~ScriptedHelpersTest() override { WinTerminate(); }

  // The streams stand before runner_, which is built on them, so they are constructed first and
  // destroyed last. The script stays empty, so the file dialog finds no answer in it and counts as
  // cancelled.
  std::istringstream script_;
  std::ostringstream events_, errors_;
  ScriptRunner runner_;
};

TEST_F(ScriptedHelpersTest, StartEditorSplitsProgramAndArguments) {
  EXPECT_TRUE(StartEditor("E.EXE  C:\\CONFIG.SYS"));
  EXPECT_TRUE(StartEditor("E.EXE"));
  // Only the first run of blanks separates program from arguments; the blank inside the path
  // stays, the trailing one goes.
  EXPECT_TRUE(StartEditor("E.EXE C:\\My Files\\A.BAT "));
  EXPECT_EQ(events_.str(),
            "editor\tE.EXE\tC:\\CONFIG.SYS\n"
            "editor\tE.EXE\t\n"
            "editor\tE.EXE\tC:\\My Files\\A.BAT\n");
}

TEST_F(ScriptedHelpersTest, FileDialogCancelLeavesThePath) {
  std::string path = "CONFIG.*";
  EXPECT_FALSE(SelectFileDialog(nullptr, "Select CONFIG.SYS", path));
  EXPECT_EQ(path, "CONFIG.*");
  EXPECT_EQ(events_.str(), "filedialog\tSelect CONFIG.SYS\tcancel\n");
}

}  // namespace
}  // namespace mw
