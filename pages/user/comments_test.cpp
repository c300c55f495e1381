// The comments dialog that follows Save: the dated lines at the top of both files, the fields'
// limit, Cancel, the failures and the help.
#include <gtest/gtest.h>

#include <string>

#include "tests/testing.h"
#include "tests/user_fixture.h"

namespace mw {
namespace {

// There is no CODEPAGE= statement here, so comments are written in code page 437 unless a test
// replaces the file.
constexpr const char* kConfig = "FILES=20\r\nBUFFERS=30\r\n";
constexpr const char* kAutoexec = "@ECHO OFF\r\nPROMPT $P$G\r\n";
// The last field is the dialog's result: 1 after OK, 0 after Cancel or Esc.
constexpr const char* kDialogOk = "dialog\t15\topen\ndialog\t15\tclosed\t1\n";

// Each test starts from the same two files on a temporary drive and compares whole files, so a
// changed byte below the inserted line fails as well.
class CommentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drive_.Write("CONFIG.SYS", kConfig);
    drive_.Write("AUTOEXEC.BAT", kAutoexec);
    // With this switch at 0 the Save would bring no dialog, and the scripts would have nothing to
    // type into.
    drive_.Write("MW.INI", "[MW]\nEnable Comments=1\n");
  }

  /// Saves, then runs `script` in the comments dialog.
  testing::RunResult Run(const std::string& script, const std::vector<std::string>& extra = {}) {
    // Command 990 is the main window's Save, which opens the dialog; the lines of `script` after
    // it therefore act on the dialog's controls.
    testing::RunResult result =
        testing::RunScript(drive_, "main 990\n" + script, extra, testing::UserTestWindows());
    // The expected status is worked out from the error boxes in the output, so runs that show a
    // box pass here too.
    EXPECT_EQ(result.status, testing::StatusForBoxes(result)) << result.errors;
    return result;
  }

  testing::TempFolder drive_;
};

TEST_F(CommentsTest, OkStampsTheDateAndTimeAndTheCommentAtTheTopOfBothFiles) {
  struct Case {
    const char* now;
    const char* stamp;
  };
  // Month, day and hour lose their leading zero while the minute keeps two digits: 00:07 on
  // 2027-01-01 gives "1/1/2027, 0:07".
  const Case cases[] = {
      {"2026-12-22 09:05", "12/22/2026, 9:05"},
      {"1994-07-03 10:00", "7/3/1994, 10:00"},
      {"2027-01-01 00:07", "1/1/2027, 0:07"},
  };
  for (const Case& c : cases) {
    // Puts the files back, since the case before left its own line at the top of both.
    SetUp();
    testing::RunResult result =
        Run("text 3 Raised the disk cache\ntext 4 Shorter prompt\nclick 1\n", {"--now", c.now});
    EXPECT_EQ(result.output, kDialogOk);
    EXPECT_EQ(drive_.Read("CONFIG.SYS"),
              "REM * " + std::string(c.stamp) + " -- Raised the disk cache\r\n" + kConfig);
    EXPECT_EQ(drive_.Read("AUTOEXEC.BAT"),
              "@REM * " + std::string(c.stamp) + " -- Shorter prompt\r\n" + kAutoexec);
  }
}

TEST_F(CommentsTest, CommentsAreWrittenAsTypedUpToSixtyCharacters) {
  // The words and the space after them make 18 characters, and 42 more make 60.
  std::string sixty = "Sixty characters: " + std::string(42, 'x');
  // "TOO MANY" falls past the limit and is dropped. Field 4 gets three spaces after the separating
  // one, and blanks count as a comment: they are written untrimmed.
  testing::RunResult result = Run("text 3 " + sixty + "TOO MANY\ntext 4    \nkey enter\n");
  EXPECT_EQ(result.output, kDialogOk);
  EXPECT_EQ(drive_.Read("CONFIG.SYS"), "REM * 12/22/2026, 9:05 -- " + sixty + "\r\n" + kConfig);
  EXPECT_EQ(drive_.Read("AUTOEXEC.BAT"),
            "@REM * 12/22/2026, 9:05 --    \r\n" + std::string(kAutoexec));
}

