// The Paths page, driven through the script runner on a CONFIG.SYS in a temporary folder, with no
// other page in the notebook.
#include "pages/paths/paths_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pages/paths/ids.h"
#include "tests/page_testing.h"
#include "tests/pathlist_testing.h"

namespace mw {
namespace {

using testing::Append;
using testing::kDialogAccepted;
using testing::PathListDump;
using testing::RunResult;
using testing::RunScript;
using testing::StatusForBoxes;

using Items = std::vector<std::string>;

/// The page as `dump` prints it, each list with its first item selected.
std::string Dump(const Items& path, const Items& libpath, const Items& dpath) {
  using namespace ids::paths;
  // An empty list is expected with a blank entry part and -1 as its selection, since there is no
  // first item to select.
  auto list = [](int id, int add, int remove, const Items& items) {
    return PathListDump(id, add, remove, items.empty() ? "" : items[0], items,
                        items.empty() ? -1 : 0);
  };
  return list(kProgramPathList, kAddProgramPath, kRemoveProgramPath, path) +
         list(kLibraryPathList, kAddLibraryPath, kRemoveLibraryPath, libpath) +
         list(kDataPathList, kAddDataPath, kRemoveDataPath, dpath);
}

// These three lists must agree with the paths in the sample CONFIG.SYS, which
// LoadShowsEachPathAsAList loads.
const Items kSamplePath = {
    "C:\\OS2", "C:\\OS2\\SYSTEM", "C:\\OS2\\MDOS\\WINOS2", "C:\\OS2\\INSTALL",
    "C:\\",    "C:\\OS2\\MDOS",   "C:\\OS2\\APPS"};
const Items kSampleLibpath = {".", "C:\\OS2\\DLL", "C:\\OS2\\MDOS", "C:\\", "C:\\OS2\\APPS\\DLL"};
const Items kSampleDpath = {
    "C:\\OS2", "C:\\OS2\\SYSTEM", "C:\\OS2\\MDOS\\WINOS2", "C:\\OS2\\INSTALL",
    "C:\\",    "C:\\OS2\\BITMAP", "C:\\OS2\\MDOS",         "C:\\OS2\\APPS"};

/// Three paths as a user may have written them by hand: keys in lower case, blanks, no closing
/// semicolon.
const std::string kHandWritten =
    "REM paths\r\nset path=C:\\OS2 ; C:\\\r\nlibpath=.;C:\\OS2\\DLL\r\nSet DPath=C:\\OS2;;\r\n"
    "FILES=20\r\n";

// Runs scripts on the page against the files of drive_. What a run saves stays there, so a test
// that runs again either writes CONFIG.SYS anew or builds on the last result.
class PathsPageTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    drive_.Write("OS2/CMD.EXE", "");
    drive_.Write("AUTOEXEC.BAT", "");
  }

  RunResult Run(const std::string& script) {
    return RunScript(drive_, "page Paths\n" + script, {},
                     testing::PageWithRefresh(ids::paths::kDialog));
  }
  /// Load alone, without the User Settings page, which reports a missing CONFIG.SYS.
  RunResult Load() {
    return RunScript(drive_, "page Paths\ndump\n", {}, testing::OnlyPage(ids::paths::kDialog));
  }
};

// Follows text both ways between the bytes of the file and the UTF-8 of the page, with a character
// that the code page has and one that it lacks.
TEST_F(PathsPageTest, PathsAreShownAndWrittenInTheCodePageOfTheFiles) {
  // C:\ПРОГ in code page 866, shown in UTF-8.
  const std::string folder866 = "C:\\\x8f\x90\x8e\x83";
  const std::string folderShown = "C:\\\xd0\x9f\xd0\xa0\xd0\x9e\xd0\x93";
  const std::string config = "CODEPAGE=866,437\r\nSET PATH=" + folder866 + ";\r\nLIBPATH=.;\r\n";
  WriteConfig(config);
  // The closing semicolon ends the last element and does not start an empty one, so each path
  // shows a single item. The missing SET DPATH= gives an empty list.
  EXPECT_EQ(Load().output, Dump({folderShown}, {"."}, {}));
  // What the page showed goes back as the file held it, and what is typed in the code page.
  RunResult result = Run(Append(3, 981, "C:\\\xd0\x94") + "main 990\n");
  EXPECT_EQ(result.output, kDialogAccepted);
  // The two UTF-8 bytes D0 94 typed above are one letter, stored as the single byte 84 in code
  // page 866.
  EXPECT_EQ(Config(), "CODEPAGE=866,437\r\nSET PATH=" + folder866 + ";C:\\\x84;\r\nLIBPATH=.;\r\n");
  // A character that the code page lacks is refused as it is typed.
  WriteConfig(config);
  result = Run(Append(4, 983, "C:\\\xe6\x97\xa5X") + "main 990\n");
  EXPECT_EQ(result.output, kDialogAccepted);
  // The three bytes E6 97 A5 form one character without a place in code page 866. It drops out and
  // the X typed after it stays, which leaves C:\X.
  EXPECT_EQ(Config(), "CODEPAGE=866,437\r\nSET PATH=" + folder866 + ";\r\nLIBPATH=.;C:\\X;\r\n");
}

