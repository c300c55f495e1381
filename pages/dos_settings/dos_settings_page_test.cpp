// The DOS settings page, driven through the script runner on a CONFIG.SYS and an AUTOEXEC.BAT in
// a temporary folder, with no other page in the notebook.
#include "pages/dos_settings/dos_settings_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pages/dos_settings/ids.h"
#include "tests/page_testing.h"
#include "tests/pathlist_testing.h"

namespace mw {
namespace {

using testing::kDialogAccepted;
using testing::PathListDump;
using testing::RunResult;
using testing::RunScript;
using testing::StatusForBoxes;

/// What the page shows; the defaults are those of empty files.
struct Shown {
  // FILES= has no default in its binding, so empty files leave this field empty.
  std::string files = "";
  // The default of the RMSIZE= binding, shown when CONFIG.SYS has no such statement.
  std::string ramSize = "640";
  // The entry part of the path list: the first path, or this text when the list is empty.
  std::string pathText = "No path";
  std::vector<std::string> path = {};
  // The page's own default, shown when neither PROMPT nor SET PROMPT= gives a value.
  std::string prompt = "$i$p$g";
  bool dosHigh = false;
  bool umb = false;
  bool breakOn = false;
  bool undelete = false;
  bool dosKey = false;
  bool undo = false;
  // No test sets this: the expected selection is 0 throughout, for an empty list too.
  int selected = 0;
};

/// The page as `dump` prints it.
std::string Dump(const Shown& shown) {
  using namespace ids::dos_settings;
  using testing::CheckLine;
  // The lines are compared as one text, so their order here must be the order in which the script
  // runner prints the controls.
  return testing::EntryLine(kFilesField, shown.files) +
         testing::EntryLine(kRamSizeField, shown.ramSize) +
         PathListDump(kPathList, kAddPath, kRemovePath, shown.pathText, shown.path,
                      shown.selected) +
         testing::EntryLine(kPromptField, shown.prompt) +
         CheckLine(kDosHighBox, shown.dosHigh, "~DOS=High") +
         CheckLine(kUmbBox, shown.umb, "U~MB's") +
         CheckLine(kBreakBox, shown.breakOn, "~Break On") +
         CheckLine(kUndeleteBox, shown.undelete, "U~ndelete") +
         CheckLine(kDosKeyBox, shown.dosKey, "DOS~Key on") + testing::UndoLine(shown.undo);
}

// Only what differs from the defaults is named; the RAM size, for one, stays at 640. Designated
// initializers must keep the order of the members in Shown.
const Shown kSample = {.files = "20",
                       .pathText = "C:\\OS2",
                       .path = {"C:\\OS2", "C:\\OS2\\MDOS", "C:\\OS2\\MDOS\\WINOS2", "C:\\"},
                       .prompt = "$p$g",
                       .undelete = true,
                       .dosKey = true};

// A small pair of files that holds every statement of the page.
const std::string kConfig = "FILES=20\r\nRMSIZE=640\r\nBREAK=OFF\r\nDOS=LOW,NOUMB\r\n";
// DELDIR stands only in the commented form and DOSKEY is absent, so Undelete and DOSKey both start
// unchecked and a single click turns either on.
const std::string kAutoexec =
    "@ECHO OFF\r\nPROMPT $p$g\r\nPATH C:\\OS2;C:\\\r\nREM SET DELDIR=C:\\DELETE,1024;\r\n";
const Shown kSmall = {
    .files = "20", .pathText = "C:\\OS2", .path = {"C:\\OS2", "C:\\"}, .prompt = "$p$g"};

// Runs scripts against the two files on the test drive and compares the printed output and the
// files afterwards. The files outlive a run, so a second Run in the same test loads what the first
// one saved.
class DosSettingsPageTest : public testing::PageTest {
 protected:
  // Gives each test the small pair to start from; a test that needs other contents overwrites it.
  void SetUp() override {
    PageTest::SetUp();
    Write(kConfig, kAutoexec);
  }

