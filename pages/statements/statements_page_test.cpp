// The Statements page through the script runner: lines switched off and on, moved, marked, and
// saved with the other pages as one step.
#include "pages/statements/statements_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/programparts.h"
#include "framework/statement_table.h"
#include "pages/statements/ids.h"
#include "resources/ids.h"
#include "tests/page_testing.h"

namespace mw {
namespace {

using namespace ids::statements;
using testing::RunResult;
using testing::RunScript;

/// One line of `dump` for an item of a check list.
std::string Item(int list, int index, const std::string& check, const std::string& note,
                 const std::string& text, bool selected = false) {
  return "item\t" + std::to_string(list) + "\t" + std::to_string(index) + "\t" +
         (selected ? "selected" : "-") + "\t" + check + "\t" + note + "\t" + text + "\n";
}

const std::string kExitQuestion =
    "box\tExit\tDiscard the changes that are not saved and exit?\tno\n";

class StatementsPageTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    drive_.Write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
  }
  RunResult Run(const std::string& script, const std::vector<std::string>& extra = {}) {
    return RunScript(drive_, "page Statements\n" + script, extra);
  }
  /// The `item` lines that `dump` prints for the CONFIG.SYS list.
  RunResult Dump() {
    RunResult result = Run("dump\n");
    std::string items;
    for (std::size_t at = 0; at < result.output.size();) {
      std::size_t end = result.output.find('\n', at) + 1;
      const std::string line = result.output.substr(at, end - at);
      if (line.starts_with("item\t" + std::to_string(kConfigList) + "\t")) items += line;
      at = end;
    }
    result.output = items;
    return result;
  }
};

TEST_F(StatementsPageTest, SwitchingOffAndOnGivesBackTheBytes) {
  struct Case {
    const char* name;
    std::string line;  // the file's only line, with its line end
    std::string off;   // after unchecking and saving
  };
  const Case cases[] = {
      {"a driver, CR LF", "DEVICE=C:\\A.SYS\r\n", "REM DEVICE=C:\\A.SYS\r\n"},
      {"blanks before the key and a LF", "  device = c:\\a.sys  \n",
       "REM   device = c:\\a.sys  \n"},
      {"the last line without a line end", "RUN=C:\\X.EXE /Q", "REM RUN=C:\\X.EXE /Q"},
      {"bytes above 127 and a lone CR", "SET X=\xE9\r1\r\n", "REM SET X=\xE9\r1\r\n"},
  };
  drive_.Write("A.SYS", "");
  drive_.Write("X.EXE", "");
  for (const Case& c : cases) {
    WriteConfig(c.line);
    RunResult back = Run("mark 3 0 off\nmark 3 0 on\nmain 990\n");
    EXPECT_EQ(back.writes, "") << c.name;
    EXPECT_EQ(Config(), c.line) << c.name;
    RunResult off = Run("mark 3 0 off\nmain 990\n");
    EXPECT_EQ(off.status, 0) << c.name << off.errors;
    EXPECT_EQ(Config(), c.off) << c.name;
    // Checking the remarked line takes the REM and its one blank away, in any case.
    RunResult on = Run("mark 3 0 on\nmain 990\n");
    EXPECT_EQ(on.status, 0) << c.name << on.errors;
    EXPECT_EQ(Config(), c.line) << c.name;
  }
  // The REM word in another case, and a tab after it: the tab goes, a second blank stays.
  WriteConfig("rem\tDEVICE=C:\\A.SYS\r\nRem  SET X=1\r\n");
  Run("mark 3 0 on\nmark 3 1 on\nmain 990\n");
  EXPECT_EQ(Config(), "DEVICE=C:\\A.SYS\r\n SET X=1\r\n");
}