// Covers how a value is split into items. In the hand-written file the blanks around a semicolon
// are dropped, while the second semicolon of C:\OS2;; makes an empty item.
TEST_F(PathsPageTest, LoadShowsEachPathAsAList) {
  struct Case {
    const char* what;
    std::optional<std::string> config;  // none: no CONFIG.SYS
    std::string dump;
  };
  const Case cases[] = {
      {"the sample boot drive", testing::SampleFile("CONFIG.SYS"),
       Dump(kSamplePath, kSampleLibpath, kSampleDpath)},
      {"paths written by hand", kHandWritten,
       Dump({"C:\\OS2", "C:\\"}, {".", "C:\\OS2\\DLL"}, {"C:\\OS2", ""})},
      {"an empty file", "", Dump({}, {}, {})},
      {"no file", std::nullopt, Dump({}, {}, {})},
      {"keys without values", "SET PATH=\r\nLIBPATH=\r\nSET DPATH=\r\n", Dump({}, {}, {})},
      {"the first of two lines counts", "LIBPATH=A;\r\nLIBPATH=B;\r\n", Dump({}, {"A"}, {})},
  };
  for (const Case& c : cases) {
    // Each case starts without the file, because the "no file" case would otherwise load what the
    // case before it left. Removing a file that is not there is no error.
    std::filesystem::remove(drive_.path() / "CONFIG.SYS");
    if (c.config) WriteConfig(*c.config);
    // Only a missing file puts the output of the cancelled question before the dump.
    ExpectRun(c.what, Load(), (c.config ? "" : testing::kOpenConfigSysCancelled) + c.dump);
  }
}

// A changed list is written in the page's own form, without blanks and with a closing semicolon,
// while the other lines keep their bytes. Text typed into an entry part is no change. A path added
// and removed again leaves the list as it was shown at load, so even the blanks of the
// hand-written line survive.
TEST_F(PathsPageTest, SaveRewritesOnlyTheListsTheUserChanged) {
  struct Case {
    const char* what;
    std::string script;
    std::string output;
    std::string after;
  };
  const Case cases[] = {
      {"nothing changed", "", "", kHandWritten},
      {"text typed into the entry parts", "text 3 C:\\TYPED\ntext 4 C:\\TYPED\ntext 5 C:\\TYPED\n",
       "", kHandWritten},
      {"a path added to the program path", Append(3, 981, "C:\\NEW"), kDialogAccepted,
       "REM paths\r\nset path=C:\\OS2;C:\\;C:\\NEW;\r\nlibpath=.;C:\\OS2\\DLL\r\n"
       "Set DPath=C:\\OS2;;\r\nFILES=20\r\n"},
      {"a path removed from the library path", "select 4 0\nclick 984\n", "",
       "REM paths\r\nset path=C:\\OS2 ; C:\\\r\nlibpath=C:\\OS2\\DLL;\r\n"
       "Set DPath=C:\\OS2;;\r\nFILES=20\r\n"},
      {"the empty element removed from the data path", "select 5 1\nclick 986\n", "",
       "REM paths\r\nset path=C:\\OS2 ; C:\\\r\nlibpath=.;C:\\OS2\\DLL\r\n"
       "Set DPath=C:\\OS2;\r\nFILES=20\r\n"},
      {"a path added and removed again",
       "select 3 0\nclick 981\ntext 3 C:\\NEW\nkey enter\n"
       "select 3 0\nclick 982\n",
       kDialogAccepted, kHandWritten},
  };
  for (const Case& c : cases) {
    WriteConfig(kHandWritten);
    ExpectRun(c.what, Run(c.script + "main 990\n"), c.output, c.after);
  }
}

