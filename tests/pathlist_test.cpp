// The path list operations and the Add/Modify Path dialog, driven through the program path list
// of the Paths page with no other page in the notebook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/paths/ids.h"
#include "tests/page_testing.h"
#include "tests/pathlist_testing.h"

namespace mw {
namespace {

using testing::kDialogAccepted;
using testing::PathListDump;
using testing::RunResult;
using testing::RunScript;
using testing::StatusForBoxes;

// The two other lists of the Paths page, as the fixture's CONFIG.SYS fills them.
const std::string kOtherLists =
    PathListDump(ids::paths::kLibraryPathList, ids::paths::kAddLibraryPath,
                 ids::paths::kRemoveLibraryPath, ".", {"."}) +
    PathListDump(ids::paths::kDataPathList, ids::paths::kAddDataPath, ids::paths::kRemoveDataPath,
                 "C:\\", {"C:\\"});
// WritePath puts these two lines after SET PATH, and the tests that save expect them back byte for
// byte. They must agree with kOtherLists: each value's closing semicolon makes no item, so "C:\;"
// loads as the single item C:\.
const std::string kOtherStatements = "LIBPATH=.;\r\nSET DPATH=C:\\;\r\n";

/// The Paths page as `dump` prints it with `items` in the program path list.
std::string PageDump(const std::string& text, const std::vector<std::string>& items,
                     int selected = 0) {
  // The two other lists are part of every page dump, so a change that reached the wrong list fails
  // the comparison too. A freshly loaded list has its first item selected, hence the default of 0;
  // -1 stands for no selection.
  return PathListDump(ids::paths::kProgramPathList, ids::paths::kAddProgramPath,
                      ids::paths::kRemoveProgramPath, text, items, selected) +
         kOtherLists;
}

/// The Add/Modify Path dialog as `dump` prints it.
std::string DialogDump(const std::string& text) {
  // Only the field's text varies. The tests work these controls by number: 3 is the entry, 1 is
  // OK, 2 is Cancel and 998 is Help.
  return "control\t3\tentry\tenabled\t-\t" + text +
         "\ncontrol\t1\tbutton\tenabled\t-\tOK\n"
         "control\t2\tbutton\tenabled\t-\tCancel\n"
         "control\t998\tbutton\tenabled\t-\tHelp\n";
}

/// A 150-character folder name, longer than a path element used to be.
const std::string kLongFolder = "C:\\" + std::string(147, 'L');

class PathListTest : public testing::PageTest {
 protected:
  // CMD.EXE is there for its folder: with C:\OS2 on the drive, the dialog takes paths directly
  // below it without a question. The PATH value gives the four items that the tests count on, at
  // indexes 0 to 3.
  void SetUp() override {
    PageTest::SetUp();
    drive_.Write("OS2/CMD.EXE", "");
    drive_.Write("AUTOEXEC.BAT", "");
    WritePath("C:\\OS2;C:\\OS2\\SYSTEM;C:\\;C:\\OS2\\APPS;");
  }