TEST_F(StatementsPageTest, LinesShowAsStatementsCommentsAndLinesOfOtherPages) {
  drive_.Write("OS2/A.SYS", "");
  WriteConfig(
      "REM a comment\r\n\r\n[MENU]\r\nrem DEVICE=C:\\OS2\\A.SYS\r\nDEVICE=C:\\OS2\\A.SYS\r\n"
      "BUFFERS=30\r\nREM SET DELDIR=C:\\DELETE,512\r\n");
  RunResult result = Dump();
  EXPECT_EQ(result.output, Item(3, 0, "-", "-", "REM a comment") + Item(3, 1, "-", "-", "") +
                               Item(3, 2, "-", "-", "[MENU]") +
                               Item(3, 3, "off", "-", "rem DEVICE=C:\\OS2\\A.SYS") +
                               Item(3, 4, "on", "-", "DEVICE=C:\\OS2\\A.SYS") +
                               Item(3, 5, "on", "-", "BUFFERS=30") +
                               Item(3, 6, "off", "-", "REM SET DELDIR=C:\\DELETE,512"));
  // A line of another page names that page and takes no mark; a comment takes none either.
  RunResult selected = Run("select 3 5\ndump\n");
  EXPECT_NE(selected.output.find("control\t7\tstatic\tenabled\t-\tEdited on the System page.\n"),
            std::string::npos);
  for (const char* script : {"mark 3 5 off\n", "mark 3 6 on\n", "mark 3 0 on\n"}) {
    RunResult refused = Run(script);
    EXPECT_EQ(refused.status, 2) << script;
    EXPECT_NE(refused.errors.find(" cannot be marked: it has no check mark, or another page "
                                  "edits it\n"),
              std::string::npos)
        << script << refused.errors;
  }
  EXPECT_NE(Run("mark 3 7 on\n").errors.find("list 3 has no item \"7\" to mark on\n"),
            std::string::npos);
}

TEST_F(StatementsPageTest, MarksWhatWouldStopABoot) {
  drive_.Write("OS2/BOOT/IBMKBD.SYS", "");
  drive_.Write("OS2/HPFS.IFS", "");
  drive_.Write("DOS/MOUSE.COM", "");
  struct Case {
    const char* name;
    std::string line;
    std::string note;
  };
  const Case cases[] = {
      {"a driver that is there", "IFS=C:\\OS2\\HPFS.IFS /CACHE:64", "-"},
      {"a driver named with its folder only", "IFS=\\OS2\\HPFS.IFS", "-"},
      {"a driver that is not there", "DEVICE=C:\\OS2\\BOOT\\XYZ.SYS", "missing"},
      {"a name matched without regard to case", "device=c:\\os2\\hpfs.ifs", "-"},
      {"BASEDEV= found in \\OS2\\BOOT", "BASEDEV=IBMKBD.SYS", "-"},
      {"BASEDEV= found in \\OS2", "BASEDEV=HPFS.IFS", "-"},
      {"BASEDEV= found nowhere it is searched", "BASEDEV=NONE.ADD", "missing"},
      {"DEVICEHIGH= past its options", "DEVICEHIGH SIZE=100 C:\\OS2\\HPFS.IFS", "-"},
      {"a drive that no --drive maps", "DEVICE=D:\\DRIVERS\\X.SYS", "cannot-check"},
      {"a driver switched off is marked too", "REM DEVICE=C:\\NONE.SYS", "missing"},
  };
  for (const Case& c : cases) {
    WriteConfig(c.line + "\r\n");
    ExpectRun(c.name, Dump(), Item(3, 0, c.line.starts_with("REM") ? "off" : "on", c.note, c.line));
  }
  // A statement taken once stands twice in a configuration: the last counts, the ones before it
  // are marked. The lines before the first heading and those of [COMMON] belong to every block;
  // two other blocks never meet.
  WriteConfig(
      "FILES=20\r\nFILES=30\r\n[MENU2]\r\nFILES=40\r\n[MENU3]\r\nTHREADS=64\r\nFILES=50\r\n"
      "[common]\r\nTHREADS=128\r\n");
  EXPECT_EQ(Dump().output,
            Item(3, 0, "on", "duplicate", "FILES=20") + Item(3, 1, "on", "duplicate", "FILES=30") +
                Item(3, 2, "-", "-", "[MENU2]") + Item(3, 3, "on", "-", "FILES=40") +
                Item(3, 4, "-", "-", "[MENU3]") + Item(3, 5, "on", "duplicate", "THREADS=64") +
                Item(3, 6, "on", "-", "FILES=50") + Item(3, 7, "-", "-", "[common]") +
                Item(3, 8, "on", "-", "THREADS=128"));
  // LH looks in the root folder, then in the folders of the PATH that a line before it set, with
  // the program extensions.
  drive_.Write("AUTOEXEC.BAT", "LH MOUSE\r\nPATH C:\\OS2;C:\\DOS\r\nLH MOUSE\r\nLH /L:1 KEYS\r\n");
  RunResult autoexec = Run("dump\n");
  EXPECT_NE(autoexec.output.find(Item(4, 0, "on", "missing", "LH MOUSE")), std::string::npos);
  EXPECT_NE(autoexec.output.find(Item(4, 2, "on", "-", "LH MOUSE")), std::string::npos);
  EXPECT_NE(autoexec.output.find(Item(4, 3, "on", "missing", "LH /L:1 KEYS")), std::string::npos);
}