// The other program changes SET PATH= and the user changes LIBPATH=. Save must keep both changes,
// and asks nothing because the statement it writes still holds its loaded value.
TEST_F(PathsPageTest, WhatAnotherProgramWroteIntoAPathTheUserLeftStays) {
  WriteConfig("SET PATH=C:\\OS2;\r\nLIBPATH=.;\r\nSET DPATH=C:\\OS2;\r\n");
  // Runs between the user's edits and Save, through the page procedure put in place below.
  testing::OutsideChange = [this] {
    WriteConfig("SET PATH=C:\\OS2;C:\\TOOLS;\r\nLIBPATH=.;\r\nSET DPATH=C:\\OS2;\r\n");
  };
  ProgramWindows windows = testing::OnlyPage(ids::paths::kDialog);
  windows.pages[testing::Row(ids::paths::kDialog)].proc =
      testing::SaveAfterOutsideChange<wpPathSettingsPage>;
  RunResult result =
      RunScript(drive_, "page Paths\n" + Append(4, 983, "C:\\OS2") + "main 990\n", {}, windows);
  // The hook outlives this test and its lambda holds the fixture, so it is cleared before the
  // fixture goes away.
  testing::OutsideChange = nullptr;
  EXPECT_EQ(result.output, kDialogAccepted);
  EXPECT_EQ(Config(),
            "SET PATH=C:\\OS2;C:\\TOOLS;\r\nLIBPATH=.;C:\\OS2;\r\nSET DPATH=C:\\OS2;\r\n");
}

// With no line to rewrite, the new one goes after the last line and takes the key as the page
// spells it.
TEST_F(PathsPageTest, AMissingStatementIsAddedAtTheEnd) {
  WriteConfig("SET PATH=C:\\OS2;\r\nLIBPATH=.;\r\n");
  EXPECT_EQ(Run(Append(5, 985, "C:\\") + "main 990\n").output, kDialogAccepted);
  EXPECT_EQ(Config(), "SET PATH=C:\\OS2;\r\nLIBPATH=.;\r\nSET DPATH=C:\\;\r\n");
}

// Save works through the program, library and data paths in that order and stops at the first
// changed list that is blank. A path that was blank at load and left alone is no reason to refuse.
TEST_F(PathsPageTest, ABlankPathRefusesSaveFromThatPathOn) {
  const std::string kPathBlank =
      "box\tError\tPATH setting cannot be blank. Press the Help button\tok\n";
  struct Case {
    const char* what;
    std::string config;
    std::string script;
    std::string boxes;
    std::string after;
  };
  const Case cases[] = {
      {"an empty file, nothing changed", "", "", "", ""},
      {"no program path: the paths changed are written, the blank one left alone",
       "LIBPATH=.;\r\nSET DPATH=C:\\;\r\n", Append(4, 983, "C:\\") + Append(5, 985, "C:\\OS2"),
       kDialogAccepted + kDialogAccepted, "LIBPATH=.;C:\\;\r\nSET DPATH=C:\\;C:\\OS2;\r\n"},
      {"a program path of empty elements, left alone", "SET PATH=;;\r\nLIBPATH=.;\r\n", "", "",
       "SET PATH=;;\r\nLIBPATH=.;\r\n"},
      {"the last element removed from the program path", "SET PATH=C:\\OS2;\r\nLIBPATH=.;\r\n",
       "select 3 0\nclick 982\n" + Append(4, 983, "C:\\"), kDialogAccepted + kPathBlank,
       "SET PATH=C:\\OS2;\r\nLIBPATH=.;\r\n"},
      {"the last element removed from the library path",
       "SET PATH=C:\\OS2;\r\nLIBPATH=.;\r\nSET DPATH=C:\\;\r\n",
       Append(3, 981, "C:\\") + "click 984\n" + Append(5, 985, "C:\\OS2"),
       kDialogAccepted + kDialogAccepted +
           "box\tError\tLIBPATH setting cannot be blank. Press the Help button\tok\n",
       "SET PATH=C:\\OS2;C:\\;\r\nLIBPATH=.;\r\nSET DPATH=C:\\;\r\n"},
      {"no data path", "SET PATH=C:\\OS2;\r\nLIBPATH=.;\r\n",
       Append(3, 981, "C:\\") + Append(4, 983, "C:\\"), kDialogAccepted + kDialogAccepted,
       "SET PATH=C:\\OS2;C:\\;\r\nLIBPATH=.;C:\\;\r\n"},
  };
  for (const Case& c : cases) {
    WriteConfig(c.config);
    ExpectRun(c.what, Run(c.script + "main 990\n"), c.boxes, c.after);
  }
}