TEST_F(CommentsTest, CommentsAreWrittenInTheCodePageOfTheFiles) {
  struct Case {
    const char* what;
    std::string config;
    std::string typed;    // in UTF-8, as the windows hold it
    std::string written;  // the comment's bytes in the file
  };
  // Code page 437 has no \xc3\x98 (a capital O with stroke), so the byte 9D in the second case
  // shows that 850, the first one listed, was used.
  const Case cases[] = {
      {"no CODEPAGE= statement: 437", kConfig, "Caf\xc3\xa9 \xc3\xbc", "Caf\x82 \x81"},
      {"the first of the code pages", "CODEPAGE=850,437\r\n", "\xc3\x98re", "\x9dre"},
      {"a Cyrillic code page", "codepage = 866\r\n", "\xd0\x9f\xd1\x80\xd0\xb8", "\x8f\xe0\xa8"},
  };
  for (const Case& c : cases) {
    SetUp();
    // The statement must be in place before the run starts, since the program takes the code page
    // from this file.
    drive_.Write("CONFIG.SYS", c.config);
    testing::RunResult result = Run("text 3 " + c.typed + "\nclick 1\n");
    EXPECT_EQ(result.output, kDialogOk) << c.what;
    EXPECT_EQ(drive_.Read("CONFIG.SYS"),
              "REM * 12/22/2026, 9:05 -- " + c.written + "\r\n" + c.config)
        << c.what;
  }
  // A character that the code page lacks is refused as it is typed, as a control character is.
  SetUp();
  // The literal is split before "B" because a hex escape takes every hex digit that follows, and
  // "\xa5B" would be read as one escape. The three bytes are one character, which is dropped to
  // leave "AB".
  testing::RunResult result =
      Run("text 4 A\xe6\x97\xa5"
          "B\nclick 1\n");
  EXPECT_EQ(result.output, kDialogOk);
  EXPECT_EQ(drive_.Read("CONFIG.SYS"), kConfig);
  EXPECT_EQ(drive_.Read("AUTOEXEC.BAT"),
            "@REM * 12/22/2026, 9:05 -- AB\r\n" + std::string(kAutoexec));
}

TEST_F(CommentsTest, CancelWritesNothing) {
  // The files need no reset between the two ways of closing, as neither may write to them.
  for (const char* close : {"click 2\n", "key esc\n"}) {
    testing::RunResult result = Run("text 3 Not wanted\ntext 4 Not wanted\n" + std::string(close));
    EXPECT_EQ(result.output, "dialog\t15\topen\ndialog\t15\tclosed\t0\n");
    EXPECT_EQ(drive_.Read("CONFIG.SYS"), kConfig);
    EXPECT_EQ(drive_.Read("AUTOEXEC.BAT"), kAutoexec);
  }
}

TEST_F(CommentsTest, AnEmptyFieldLeavesItsFileUnopened) {
  // Without an AUTOEXEC.BAT, nothing says that it is missing.
  std::filesystem::remove(drive_.path() / "AUTOEXEC.BAT");
  // Field 4 is never filled, so OK succeeds although its file is missing, and no AUTOEXEC.BAT is
  // created.
  testing::RunResult result = Run("text 3 Only here\nkey enter\n");
  EXPECT_EQ(result.output, kDialogOk);
  EXPECT_EQ(drive_.Read("CONFIG.SYS"),
            "REM * 12/22/2026, 9:05 -- Only here\r\n" + std::string(kConfig));
  EXPECT_FALSE(drive_.Exists("AUTOEXEC.BAT"));
}

TEST_F(CommentsTest, AFailedInsertionKeepsTheDialogOpen) {
  // CONFIG.SYS fails first: AUTOEXEC.BAT is left alone.
  std::filesystem::remove(drive_.path() / "CONFIG.SYS");
  testing::RunResult result = Run("text 3 One\ntext 4 Two\nkey enter\nclick 2\n");
  // The missing CONFIG.SYS already causes output at start-up, before the dialog opens. OK then
  // reports the failure without closing, so the script needs its own Cancel, which gives the
  // result 0.
  EXPECT_EQ(result.output, testing::kOpenConfigSysCancelled +
                               "dialog\t15\topen\n"
                               "box\tError\tUnable to insert comments in CONFIG.SYS file.\tok\n"
                               "dialog\t15\tclosed\t0\n");
  EXPECT_EQ(drive_.Read("AUTOEXEC.BAT"), kAutoexec);

  // AUTOEXEC.BAT fails: the CONFIG.SYS line stays, and OK again adds it once more.
  SetUp();
  std::filesystem::remove(drive_.path() / "AUTOEXEC.BAT");
  // Each Enter writes CONFIG.SYS before it fails on AUTOEXEC.BAT, and nothing is undone, so two
  // presses leave two lines.
  result = Run("text 3 One\ntext 4 Two\nkey enter\nkey enter\nclick 2\n");
  EXPECT_EQ(result.output,
            "dialog\t15\topen\n"
            "box\tError\tUnable to insert comments in AUTOEXEC.BAT file.\tok\n"
            "box\tError\tUnable to insert comments in AUTOEXEC.BAT file.\tok\n"
            "dialog\t15\tclosed\t0\n");
  EXPECT_EQ(
      drive_.Read("CONFIG.SYS"),
      "REM * 12/22/2026, 9:05 -- One\r\nREM * 12/22/2026, 9:05 -- One\r\n" + std::string(kConfig));
}

TEST_F(CommentsTest, HelpShowsPanel15AndNothingWithoutAHelpLibrary) {
  // The button and the help key both show the panel whose number is the dialog's id, 15.
  EXPECT_EQ(Run("click 998\nkey help\nkey esc\n").output,
            "dialog\t15\topen\nhelp\t15\nhelp\t15\ndialog\t15\tclosed\t0\n");
  // The missing library is reported once, before the dialog opens; the Help button then adds no
  // output.
  testing::RunResult result =
      Run("click 998\nkey esc\n", {"--help-library", (drive_.path() / "NONE.HLP").string()});
  EXPECT_EQ(result.output,
            "box\tError\tUnable to initialize Help!\tok\n"
            "dialog\t15\topen\ndialog\t15\tclosed\t0\n");
}

}  // namespace
}  // namespace mw