  // Opens the page before the script's own commands, so a script begins with what the user does
  // there.
  RunResult Run(const std::string& script) {
    return RunScript(drive_, "page DOS Settings\n" + script, {},
                     testing::PageWithRefresh(ids::dos_settings::kDialog));
  }
  /// Load alone, without the User Settings page, which reports missing files.
  RunResult Load() {
    return RunScript(drive_, "page DOS Settings\ndump\n", {},
                     testing::OnlyPage(ids::dos_settings::kDialog));
  }
  // Replaces both files whole, which also discards what an earlier case saved.
  void Write(const std::string& config, const std::string& autoexec) {
    drive_.Write("CONFIG.SYS", config);
    drive_.Write("AUTOEXEC.BAT", autoexec);
  }
  std::string Autoexec() const { return drive_.Read("AUTOEXEC.BAT"); }
};

// Covers the reading rules of Load: which form of a statement wins, what counts as on, and what is
// shown when a statement or a file is missing.
TEST_F(DosSettingsPageTest, LoadShowsTheStatementsOfBothFiles) {
  // 304 characters, more than the 255 that the user may type: Load sets that limit first and the
  // text from the file must still arrive uncut.
  const std::string kLongPrompt = "$p" + std::string(300, 'P') + "$g";
  struct Case {
    const char* what;
    std::optional<std::string> config, autoexec;  // none: no such file
    Shown shown;
  };
  // The UMB case depends on the search for ",UMB": DOS=UMB,HIGH has no comma before UMB, so only
  // DOS=High is checked. Empty entries between semicolons and blanks around a path do not become
  // paths.
  const Case cases[] = {
      {"the sample boot drive", testing::SampleFile("CONFIG.SYS"),
       testing::SampleFile("AUTOEXEC.BAT"), kSample},
      {"empty files", "", "", {}},
      {"no files", std::nullopt, std::nullopt, {}},
      {"lower case, and every switch on",
       "files=40\r\nrmsize=512\r\nbreak=on\r\ndos=high,umb\r\n",
       "path c:\\os2\r\nprompt $n$g\r\nset deldir=c:\\delete,64;\r\ndoskey\r\n",
       {.files = "40",
        .ramSize = "512",
        .pathText = "c:\\os2",
        .path = {"c:\\os2"},
        .prompt = "$n$g",
        .dosHigh = true,
        .umb = true,
        .breakOn = true,
        .undelete = true,
        .dosKey = true}},
      {"SET PROMPT= wins over PROMPT",
       "",
       "PROMPT $p$g\r\nSET PROMPT=$t$g\r\n",
       {.prompt = "$t$g"}},
      {"the first path in any form: PATH=",
       "",
       "PATH=C:\\DOS\r\nPATH C:\\OS2; C:\\ ;\r\n",
       {.pathText = "C:\\DOS", .path = {"C:\\DOS"}}},
      {"the first path in any form: SET PATH=, %PATH% an entry of its own",
       "",
       "@echo off\r\n  set path = C:\\DOS;%PATH%\r\nPATH C:\\OS2\r\n",
       {.pathText = "C:\\DOS", .path = {"C:\\DOS", "%PATH%"}}},
      {"UMB needs the comma in front", "DOS=UMB,HIGH\r\n", "", {.dosHigh = true}},
      {"an empty BREAK= and an empty SET DELDIR=", "BREAK=\r\n", "SET DELDIR=\r\n", {}},
      {"LOADHIGH DOSKEY counts as DOSKey on", "", "LOADHIGH DOSKEY /INSERT\r\n", {.dosKey = true}},
      {"a long prompt stays whole", "", "PROMPT " + kLongPrompt + "\r\n", {.prompt = kLongPrompt}},
  };
  for (const Case& c : cases) {
    // Both files go first, or a case without a file would load the one of the case before it.
    std::filesystem::remove(drive_.path() / "CONFIG.SYS");
    std::filesystem::remove(drive_.path() / "AUTOEXEC.BAT");
    if (c.config) drive_.Write("CONFIG.SYS", *c.config);
    if (c.autoexec) drive_.Write("AUTOEXEC.BAT", *c.autoexec);
    // With neither file there, only the missing CONFIG.SYS adds text ahead of the dump; a missing
    // AUTOEXEC.BAT is silent.
    ExpectRun(c.what, Load(), (c.config ? "" : testing::kOpenConfigSysCancelled) + Dump(c.shown));
  }
}

// The range is checked on the number that the text yields, and only when the user changed the
// field.
TEST_F(DosSettingsPageTest, FilesMustLieBetween20And255) {
  const std::string kTooLow = "box\tError\tFILES field value too low. The minimum is 20.\tok\n";
  const std::string kTooHigh = "box\tError\tFILES field value too high. The maximum is 255.\tok\n";
  struct Case {
    std::string files;
    std::string box;      // empty: accepted
    std::string written;  // what FILES= holds then: the digits typed
  };
  // Leading blanks are skipped and reading stops at the first character that is no digit, so
  // "30abc" passes as 30. Text without a number, such as "abc" or an empty field, falls below 20
  // and is refused as too low.
  const Case cases[] = {
      {"19", kTooLow, ""},  {"20", "", "20"},        {"255", "", "255"}, {"256", kTooHigh, ""},
      {"", kTooLow, ""},    {"30abc", "", "30"},     {" 25", "", "25"},  {"-5", kTooLow, ""},
      {"abc", kTooLow, ""}, {"99999", kTooHigh, ""},
  };
  for (const Case& c : cases) {
    // An accepted case rewrites both files, so each case needs the small pair anew.
    Write(kConfig, kAutoexec);
    // A refusal writes nothing of the page, not even the prompt.
    ExpectRun(c.files, Run("text 9 " + c.files + "\ntext 4 $n$g\nmain 990\n"), c.box,
              c.box.empty()
                  ? "FILES=" + c.written + "\r\nRMSIZE=640\r\nBREAK=OFF\r\nDOS=LOW,NOUMB\r\n"
                  : kConfig,
              c.box.empty() ? "@ECHO OFF\r\nPROMPT $n$g\r\nPATH C:\\OS2;C:\\\r\nREM SET "
                              "DELDIR=C:\\DELETE,1024;\r\n"
                            : kAutoexec);
  }
}

// The range check belongs to the binding of RMSIZE= and runs before the first write.
TEST_F(DosSettingsPageTest, TheRamSizeIsAtMost640) {
  const std::string kRange = "box\tError\tRMSIZE value must be between 1 and 640.\tok\n";
  struct Case {
    std::string typed;
    std::string box;  // empty: written
  };
  // Both ends of the range and their neighbours. Clearing the field is refused because it differs
  // from the loaded 640, while typing 640 again is no change and leaves the file as it is.
  const Case cases[] = {{"1", ""},        {"640", ""},   {"641", kRange},
                        {"9999", kRange}, {"0", kRange}, {"", kRange}};
  for (const Case& c : cases) {
    Write(kConfig, kAutoexec);
    // Only the digits typed replace the old value; the other three statements keep their text and
    // their places.
    ExpectRun(c.typed, Run("text 8 " + c.typed + "\nmain 990\n"), c.box,
              c.box.empty() ? "FILES=20\r\nRMSIZE=" + c.typed + "\r\nBREAK=OFF\r\nDOS=LOW,NOUMB\r\n"
                            : kConfig);
  }
}

// Each case changes one thing, or a related pair, and compares both files whole, so a statement
// rewritten without need fails the test too.
TEST_F(DosSettingsPageTest, SaveWritesEachStatementTheUserChanged) {
  struct Case {
    const char* what;
    std::string script;
    std::string config, autoexec;
    // The text of the boxes and dialogs that the script brings up; empty when there are none.
    std::string boxes = "";
  };
  // Text in the entry part of the path list is not an edit of the list, so it is not saved. An
  // edited path is rewritten with a semicolon after every entry, the last included, and an emptied
  // one keeps its bare PATH line. DOS= is written with both halves even if one box changed.
  // Clicking a box twice brings back the loaded state, which Save takes as unchanged.
  const Case cases[] = {
      {"nothing changed", "", kConfig, kAutoexec},
      {"text typed into the path's entry part", "text 3 C:\\TYPED\n", kConfig, kAutoexec},
      {"files", "text 9 40\n", "FILES=40\r\nRMSIZE=640\r\nBREAK=OFF\r\nDOS=LOW,NOUMB\r\n",
       kAutoexec},
      {"a path added", "select 3 none\nclick 981\ntext 3 C:\\NEW\nkey enter\n", kConfig,
       "@ECHO OFF\r\nPROMPT $p$g\r\nPATH C:\\OS2;C:\\;C:\\NEW;\r\nREM SET "
       "DELDIR=C:\\DELETE,1024;\r\n",
       kDialogAccepted},
      {"every path removed", "click 982\nclick 982\n", kConfig,
       "@ECHO OFF\r\nPROMPT $p$g\r\nPATH \r\nREM SET DELDIR=C:\\DELETE,1024;\r\n"},
      {"the prompt", "text 4 $t $p$g\n", kConfig,
       "@ECHO OFF\r\nPROMPT $t $p$g\r\nPATH C:\\OS2;C:\\\r\nREM SET DELDIR=C:\\DELETE,1024;\r\n"},
      {"the RAM size takes only digits", "text 8 512K\n",
       "FILES=20\r\nRMSIZE=512\r\nBREAK=OFF\r\nDOS=LOW,NOUMB\r\n", kAutoexec},
      {"break on", "click 12\n", "FILES=20\r\nRMSIZE=640\r\nBREAK=ON\r\nDOS=LOW,NOUMB\r\n",
       kAutoexec},
      {"DOSKey on appends DOSKEY", "click 6\n", kConfig, kAutoexec + "DOSKEY\r\n"},
      {"Undelete on takes the value of REM SET DELDIR=", "click 5\n", kConfig,
       kAutoexec + "SET DELDIR=C:\\DELETE,1024;\r\n"},
      {"DOS=High", "click 10\n", "FILES=20\r\nRMSIZE=640\r\nBREAK=OFF\r\nDOS=HIGH,NOUMB\r\n",
       kAutoexec},
      {"UMB's", "click 11\n", "FILES=20\r\nRMSIZE=640\r\nBREAK=OFF\r\nDOS=LOW,UMB\r\n", kAutoexec},
      {"DOS=High and UMB's", "click 10\nclick 11\n",
       "FILES=20\r\nRMSIZE=640\r\nBREAK=OFF\r\nDOS=HIGH,UMB\r\n", kAutoexec},
      {"a switch clicked twice", "click 10\nclick 10\nclick 5\nclick 5\n", kConfig, kAutoexec},
  };
  for (const Case& c : cases) {
    // The former case may have saved changes; without this they would show up in the next
    // comparison.
    Write(kConfig, kAutoexec);
    ExpectRun(c.what, Run(c.script + "main 990\n"), c.boxes, c.config, c.autoexec);
  }
}

// Save compares the controls with what Load showed, not with the file as it now stands. A path
// list that the user left alone is therefore not written back over newer text.
TEST_F(DosSettingsPageTest, WhatAnotherProgramWroteIntoThePathStaysWhenTheUserLeftIt) {
  const std::string outside =
      "@ECHO OFF\r\nPROMPT $p$g\r\nPATH C:\\OS2;C:\\TOOLS;C:\\\r\nREM SET "
      "DELDIR=C:\\DELETE,1024;\r\n";
  // The changed file has C:\TOOLS between the two paths that the page loaded, so writing the old
  // list back would visibly remove it.
  testing::OutsideChange = [&] { drive_.Write("AUTOEXEC.BAT", outside); };
  ProgramWindows windows = testing::OnlyPage(ids::dos_settings::kDialog);
  // Only this page's procedure is replaced, by a wrapper around the real one, so that the outside
  // change falls between Load and Save.
  windows.pages[testing::Row(ids::dos_settings::kDialog)].proc =
      testing::SaveAfterOutsideChange<wpDOSSettingsPage>;
  RunResult result = RunScript(drive_, "page DOS Settings\ntext 9 30\nmain 990\n", {}, windows);
  // The hook outlives the test while its lambda refers to the fixture and to a local string, so it
  // must be cleared before they go.
  testing::OutsideChange = nullptr;
  EXPECT_EQ(result.output, "");
  // The user's own edit is still saved in the same pass.
  EXPECT_EQ(drive_.Read("CONFIG.SYS"), "FILES=30\r\nRMSIZE=640\r\nBREAK=OFF\r\nDOS=LOW,NOUMB\r\n");
  EXPECT_EQ(Autoexec(), outside);
}

// Three runs on the same pair of files: nothing changed, a refused value, then an accepted one.
TEST_F(DosSettingsPageTest, SaveOfEmptyFilesWritesOnlyWhatTheUserChanged) {
  Write("", "");
  // The empty FILES field and the defaults shown are not the user's: nothing is checked or added.
  EXPECT_EQ(Run("main 990\n").output, "");
  EXPECT_EQ(Config(), "");
  EXPECT_EQ(Autoexec(), "");
  // Once typed, the value is the user's and the range applies: 10 is below 20.
  EXPECT_EQ(Run("text 9 10\nmain 990\n").output,
            "box\tError\tFILES field value too low. The minimum is 20.\tok\n");
  // The dump after Save still shows the other defaults, though none of them was written.
  EXPECT_EQ(Run("text 9 30\nmain 990\ndump\n").output,
            Dump({.files = "30", .pathText = "No path"}));
  // The missing statement is added as a whole line with its line end; RMSIZE=640, although shown,
  // is not added.
  EXPECT_EQ(Config(), "FILES=30\r\n");
  EXPECT_EQ(Autoexec(), "");
}

// Creating AUTOEXEC.BAT takes an edit of one of its own statements; an edit for CONFIG.SYS is not
// enough.
TEST_F(DosSettingsPageTest, AMissingAutoexecIsMadeOnlyForAStatementOfItsOwn) {
  // A system without AUTOEXEC.BAT, its CONFIG.SYS with LF line ends and none after its last line.
  const std::string config = "FILES=20\nRMSIZE=640";
  drive_.Write("CONFIG.SYS", config);
  // SetUp has already written this file.
  std::filesystem::remove(drive_.path() / "AUTOEXEC.BAT");
  RunResult result = Run("main 990\n");
  EXPECT_EQ(result.output, "");
  // Not even an identical rewrite of a file is allowed when nothing changed.
  EXPECT_EQ(result.writes, "");
  EXPECT_FALSE(drive_.Exists("AUTOEXEC.BAT"));
  // The FILES edit makes Save write, while the two clicks leave Undelete as loaded, so nothing is
  // due for AUTOEXEC.BAT.
  EXPECT_EQ(Run("text 9 30\nclick 5\nclick 5\nmain 990\n").output, "");
  // Replacing a value keeps the LF line ends and the last line without one.
  EXPECT_EQ(Config(), "FILES=30\nRMSIZE=640");
  EXPECT_FALSE(drive_.Exists("AUTOEXEC.BAT"));
  // The new file takes the line ends of CONFIG.SYS.
  EXPECT_EQ(Run("text 4 $n$g\nmain 990\n").output, "");
  // Only the prompt is written, without the path or any other default the page shows.
  EXPECT_EQ(Autoexec(), "PROMPT $n$g\n");
  EXPECT_EQ(Config(), "FILES=30\nRMSIZE=640");
}

// An added path must extend the line that Load read, keeping its keyword, case and blanks.
TEST_F(DosSettingsPageTest, ThePathIsWrittenInTheFormTheFileHoldsIt) {
  struct Case {
    const char* what;
    std::string autoexec;
    std::string after;  // once C:\BIN is added
  };
  // %PATH% is kept as an ordinary entry and is not expanded. When two forms stand in the file, the
  // first is edited and the second stays as it is. Without any, the placeholder "No path" must not
  // end up in the new line.
  const Case cases[] = {
      {"SET PATH= with blanks, and %PATH%", "@echo off\r\n  set path = C:\\DOS;%PATH%\r\n",
       "@echo off\r\n  set path = C:\\DOS;%PATH%;C:\\BIN;\r\n"},
      {"PATH=, the first of two forms", "PATH=C:\\DOS\r\nPATH C:\\OS2\r\n",
       "PATH=C:\\DOS;C:\\BIN;\r\nPATH C:\\OS2\r\n"},
      {"no path: PATH x is added", "@ECHO OFF\r\n", "@ECHO OFF\r\nPATH C:\\BIN;\r\n"},
  };
  for (const Case& c : cases) {
    Write(kConfig, c.autoexec);
    // With no entry selected, the new path lands at the end of the list.
    ExpectRun(c.what, Run("select 3 none\nclick 981\ntext 3 C:\\BIN\nkey enter\nmain 990\n"),
              kDialogAccepted, kConfig, c.after);
  }
}

// Load prefers SET PROMPT=, but Save writes the prompt to the PROMPT line.
TEST_F(DosSettingsPageTest, ThePromptLineIsWrittenAndSetPromptLeft) {
  const std::string kPrompts = "PROMPT $p$g\r\nSET PROMPT=$t$g\r\nPATH C:\\\r\n";
  Write(kConfig, kPrompts);
  EXPECT_EQ(Run("main 990\n").output, "");
  // The shown $t$g comes from SET PROMPT=; saving it unchanged must not copy it into the PROMPT
  // line.
  EXPECT_EQ(Autoexec(), kPrompts);
  // The page shows $t$g again after Save, because SET PROMPT= still wins over the newly written
  // $n$g.
  EXPECT_EQ(Run("text 4 $n$g\nmain 990\ndump\n").output,
            Dump({.files = "20", .pathText = "C:\\", .path = {"C:\\"}, .prompt = "$t$g"}));
  EXPECT_EQ(Autoexec(), "PROMPT $n$g\r\nSET PROMPT=$t$g\r\nPATH C:\\\r\n");
}

// Covers the three ways through SaveUndelete that write: the built-in default, the value of the
// commented line, and removal.
TEST_F(DosSettingsPageTest, UndeleteTakesItsValueFromTheCommentedStatement) {
  struct Case {
    const char* what;
    std::string autoexec;
    std::string after;
    std::string boxes;
  };
  // A bare SET DELDIR= has no value, so the box starts unchecked and the click turns it on. Save
  // then fills that line in place instead of appending a second one. The commented line is only
  // read, so it survives both switching on and switching off.
  const Case cases[] = {
      {"on, without REM SET DELDIR=: a warning and the default", "PROMPT $p$g\r\nPATH C:\\\r\n",
       "PROMPT $p$g\r\nPATH C:\\\r\nSET DELDIR=C:DELETE,512; REM Add more to this line if "
       "needed.\r\n",
       "box\tWarning\tREM SET DELDIR statement not found in AUTOEXEC.BAT file; Please see online "
       "help.\tok\n"},
      {"on, with a bare SET DELDIR=",
       "PROMPT $p$g\r\nPATH C:\\\r\nSET DELDIR=\r\nREM SET DELDIR=D:\\TRASH,99;\r\n",
       "PROMPT $p$g\r\nPATH C:\\\r\nSET DELDIR=D:\\TRASH,99;\r\nREM SET DELDIR=D:\\TRASH,99;\r\n",
       ""},
      {"off: SET DELDIR= goes and the REM line stays",
       "PROMPT $p$g\r\nPATH C:\\\r\nSET DELDIR=C:\\DELETE,512;\r\nREM SET DELDIR=D:\\TRASH,99;\r\n",
       "PROMPT $p$g\r\nPATH C:\\\r\nREM SET DELDIR=D:\\TRASH,99;\r\n", ""},
  };
  for (const Case& c : cases) {
    Write(kConfig, c.autoexec);
    // The same click turns Undelete on or off, depending on what the case's file made Load show.
    ExpectRun(c.what, Run("click 5\nmain 990\n"), c.boxes, kConfig, c.after);
  }
}

// Load counts LOADHIGH DOSKEY as on, but Save removes only plain DOSKEY lines, so the box can come
// back checked.
TEST_F(DosSettingsPageTest, DosKeyNeverChangesLoadHighDosKey) {
  struct Case {
    const char* what;
    std::string autoexec;
    std::string after;
  };
  // Switching off takes every DOSKEY line, in either case and with or without arguments, not just
  // the first.
  const Case cases[] = {
      {"off removes DOSKEY lines", "DOSKEY /INSERT\r\nPATH C:\\\r\ndoskey\r\n", "PATH C:\\\r\n"},
      {"off keeps LOADHIGH DOSKEY, which shows on again",
       "LOADHIGH DOSKEY /INSERT\r\nPATH C:\\\r\n", "LOADHIGH DOSKEY /INSERT\r\nPATH C:\\\r\n"},
  };
  for (const Case& c : cases) {
    Write(kConfig, c.autoexec);
    // The expected box follows from the file left behind: it is off only when nothing but the PATH
    // line remains. The prompt is the default because neither file holds one.
    ExpectRun(c.what, Run("click 6\nmain 990\ndump\n"),
              Dump({.files = "20",
                    .pathText = "C:\\",
                    .path = {"C:\\"},
                    .prompt = "$i$p$g",
                    .dosKey = c.after != "PATH C:\\\r\n"}),
              std::nullopt, c.after);
  }
}

// Save writes statement by statement and stops at the first failure; it does not roll back.
TEST_F(DosSettingsPageTest, AWriteFailureEndsSaveAndKeepsWhatWasWritten) {
  // The temporary file of AUTOEXEC.BAT cannot be created where a folder of its name stands.
  std::filesystem::create_directory(drive_.path() / "~AUTOEXE.TMP");
  // FILES= is written first, then the prompt fails, and RMSIZE= comes after it in Save. The typed
  // 40 therefore reaches CONFIG.SYS while the typed 512 does not.
  EXPECT_EQ(Run("text 9 40\ntext 4 $n$g\ntext 8 512\nmain 990\n").output,
            "box\tError\tError\tok\n");
  EXPECT_EQ(Config(), "FILES=40\r\nRMSIZE=640\r\nBREAK=OFF\r\nDOS=LOW,NOUMB\r\n");
  EXPECT_EQ(Autoexec(), kAutoexec);
}

// Checks both sides of the line limit: 255 characters pass without a question, 256 bring one up.
TEST_F(DosSettingsPageTest, APathLongerThanALineIsWrittenWhenTheUserSaysSo) {
  // PATH with C:\OS2; and a folder of 242 characters and its semicolon fills a line of 255.
  const std::string kFits = "C:\\" + std::string(239, 'F');
  const std::string kAdd = "select 3 none\nclick 981\ntext 3 ";
  Write(kConfig, "PATH C:\\OS2\r\n");
  EXPECT_EQ(Run(kAdd + kFits + "\nkey enter\nmain 990\n").output, kDialogAccepted);
  EXPECT_EQ(Autoexec(), "PATH C:\\OS2;" + kFits + ";\r\n");
  // "PATH " takes 5 characters, "C:\OS2;" 7, the folder 242 and its semicolon 1, together 255. The
  // line end therefore starts at index 255.
  EXPECT_EQ(Autoexec().find("\r\n"), 255u);

  // The first half has already lengthened the path, so the second starts from the short one again.
  Write(kConfig, "PATH C:\\OS2\r\n");
  // One more F makes 256. The question is answered with no, which refuses the page before any
  // write, so the valid FILES edit is held back as well.
  EXPECT_EQ(Run("text 9 40\n" + kAdd + kFits + "F\nkey enter\nmain 990\n").output,
            kDialogAccepted +
                "box\tSave\tThe PATH statement would be 256 characters long; some systems read "
                "only the first 255 characters of a line. Write it anyway?\tno\n");
  EXPECT_EQ(Config(), kConfig);
  EXPECT_EQ(Autoexec(), "PATH C:\\OS2\r\n");
}

// Optimize changes only controls, so the first run leaves both files as they were for the second.
TEST_F(DosSettingsPageTest, OptimizeProposesValuesAndUndoPutsBackThePage) {
  const std::string kLongPrompt = "$p" + std::string(120, 'P') + "$g";
  Write("FILES=40\r\nRMSIZE=640\r\nBREAK=OFF\r\nDOS=HIGH,UMB\r\n",
        "PROMPT " + kLongPrompt + "\r\nPATH C:\\OS2;C:\\\r\nSET DELDIR=C:\\DEL,9;\r\nDOSKEY\r\n");
  // Each box that Optimize clears is checked here and the one it checks is clear, so its effect
  // and that of Undo both show.
  Shown before = {.files = "40",
                  .pathText = "C:\\OS2",
                  .path = {"C:\\OS2", "C:\\"},
                  .prompt = kLongPrompt,
                  .dosHigh = true,
                  .umb = true,
                  .undelete = true,
                  .dosKey = true};
  // The copy carries over what Optimize leaves alone: the path, the prompt, Undelete and DOSKey.
  Shown proposed = before;
  proposed.files = "30";
  proposed.ramSize = "512";
  proposed.dosHigh = proposed.umb = false;
  proposed.breakOn = true;
  proposed.undo = true;
  RunResult result = Run("main 996\ndump\nclick 980\ndump\n");
  // After Undo the dump equals the page before the proposal, with the Undo button disabled again.
  EXPECT_EQ(result.output, Dump(proposed) + Dump(before));

  // The proposal reaches the files with Save; Undo then still puts back the page as it was.
  result = Run("main 996\nmain 990\ndump\nclick 980\ndump\n");
  Shown saved = proposed;
  // The snapshot and the enabled Undo button both survive Save.
  EXPECT_EQ(result.output, Dump(saved) + Dump(before));
  // Undo puts back the controls only; without another Save, CONFIG.SYS keeps the proposed values.
  EXPECT_EQ(Config(), "FILES=30\r\nRMSIZE=512\r\nBREAK=ON\r\nDOS=LOW,NOUMB\r\n");
}

}  // namespace
}  // namespace mw