TEST_F(StatementsPageTest, SaveWritesOnlyTheSwitchedLinesWithTheOtherPages) {
  // A LF line end, a line that another page rewrites and the tail after Ctrl-Z all stay.
  WriteConfig("DEVICE=C:\\A.SYS\nBUFFERS=30\r\nRUN=C:\\B.EXE\r\nIFS=C:\\C.IFS\r\n\x1Atail");
  drive_.Write("A.SYS", "");
  drive_.Write("B.EXE", "");
  drive_.Write("C.IFS", "");
  RunResult result =
      Run("mark 3 2 off\nselect 3 3\nclick 5\npage System\ntext 3 40\nmain 990\n", {"--diff"});
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(Config(),
            "DEVICE=C:\\A.SYS\nBUFFERS=40\r\nIFS=C:\\C.IFS\r\nREM RUN=C:\\B.EXE\r\n\x1Atail");
  EXPECT_EQ(result.writes, "write\tC:\\CONFIG.SYS\n");
  EXPECT_NE(result.output.find("--- C:\\CONFIG.SYS\n+++ C:\\CONFIG.SYS\n@@ -1,5 +1,5 @@\n"
                               " DEVICE=C:\\A.SYS\n-BUFFERS=30\r\n-RUN=C:\\B.EXE\r\n+BUFFERS=40\r\n"
                               " IFS=C:\\C.IFS\r\n+REM RUN=C:\\B.EXE\r\n \x1Atail\n"),
            std::string::npos)
      << result.output;
}