// Tries the limit from both sides: a line of exactly 255 characters is written unasked, and one
// more F makes 256 and brings up the question.
TEST_F(PathsPageTest, APathLongerThanALineIsWrittenWhenTheUserSaysSo) {
  // SET PATH= with C:\OS2; and a folder of 238 characters and its semicolon fills a line of 255.
  const std::string kFits = "C:\\" + std::string(235, 'F');
  const std::string kBefore = "SET PATH=C:\\OS2;\r\nLIBPATH=.;\r\nSET DPATH=C:\\;\r\n";
  WriteConfig(kBefore);
  RunResult fits = Run(Append(3, 981, kFits) + "main 990\n");
  EXPECT_EQ(fits.output, kDialogAccepted);
  EXPECT_EQ(Config(), "SET PATH=C:\\OS2;" + kFits + ";\r\nLIBPATH=.;\r\nSET DPATH=C:\\;\r\n");
  // The first line break stands at offset 255, so the line before it has 255 characters.
  EXPECT_EQ(Config().find("\r\n"), 255u);

  const std::string question =
      "box\tSave\tThe SET PATH statement would be 256 characters long; some systems read only the "
      "first 255 characters of a line. Write it anyway?\t";
  // No keeps the page from writing, and is no failure.
  WriteConfig(kBefore);
  RunResult no = Run(Append(4, 983, "C:\\") + Append(3, 981, kFits + "F") + "main 990\n");
  EXPECT_EQ(no.status, 0) << no.errors;
  EXPECT_EQ(no.output, kDialogAccepted + kDialogAccepted + question + "no\n");
  // The library path was changed too and would fit, yet it is not written either: the lengths are
  // checked for the whole page before the first write.
  EXPECT_EQ(Config(), kBefore);
  // The file still holds kBefore after the refusal, so this run starts from the same state without
  // writing it again.
  RunResult yes = Run(Append(3, 981, kFits + "F") + "answer yes\nmain 990\n");
  EXPECT_EQ(yes.output, kDialogAccepted + question + "yes\n");
  EXPECT_EQ(Config(), "SET PATH=C:\\OS2;" + kFits + "F;\r\nLIBPATH=.;\r\nSET DPATH=C:\\;\r\n");
}

// A path already too long for a line must load uncut and may be saved without a question as long
// as it does not grow.
TEST_F(PathsPageTest, ALongPathFromTheFileStaysWhole) {
  std::string longPath;
  Items items;
  // Each item has 98 characters and a semicolon, so the four make 396, more than both a line of
  // 255 and the 260 allowed in the entry part of the list.
  for (char letter = 'A'; letter <= 'D'; ++letter) {
    items.push_back("C:\\" + std::string(95, letter));
    longPath += items.back() + ";";
  }
  const std::string kBefore =
      "LIBPATH=" + longPath + "\r\nSET PATH=C:\\OS2;\r\nSET DPATH=C:\\;\r\n";
  WriteConfig(kBefore);
  EXPECT_EQ(Run("dump\n").output, Dump({"C:\\OS2"}, items, {"C:\\"}));
  // Unchanged, it is left as it is while another path is saved.
  EXPECT_EQ(Run(Append(5, 985, "C:\\OS2") + "main 990\n").output, kDialogAccepted);
  EXPECT_EQ(Config(),
            "LIBPATH=" + longPath + "\r\nSET PATH=C:\\OS2;\r\nSET DPATH=C:\\;C:\\OS2;\r\n");
  // Changed, it is written as long as it is, without a question: the file held it so long.
  WriteConfig(kBefore);
  EXPECT_EQ(Run(Append(5, 985, "C:\\OS2") + "select 4 0\nclick 984\nmain 990\n").output,
            kDialogAccepted);
  // Without its first item the statement has 8 + 297 = 305 characters, still above 255 but below
  // the 404 that the file held.
  EXPECT_EQ(Config(), "LIBPATH=" + longPath.substr(longPath.find(';') + 1) +
                          "\r\nSET PATH=C:\\OS2;\r\nSET DPATH=C:\\;C:\\OS2;\r\n");
}

// The dump after the two commands shows the lists as loaded, and the Save that follows finds no
// edit, so the hand-written file stays byte for byte.
TEST_F(PathsPageTest, TheOptimizeActionChangesNothing) {
  WriteConfig(kHandWritten);
  RunResult result = Run("main 996\nmain 992\ndump\nmain 990\n");
  EXPECT_EQ(result.output, Dump({"C:\\OS2", "C:\\"}, {".", "C:\\OS2\\DLL"}, {"C:\\OS2", ""}));
  EXPECT_EQ(Config(), kHandWritten);
}

}  // namespace
}  // namespace mw
