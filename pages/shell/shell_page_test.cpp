// The Shell page, driven through the script runner on a CONFIG.SYS in a temporary folder, with
// no other page in the notebook.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "pages/shell/ids.h"
#include "tests/page_testing.h"

namespace mw {
namespace {

using testing::RunResult;
using testing::RunScript;
using testing::StatusForBoxes;

/// The page as `dump` prints it.
std::string Dump(const std::string& workplaceShell, const std::string& comspec) {
  // Tests compare this text as a whole, so the two lines keep the order of the controls: the
  // desktop shell, which scripts reach as `text 3`, then the command interpreter, `text 4`.
  return testing::EntryLine(ids::shell::kWorkplaceShellField, workplaceShell) +
         testing::EntryLine(ids::shell::kComspecField, comspec);
}

// The line the runner prints for a question box, its parts set apart by tabs. `name` is the path
// as the script typed it and `answer` the word that the script queued.
std::string Question(const std::string& name, const std::string& answer) {
  return "box\tWARNING\tUnable to find " + name + "! Continue??\t" + answer + "\n";
}

// Both programs are among the files that SetUp makes, so a question in a case that starts from
// this text comes from a name its script typed.
const std::string kBefore =
    "SET RUNWORKPLACE=C:\\OS2\\PMSHELL.EXE\r\nSET COMSPEC=C:\\OS2\\CMD.EXE\r\n";

class ShellPageTest : public testing::PageTest {
 protected:
  // Empty files are enough, since the question turns on whether a file is there. Writing them also
  // makes the folder C:\OS2, which the folder case needs: it exists, yet the page asks about it.
  void SetUp() override {
    PageTest::SetUp();
    for (const char* program : {"OS2/PMSHELL.EXE", "OS2/CMD.EXE", "4OS2/4OS2.EXE", "BIN/SH.EXE"})
      drive_.Write(program, "");
  }