TEST_F(StatementsPageTest, MoveSkipsTheLinesOfOtherPagesAndKeepsBytes) {
  drive_.Write("A.SYS", "");
  drive_.Write("B.SYS", "");
  const std::string original = "DEVICE=C:\\A.SYS\nBUFFERS=30\r\ndevice = C:\\B.SYS  \r\n";
  WriteConfig(original);
  RunResult result = Run("select 3 2\nclick 5\nmain 990\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(Config(), "device = C:\\B.SYS  \r\nBUFFERS=30\r\nDEVICE=C:\\A.SYS\n");
  // The top line goes no higher; moving it back down gives the file back.
  RunResult back = Run("select 3 0\ndump\nclick 6\nmain 990\n");
  EXPECT_NE(back.output.find("control\t5\tbutton\tdisabled\t-\t~Move up\n"), std::string::npos);
  EXPECT_EQ(Config(), original);
  // A last line without a line end moved up takes the line end of the line that becomes last.
  WriteConfig("DEVICE=C:\\A.SYS\r\nDEVICE=C:\\B.SYS");
  Run("select 3 1\nclick 5\nmain 990\n");
  EXPECT_EQ(Config(), "DEVICE=C:\\B.SYS\r\nDEVICE=C:\\A.SYS");
}

/// Another program writes CONFIG.SYS between the page's reading it and its Save: in place or by
/// a new file renamed over it, the lines no longer stand where the page read them.
TEST_F(StatementsPageTest, AFileAnotherProgramChangedSinceThePageReadItIsLeftAsItIs) {
  const std::string original = "DEVICE=C:\\A.SYS\r\nDEVICE=C:\\B.SYS\r\n";
  const std::string swapped = "DEVICE=C:\\B.SYS\r\nDEVICE=C:\\A.SYS\r\n";
  struct Case {
    const char* what;
    std::string outside;
    bool inPlace;
  } cases[] = {
      {"written into, the lines swapped", swapped, true},
      {"written into, a line added before them", "REM X\r\n" + original, true},
      {"replaced, the lines swapped", swapped, false},
  };
  drive_.Write("A.SYS", "");
  drive_.Write("B.SYS", "");
  ProgramWindows windows = testing::OnlyPage(ids::statements::kDialog);
  windows.commentsDialog = nullptr;
  windows.pages[testing::Row(ids::statements::kDialog)].proc =
      testing::SaveAfterOutsideChange<wpStatementsPage>;
  for (const Case& c : cases) {
    WriteConfig(original);
    testing::OutsideChange = [&] {
      if (c.inPlace) {
        const std::filesystem::path file = drive_.Write("CONFIG.SYS", c.outside);
        // As a write a moment later: the file's time tells that it changed.
        std::filesystem::last_write_time(
            file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
      } else {
        std::filesystem::rename(drive_.Write("CONFIG.NEW", c.outside),
                                drive_.path() / "CONFIG.SYS");
      }
    };
    RunResult result =
        testing::RunScript(drive_, "page Statements\nmark 3 1 off\nmain 990\n", {}, windows);
    testing::OutsideChange = nullptr;
    EXPECT_EQ(result.output,
              "box\tError\tThe lines of C:\\CONFIG.SYS changed since they were loaded. Nothing of "
              "this page was written.\tok\n")
        << c.what;
    EXPECT_EQ(Config(), c.outside) << c.what;
  }
}

TEST_F(StatementsPageTest, QuestionBeforeSavingALineMarkedMissing) {
  const std::string question =
      "box\tSave\tC:\\OS2\\BOOT\\XYZ.SYS does not exist on drive C:. The system may stop at "
      "start-up. Save anyway?\t";
  const std::string original = "REM DEVICE=C:\\OS2\\BOOT\\XYZ.SYS\r\nDEVICE=C:\\NONE.SYS\r\n";
  WriteConfig(original);
  // No is the default: nothing of the page is written, and the page keeps the switch.
  RunResult no = Run("mark 3 0 on\nmain 990\ndump\n");
  EXPECT_EQ(no.status, 0) << no.errors;
  EXPECT_NE(no.output.find(question + "no\n"), std::string::npos);
  EXPECT_NE(no.output.find(Item(3, 0, "on", "missing", "DEVICE=C:\\OS2\\BOOT\\XYZ.SYS")),
            std::string::npos);
  EXPECT_EQ(Config(), original);
  // The untouched line marked missing is never asked about.
  RunResult yes = Run("mark 3 0 on\nanswer yes\nmain 990\n");
  EXPECT_EQ(yes.output, question + "yes\n");
  EXPECT_EQ(Config(), "DEVICE=C:\\OS2\\BOOT\\XYZ.SYS\r\nDEVICE=C:\\NONE.SYS\r\n");
}

TEST_F(StatementsPageTest, UndoAndTheExitQuestion) {
  const std::string original = "DEVICE=C:\\NONE.SYS\r\nDEVICE=C:\\A.SYS\r\n";
  WriteConfig(original);
  drive_.Write("A.SYS", "");
  // A switch is a change that Exit asks about; Undo puts back what Load showed.
  EXPECT_EQ(Run("mark 3 1 off\nexit\n").output, kExitQuestion);
  EXPECT_EQ(Run("mark 3 1 off\nclick 980\nexit\nmain 990\n").output, "");
  EXPECT_EQ(Config(), original);
  // Global leaves the page alone; Page unchecks the line marked missing; Undo takes it back.
  EXPECT_NE(Run("main 997\ndump\n").output.find(Item(3, 0, "on", "missing", "DEVICE=C:\\NONE.SYS")),
            std::string::npos);
  RunResult optimized = Run("main 996\ndump\nclick 980\nexit\n");
  EXPECT_NE(optimized.output.find(Item(3, 0, "off", "missing", "REM DEVICE=C:\\NONE.SYS")),
            std::string::npos);
  EXPECT_EQ(optimized.output.find("box\tExit"), std::string::npos);
  Run("main 996\nmain 990\n");
  EXPECT_EQ(Config(), "REM DEVICE=C:\\NONE.SYS\r\nDEVICE=C:\\A.SYS\r\n");
}

// The page that a line of a statement is edited on, as the Statements page names it, is a tab of
// the notebook.
TEST(StatementTableTest, EveryStatementIsEditedOnAPageOfTheNotebook) {
  for (const StatementRow& row : StatementRows())
    EXPECT_TRUE(std::any_of(ProgramParts.pages.begin(), ProgramParts.pages.end(),
                            [&](const PageInfo& page) { return page.tabText == row.page; }))
        << KeyOf(row) << " on " << row.page;
}

}  // namespace
}  // namespace mw
