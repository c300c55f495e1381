// The Tasking page, driven through the script runner on a CONFIG.SYS in a temporary folder, with
// no other page in the notebook.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "pages/tasking/ids.h"
#include "pages/user/ids.h"
#include "tests/page_testing.h"

namespace mw {
namespace {

using testing::RunResult;
using testing::RunScript;
using testing::StatusForBoxes;

/// The page as `dump` prints it.
std::string Dump(const std::string& maxWait, const std::string& timeslice,
                 const std::string& threads, bool absolute, bool undoEnabled = false) {
  using namespace ids::tasking;
  using testing::CheckLine;
  using testing::EntryLine;
  // Listed in the order `dump` prints the controls, since whole outputs are compared. Both radio
  // buttons come from the one flag, so a page with both or neither selected matches no expected
  // dump.
  return EntryLine(kMaxWaitField, maxWait) + EntryLine(kTimesliceField, timeslice) +
         EntryLine(kThreadsField, threads) +
         CheckLine(kDynamicButton, !absolute, "D~ynamic", true, "radio") +
         CheckLine(kAbsoluteButton, absolute, "A~bsolute", true, "radio") +
         testing::UndoLine(undoEnabled);
}

class TaskingPageTest : public testing::PageTest {
 protected:
  RunResult Run(const std::string& script) {
    // Each run loads the page anew from the CONFIG.SYS in the folder. In the scripts 3, 7 and 5
    // are the MAXWAIT, TIMESLICE and THREADS fields, 4 and 6 are Dynamic and Absolute, `main 990`
    // is Save, `main 996` the optimize action and `click 980` Undo.
    return RunScript(drive_, "page Task Settings\n" + script, {},
                     testing::OnlyPage(ids::tasking::kDialog));
  }
};

// 80 characters: 6 of numbers, 60 blanks and 14 of text, so a value cut at its first blank would
// not match.
const std::string kLongTimeslice = "32,256" + std::string(60, ' ') + "REM kept whole";

TEST_F(TaskingPageTest, LoadShowsTheStatementsOrTheSystemDefaults) {
  struct Case {
    const char* what;
    std::optional<std::string> config;  // none: no CONFIG.SYS
    std::string dump;
  };
  // A missing file, a missing statement and a bare key show the same defaults. Load compares the
  // entire upper-cased priority with ABSOLUTE, so `absolute` selects Absolute while `ABSOLUTE
  // FIXED` falls to Dynamic.
  const Case cases[] = {
      {"a set-up file",
       "REM tasking\r\nmaxwait=2\r\nTIMESLICE=32,256\r\nTHREADS=512\r\npriority=absolute\r\n",
       Dump("2", "32,256", "512", true)},
      {"an empty file", "", Dump("3", "default", "64", false)},
      {"no file", std::nullopt, Dump("3", "default", "64", false)},
      {"keys without values", "MAXWAIT=\r\nTIMESLICE=\r\nTHREADS=\r\nPRIORITY=\r\n",
       Dump("3", "default", "64", false)},
      {"the first of two lines counts", "THREADS=128\r\nTHREADS=1024\r\n",
       Dump("3", "default", "128", false)},
      {"absolute followed by more words", "PRIORITY=ABSOLUTE FIXED\r\n",
       Dump("3", "default", "64", false)},
      {"dynamic", "PRIORITY=DYNAMIC\r\n", Dump("3", "default", "64", false)},
      {"a long value is shown whole", "TIMESLICE=" + kLongTimeslice + "\r\n",
       Dump("3", kLongTimeslice, "64", false)},
  };
  for (const Case& c : cases) {
    // Without this the case with no file would load the CONFIG.SYS of the case before it. Removing
    // a file that is not there is no error.
    std::filesystem::remove(drive_.path() / "CONFIG.SYS");
    if (c.config) WriteConfig(*c.config);
    ExpectRun(c.what, Run("dump\n"), (c.config ? "" : testing::kOpenConfigSysCancelled) + c.dump);
  }
}

TEST_F(TaskingPageTest, SaveOfAnEmptyFileAddsOnlyWhatTheUserTyped) {
  WriteConfig("");
  // The fields show 3, default and 64 here, yet Save writes none of them, because they are still
  // as loaded.
  EXPECT_EQ(Run("main 990\n").output, "");
  EXPECT_EQ(Config(), "");
  EXPECT_EQ(Run("text 5 128\nmain 990\n").output, "");
  EXPECT_EQ(Config(), "THREADS=128\r\n");
}

TEST_F(TaskingPageTest, SaveWritesTheStatementsTheUserChanged) {
  const std::string kBefore =
      "MAXWAIT=3\r\nTIMESLICE=32,256\r\nTHREADS=256\r\nPRIORITY=DYNAMIC\r\n";
  struct Case {
    const char* what;
    std::string config;
    std::string script;
    std::string after;
  };
  // An untouched PRIORITY=DYNAMIC stays, though choosing Dynamic removes the statement. In the
  // last case MAXWAIT goes from 3 to 5 in the first Save and back to 3 in the second, which must
  // not be skipped for equalling the value first loaded. The second Save also writes
  // PRIORITY=ABSOLUTE, and the one the loop appends removes it after Dynamic is selected.
  const Case cases[] = {
      {"nothing changed", kBefore, "", kBefore},
      {"nothing changed, in lower case and with bare keys",
       "maxwait=\r\ntimeslice=\r\nthreads=128\r\npriority=absolute\r\nTHREADS=1024\r\n", "",
       "maxwait=\r\ntimeslice=\r\nthreads=128\r\npriority=absolute\r\nTHREADS=1024\r\n"},
      {"max. wait and threads", kBefore, "text 3 5\ntext 5 512\n",
       "MAXWAIT=5\r\nTIMESLICE=32,256\r\nTHREADS=512\r\nPRIORITY=DYNAMIC\r\n"},
      {"a new time slice", kBefore, "text 7 64,128\n",
       "MAXWAIT=3\r\nTIMESLICE=64,128\r\nTHREADS=256\r\nPRIORITY=DYNAMIC\r\n"},
      {"an empty time slice", kBefore, "text 7 \n",
       "MAXWAIT=3\r\nTHREADS=256\r\nPRIORITY=DYNAMIC\r\n"},
      {"time slice DEFAULT", kBefore, "text 7 DEFAULT\n",
       "MAXWAIT=3\r\nTHREADS=256\r\nPRIORITY=DYNAMIC\r\n"},
      {"absolute", kBefore, "click 6\n",
       "MAXWAIT=3\r\nTIMESLICE=32,256\r\nTHREADS=256\r\nPRIORITY=ABSOLUTE\r\n"},
      {"dynamic removes the statement", "PRIORITY=absolute\r\nMAXWAIT=3\r\nTHREADS=64\r\n",
       "click 4\n", "MAXWAIT=3\r\nTHREADS=64\r\n"},
      {"a time slice typed when there was none", "MAXWAIT=3\r\nTHREADS=64\r\n", "text 7 32,248\n",
       "MAXWAIT=3\r\nTHREADS=64\r\nTIMESLICE=32,248\r\n"},
      {"a second Save writes a value typed back", kBefore,
       "text 3 5\nmain 990\ntext 3 3\nclick 6\nmain 990\nclick 4\n",
       "MAXWAIT=3\r\nTIMESLICE=32,256\r\nTHREADS=256\r\n"},
  };
  for (const Case& c : cases) {
    WriteConfig(c.config);
    ExpectRun(c.what, Run(c.script + "main 990\n"), "", c.after);
  }
}

TEST_F(TaskingPageTest, EachValueTakesOnlyItsGrammarAndRange) {
  // What each field takes as typed, and what the Save does with it: written, or refused with the
  // page writing nothing; the first refusal in the order of the page's fields is the one shown.
  const std::string kBefore =
      "MAXWAIT=3\r\nTIMESLICE=32,256\r\nTHREADS=256\r\nPRIORITY=DYNAMIC\r\n";
  const std::string maxWait = "MAXWAIT value must be between 1 and 255.";
  const std::string threads = "THREADS value must be between 64 and 4095.";
  const std::string timeslice = "TIMESLICE value must be between 32 and 65535.";
  struct Case {
    std::string script;
    std::string refusal;  // empty: written
    std::string after;
  };
  // Both sides of each limit are tried: 1 and 255 pass for MAXWAIT while 0 and 256 are refused. An
  // empty MAXWAIT or THREADS is refused, but an empty TIMESLICE means the default. In the last two
  // cases THREADS is typed first and still is not the one reported, since the checks follow
  // kFields: MAXWAIT, TIMESLICE, THREADS.
  const Case cases[] = {
      {"text 3 1\ntext 5 64\n", "",
       "MAXWAIT=1\r\nTIMESLICE=32,256\r\nTHREADS=64\r\nPRIORITY=DYNAMIC\r\n"},
      {"text 3 255\ntext 5 4095\n", "",
       "MAXWAIT=255\r\nTIMESLICE=32,256\r\nTHREADS=4095\r\nPRIORITY=DYNAMIC\r\n"},
      {"text 3 0\n", maxWait, kBefore},
      {"text 3 256\n", maxWait, kBefore},
      {"text 3 \n", maxWait, kBefore},
      {"text 3 abc\n", maxWait, kBefore},
      {"text 5 63\n", threads, kBefore},
      {"text 5 4096\n", threads, kBefore},
      {"text 5 0\n", threads, kBefore},
      {"text 5 99999\n", threads, kBefore},
      {"text 5 \n", threads, kBefore},
      {"text 7 32\n", "", "MAXWAIT=3\r\nTIMESLICE=32\r\nTHREADS=256\r\nPRIORITY=DYNAMIC\r\n"},
      {"text 7 32,65535\n", "",
       "MAXWAIT=3\r\nTIMESLICE=32,65535\r\nTHREADS=256\r\nPRIORITY=DYNAMIC\r\n"},
      {"text 7 31\n", timeslice, kBefore},
      {"text 7 32,65536\n", timeslice, kBefore},
      {"text 7 x,y\n", timeslice, kBefore},
      {"text 7 64,32\n", "TIMESLICE maximum must not be less than its minimum.", kBefore},
      // Full-width digits are no digits: nothing is typed, which leaves the default time slice.
      {"text 7 \xEF\xBC\x96\xEF\xBC\x94\n", "", "MAXWAIT=3\r\nTHREADS=256\r\nPRIORITY=DYNAMIC\r\n"},
      {"text 5 0\ntext 3 0\n", maxWait, kBefore},
      {"text 5 0\ntext 7 31\n", timeslice, kBefore},
  };
  for (const Case& c : cases) {
    WriteConfig(kBefore);
    ExpectRun(c.script, Run(c.script + "main 990\n"),
              c.refusal.empty() ? "" : "box\tError\t" + c.refusal + "\tok\n", c.after);
  }
}

TEST_F(TaskingPageTest, AValueInAFormTheGrammarDoesNotKnowIsLeftAsItIs) {
  WriteConfig("MAXWAIT=3s\r\nTHREADS=lots\r\n");
  // Only MAXWAIT is changed, so only it is checked and written; THREADS=lots would be refused if
  // Save checked untouched fields too.
  RunResult result = Run("text 3 5\nmain 990\n");
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(Config(), "MAXWAIT=5\r\nTHREADS=lots\r\n");
}

TEST_F(TaskingPageTest, AFailedRewriteOfAMissingConfigSysLeavesItMissing) {
  // A folder in the place of the temporary file stops every rewrite.
  std::filesystem::create_directory(drive_.path() / "~CONFIG.TMP");
  // The first box comes from loading without a CONFIG.SYS, the second from the Save that cannot
  // write.
  EXPECT_EQ(Run("text 3 5\nmain 990\n").output,
            testing::kOpenConfigSysCancelled + "box\tError\tError\tok\n");
  EXPECT_FALSE(drive_.Exists("CONFIG.SYS"));
}

TEST_F(TaskingPageTest, OptimizeProposesTheRecommendedValuesAndUndoPutsBackWhatItReplaced) {
  // Each value differs from the one proposed, such as 10 against 3 or 1024 against 256, so Undo
  // has to bring back all four.
  const std::string kBefore =
      "MAXWAIT=10\r\nTIMESLICE=" + kLongTimeslice + "\r\nTHREADS=1024\r\nPRIORITY=ABSOLUTE\r\n";
  WriteConfig(kBefore);
  RunResult result = Run("main 996\ndump\nclick 980\ndump\nmain 990\n");
  EXPECT_EQ(result.output,
            Dump("3", "default", "256", false, true) + Dump("10", kLongTimeslice, "1024", true));
  // After Undo the page again shows what was loaded, so Save finds nothing changed and leaves the
  // file alone.
  EXPECT_EQ(Config(), kBefore);

  // Undo stays at hand after a Save of the proposal.
  result = Run("main 996\nmain 990\ndump\n");
  EXPECT_EQ(result.output, Dump("3", "default", "256", false, true));
  EXPECT_EQ(Config(), "MAXWAIT=3\r\nTHREADS=256\r\n");
}

TEST_F(TaskingPageTest, TheRefreshAfterSaveReloadsThePageAndKeepsUndo) {
  // The User Settings page joins the notebook with its real procedure because the refresh goes
  // through it.
  ProgramWindows windows = testing::OnlyPage(ids::tasking::kDialog);
  windows.pages[testing::Row(ids::user_page::kDialog)].proc =
      ProgramParts.pages[testing::Row(ids::user_page::kDialog)].proc;
  drive_.Write("AUTOEXEC.BAT", "");
  WriteConfig("MAXWAIT=3\r\nTIMESLICE=32,256\r\nTHREADS=256\r\n");
  // Optimize keeps 32,256 in its snapshot and the first Save removes the statement. The dump shows
  // `default` where `DEFAULT` was typed, the sign that the page was reloaded. Undo then brings
  // 32,256 back, and the second Save adds TIMESLICE at the end, since its old line is gone.
  RunResult result = RunScript(
      drive_, "page Task Settings\nmain 996\ntext 7 DEFAULT\nmain 990\ndump\nclick 980\nmain 990\n",
      {}, windows);
  EXPECT_EQ(result.output, Dump("3", "default", "256", false, true));
  EXPECT_EQ(Config(), "MAXWAIT=3\r\nTHREADS=256\r\nTIMESLICE=32,256\r\n");
}

}  // namespace
}  // namespace mw