  // Works on the CONFIG.SYS that is on the drive at the call, so a test writes it first. `page
  // Shell` goes ahead of the script because the commands after it act on the page it turns to.
  RunResult Run(const std::string& script) {
    return RunScript(drive_, "page Shell\n" + script, {}, testing::OnlyPage(ids::shell::kDialog));
  }
};

TEST_F(ShellPageTest, LoadShowsBothNamesWhole) {
  // 3 + 150 + 12 = 165 characters, more than the 144 that typing allows: a loaded name must not be
  // cut.
  const std::string kLongName = "C:\\" + std::string(150, 'D') + "\\PMSHELL.EXE";
  struct Case {
    const char* what;
    std::optional<std::string> config;  // none: no CONFIG.SYS
    std::string dump;
  };
  const Case cases[] = {
      {"a set-up file", "REM shells\r\n" + kBefore,
       Dump("C:\\OS2\\PMSHELL.EXE", "C:\\OS2\\CMD.EXE")},
      {"lower case keys",
       "set runworkplace=c:\\os2\\pmshell.exe\r\nset comspec=c:\\os2\\cmd.exe\r\n",
       Dump("c:\\os2\\pmshell.exe", "c:\\os2\\cmd.exe")},
      {"an empty file", "", Dump("", "")},
      {"no file", std::nullopt, Dump("", "")},
      {"a name longer than a field takes", "SET RUNWORKPLACE=" + kLongName + "\r\n",
       Dump(kLongName, "")},
  };
  for (const Case& c : cases) {
    // Without this the case with no file would read the CONFIG.SYS that the case before it wrote.
    std::filesystem::remove(drive_.path() / "CONFIG.SYS");
    if (c.config) WriteConfig(*c.config);
    ExpectRun(c.what, Run("dump\n"), (c.config ? "" : testing::kOpenConfigSysCancelled) + c.dump);
  }
}

TEST_F(ShellPageTest, SaveAsksBeforeItWritesANameThatLeadsToNoFile) {
  struct Case {
    const char* what;
    std::string config;
    std::string script;
    std::string output;
    std::string after;
  };
  // The shell is handled before the interpreter, and a No ends the Save there. So a No about field
  // 3 leaves both statements alone, while a No about field 4 comes after C:\BIN\SH.EXE was written
  // and keeps just COMSPEC as it was.
  const Case cases[] = {
      {"nothing changed", kBefore, "", "", kBefore},
      {"nothing changed, in lower case",
       "set runworkplace=c:\\os2\\pmshell.exe\r\nset comspec=c:\\os2\\cmd.exe\r\n", "", "",
       "set runworkplace=c:\\os2\\pmshell.exe\r\nset comspec=c:\\os2\\cmd.exe\r\n"},
      {"two other programs that exist", kBefore,
       "text 3 C:\\BIN\\SH.EXE\ntext 4 C:\\4OS2\\4OS2.EXE\n", "",
       "SET RUNWORKPLACE=C:\\BIN\\SH.EXE\r\nSET COMSPEC=C:\\4OS2\\4OS2.EXE\r\n"},
      {"no statements: nothing is asked or written", "REM\r\n", "", "", "REM\r\n"},
      {"a name that leads to no file, left alone, is not asked about",
       "SET COMSPEC=C:\\OS2\\GONE.EXE\r\n", "", "", "SET COMSPEC=C:\\OS2\\GONE.EXE\r\n"},
      {"a missing program, yes", kBefore, "text 3 C:\\OS2\\NOSHELL.EXE\nanswer yes\n",
       Question("C:\\OS2\\NOSHELL.EXE", "yes"),
       "SET RUNWORKPLACE=C:\\OS2\\NOSHELL.EXE\r\nSET COMSPEC=C:\\OS2\\CMD.EXE\r\n"},
      {"a folder, yes", kBefore, "text 4 C:\\OS2\nanswer yes\n", Question("C:\\OS2", "yes"),
       "SET RUNWORKPLACE=C:\\OS2\\PMSHELL.EXE\r\nSET COMSPEC=C:\\OS2\r\n"},
      {"no to the first question writes neither name", kBefore,
       "text 3 C:\\OS2\\NOSHELL.EXE\ntext 4 C:\\4OS2\\4OS2.EXE\nanswer no\n",
       Question("C:\\OS2\\NOSHELL.EXE", "no"), kBefore},
      {"no to the second question keeps the first name written", kBefore,
       "text 3 C:\\BIN\\SH.EXE\ntext 4 C:\\OS2\\NOCMD.EXE\nanswer no\n",
       Question("C:\\OS2\\NOCMD.EXE", "no"),
       "SET RUNWORKPLACE=C:\\BIN\\SH.EXE\r\nSET COMSPEC=C:\\OS2\\CMD.EXE\r\n"},
      {"two questions take the queued answers in order: yes, then no", kBefore,
       "text 3 C:\\OS2\\NOSHELL.EXE\ntext 4 C:\\OS2\\NOCMD.EXE\nanswer yes\nanswer no\n",
       Question("C:\\OS2\\NOSHELL.EXE", "yes") + Question("C:\\OS2\\NOCMD.EXE", "no"),
       "SET RUNWORKPLACE=C:\\OS2\\NOSHELL.EXE\r\nSET COMSPEC=C:\\OS2\\CMD.EXE\r\n"},
      {"a missing COMSPEC statement is added at the end",
       "SET RUNWORKPLACE=C:\\OS2\\PMSHELL.EXE\r\nREM end\r\n", "text 4 C:\\OS2\\CMD.EXE\n", "",
       "SET RUNWORKPLACE=C:\\OS2\\PMSHELL.EXE\r\nREM end\r\nSET COMSPEC=C:\\OS2\\CMD.EXE\r\n"},
  };
  for (const Case& c : cases) {
    WriteConfig(c.config);
    // `main 990` runs Save. It follows the case's script, so the edits are made and the answers
    // queued before the first question comes up.
    ExpectRun(c.what, Run(c.script + "main 990\n"), c.output, c.after);
  }
}

TEST_F(ShellPageTest, NoOptimizeAction) {
  WriteConfig(kBefore);
  // A name is typed before the optimize command, 996, so that an action that reset the fields
  // would show in the dump.
  RunResult result = Run("text 3 C:\\BIN\\SH.EXE\nmain 996\ndump\n");
  EXPECT_EQ(result.output, Dump("C:\\BIN\\SH.EXE", "C:\\OS2\\CMD.EXE"));
}

TEST_F(ShellPageTest, TypingTakesANameAsLongAsTheLongestPath) {
  WriteConfig(kBefore);
  // 153 characters, of which the field keeps the first 144: the drive, the backslash and 141 of
  // the letters.
  const std::string kName = "C:\\" + std::string(150, 'D');
  RunResult result = Run("text 3 " + kName + "\ndump\n");
  EXPECT_EQ(result.output, Dump(kName.substr(0, 144), "C:\\OS2\\CMD.EXE"));
}

}  // namespace
}  // namespace mw