  // Replaces the whole CONFIG.SYS, so a test that calls this no longer has the four items of
  // SetUp.
  void WritePath(const std::string& value) {
    drive_.Write("CONFIG.SYS", "SET PATH=" + value + "\r\n" + kOtherStatements);
  }
  // Each run loads the page from the files on the drive. An edit that the script does not save
  // with "main 990" is therefore gone in the next run, which lets the loops below reuse one
  // fixture.
  RunResult Run(const std::string& script) {
    return RunScript(drive_, "page Paths\n" + script, {},
                     testing::PageWithRefresh(ids::paths::kDialog));
  }
};

// Loading and saving differ on empty elements: "A;;B;" loads as three items with an empty one in
// the middle, but is saved as "A;B;". A semicolon ends an element rather than starting one, so ";"
// loads as one empty item, while blanks without a semicolon load as none.
TEST_F(PathListTest, AValueLoadsAsItemsAndSavesJoined) {
  struct Case {
    const char* what;
    std::string value;
    std::string dump;
    std::string saved;  // the value after a Save that appended C:\NEW
  };
  const Case cases[] = {
      {"an empty element", "A;;B;", PageDump("A", {"A", "", "B"}), "A;B;C:\\NEW;"},
      {"no closing semicolon", "A;B", PageDump("A", {"A", "B"}), "A;B;C:\\NEW;"},
      {"blanks and tabs around elements", " C:\\OS2 ;\tC:\\ \t",
       PageDump("C:\\OS2", {"C:\\OS2", "C:\\"}), "C:\\OS2;C:\\;C:\\NEW;"},
      {"a semicolon alone", ";", PageDump("", {""}), "C:\\NEW;"},
      {"blanks between semicolons", " ; ;A", PageDump("", {"", "", "A"}), "A;C:\\NEW;"},
      {"blanks alone", "   ", PageDump("", {}, -1), "C:\\NEW;"},
      {"a long element stays whole", "A;" + kLongFolder, PageDump("A", {"A", kLongFolder}),
       "A;" + kLongFolder + ";C:\\NEW;"},
  };
  for (const Case& c : cases) {
    // For the value of three blanks find_first_not_of returns npos, and substr then takes all
    // three, so the saved line is "SET PATH=", the three blanks and "C:\NEW;".
    WritePath(c.value);
    // The blanks after the equals sign stay before the value.
    const std::string blanks = c.value.substr(0, c.value.find_first_not_of(" \t"));
    // The dump comes first and so shows the list as loaded. Clearing the selection makes "+"
    // append. Number 3 means the path list in "select 3 none" but the dialog's entry in "text 3",
    // because the dialog is open by then.
    ExpectRun(c.what, Run("dump\nselect 3 none\nclick 981\ntext 3 C:\\NEW\nkey enter\nmain 990\n"),
              c.dump + kDialogAccepted, "SET PATH=" + blanks + c.saved + "\r\n" + kOtherStatements);
  }
}

TEST_F(PathListTest, PlusInsertsBeforeTheSelectedItemAndSelectsTheNewOne) {
  struct Case {
    const char* what;
    std::string select;
    std::string dump;
  };
  const Case cases[] = {
      {"the first item", "0",
       PageDump("C:\\NEW", {"C:\\NEW", "C:\\OS2", "C:\\OS2\\SYSTEM", "C:\\", "C:\\OS2\\APPS"}, 0)},
      {"the third item", "2",
       PageDump("C:\\NEW", {"C:\\OS2", "C:\\OS2\\SYSTEM", "C:\\NEW", "C:\\", "C:\\OS2\\APPS"}, 2)},
      {"no item: at the end", "none",
       PageDump("C:\\NEW", {"C:\\OS2", "C:\\OS2\\SYSTEM", "C:\\", "C:\\OS2\\APPS", "C:\\NEW"}, 4)},
  };
  for (const Case& c : cases) {
    ExpectRun(c.what,
              Run("select 3 " + c.select + "\nclick 981\ntext 3 C:\\NEW\nkey enter\ndump\n"),
              kDialogAccepted + c.dump);
  }
}

// The selection stays at the same index, which now holds the next item. Removing index 3 of four
// leaves nothing at that index, so the selection and the entry's text are both cleared. With no
// selection, "-" keeps the items and also the text C:\OS2 in the entry.
TEST_F(PathListTest, MinusRemovesTheSelectedItem) {
  struct Case {
    const char* what;
    std::string select;
    std::string dump;
  };
  const Case cases[] = {
      {"the first item selects the new first", "0",
       PageDump("C:\\OS2\\SYSTEM", {"C:\\OS2\\SYSTEM", "C:\\", "C:\\OS2\\APPS"}, 0)},
      {"a middle item selects the next", "1",
       PageDump("C:\\", {"C:\\OS2", "C:\\", "C:\\OS2\\APPS"}, 1)},
      {"the last item leaves no selection", "3",
       PageDump("", {"C:\\OS2", "C:\\OS2\\SYSTEM", "C:\\"}, -1)},
      {"no selection changes nothing", "none",
       PageDump("C:\\OS2", {"C:\\OS2", "C:\\OS2\\SYSTEM", "C:\\", "C:\\OS2\\APPS"}, -1)},
  };
  for (const Case& c : cases) {
    ExpectRun(c.what, Run("select 3 " + c.select + "\nclick 982\ndump\n"), c.dump);
  }
}

TEST_F(PathListTest, RemovingEveryItemLeavesAnEmptyList) {
  // Five clicks on four items: each removal selects the new first item, so no click needs a
  // selection of its own, and the fifth meets a list that is already empty.
  EXPECT_EQ(Run("click 982\nclick 982\nclick 982\nclick 982\nclick 982\ndump\n").output,
            PageDump("", {}, -1));
}

// The question depends on the folder that would hold the path, not on the path itself: C:\OS2\NEW
// passes because C:\OS2 exists, while C:\NOPE\SUB is asked about. Blanks alone get the question
// instead of the box for an empty path, and a yes adds an empty item.
TEST_F(PathListTest, OkAddsTheFirstPathTyped) {
  struct Case {
    const char* what;
    std::string typed;
    std::string answers;
    std::string boxes;
    std::string added;
  };
  const std::string kQuestion =
      "box\tPath not found\tSpecified path does not exist; Add it anyway?\tyes\n";
  const Case cases[] = {
      {"a folder that exists", "C:\\OS2", "", "", "C:\\OS2"},
      {"a new folder in a folder that exists", "C:\\OS2\\NEW", "", "", "C:\\OS2\\NEW"},
      {"up to the first semicolon, without blanks", "  C:\\OS2\\APPS ; C:\\X", "", "",
       "C:\\OS2\\APPS"},
      {"a long path stays whole", kLongFolder, "", "", kLongFolder},
      {"a folder in a missing folder, added anyway", "C:\\NOPE\\SUB", "answer yes\n", kQuestion,
       "C:\\NOPE\\SUB"},
      {"blanks alone are not refused as empty", "   ", "answer yes\n", kQuestion, ""},
  };
  for (const Case& c : cases) {
    WritePath("C:\\OS2\\SYSTEM");
    // The answer has to stand in the script before the Enter that brings up the box. The one
    // loaded item is selected, so the added path lands before it at index 0.
    ExpectRun(c.what, Run("click 981\ntext 3 " + c.typed + "\n" + c.answers + "key enter\ndump\n"),
              "dialog\t19\topen\n" + c.boxes + "dialog\t19\tclosed\t1\n" +
                  PageDump(c.added, {c.added, "C:\\OS2\\SYSTEM"}, 0));
  }
}

TEST_F(PathListTest, AnEmptyPathOrNoToTheQuestionKeepsTheDialogOpen) {
  const std::string kTyped = "C:\\NOPE\\SUB;C:\\OS2";
  // The first Enter meets an empty field, and the second attempt uses the OK button instead. After
  // the answer no, the field still holds everything typed, including the part after the semicolon,
  // so the user can correct it. Only Esc closes the dialog, with result 0.
  RunResult result = Run("click 981\nkey enter\ndump\ntext 3 " + kTyped +
                         "\nanswer no\nclick 1\ndump\nkey esc\ndump\n");
  EXPECT_EQ(result.output,
            "dialog\t19\topen\n"
            "box\tError\tPath must be specified.\tok\n" +
                DialogDump("") +
                "box\tPath not found\tSpecified path does not exist; Add it anyway?\tno\n" +
                DialogDump(kTyped) + "dialog\t19\tclosed\t0\n" +
                PageDump("C:\\OS2", {"C:\\OS2", "C:\\OS2\\SYSTEM", "C:\\", "C:\\OS2\\APPS"}));
}

TEST_F(PathListTest, CancelEscAndHelp) {
  const std::string kUnchanged =
      PageDump("C:\\OS2", {"C:\\OS2", "C:\\OS2\\SYSTEM", "C:\\", "C:\\OS2\\APPS"});
  struct Case {
    const char* what;
    std::string script;
    std::string output;
  };
  // Help leaves the dialog open, so that case needs its own Esc; otherwise the dump that follows
  // would print the dialog instead of the page.
  const Case cases[] = {
      {"Cancel", "text 3 C:\\NEW\nclick 2\n", "dialog\t19\tclosed\t0\n"},
      {"Esc", "text 3 C:\\NEW\nkey esc\n", "dialog\t19\tclosed\t0\n"},
      {"the Help button and the help key", "click 998\nkey help\nkey esc\n",
       "help\t19\nhelp\t19\ndialog\t19\tclosed\t0\n"},
      {"the field is empty when the dialog opens again",
       "text 3 C:\\NEW\nkey esc\nclick 981\ndump\nkey esc\n",
       "dialog\t19\tclosed\t0\ndialog\t19\topen\n" + DialogDump("") + "dialog\t19\tclosed\t0\n"},
  };
  for (const Case& c : cases) {
    // The Save at the end shows that a cancelled dialog leaves nothing behind that would reach
    // CONFIG.SYS.
    ExpectRun(c.what, Run("click 981\n" + c.script + "dump\nmain 990\n"),
              "dialog\t19\topen\n" + c.output + kUnchanged,
              "SET PATH=C:\\OS2;C:\\OS2\\SYSTEM;C:\\;C:\\OS2\\APPS;\r\n" + kOtherStatements);
  }
}

}  // namespace
}  // namespace mw
