// The FAT Cache page, driven through the script runner on a boot drive in a temporary folder: Load
// of DISKCACHE= values, Save in both Enabled states with its refusals, the Enabled switch, the
// optimize action on several machines, and Undo.
#include "pages/fat_cache/fat_cache_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/pageframework.h"
#include "framework/settings.h"
#include "os/system.h"
#include "pages/fat_cache/ids.h"
#include "tests/page_testing.h"
#include "tests/testing.h"

namespace mw {
namespace {

using testing::kReload;
using testing::kRestart;
using testing::RunResult;
using testing::StatusForBoxes;
using testing::TempFolder;

/// What the page shows.
struct View {
  // Also decides whether Dump expects the cache controls to be enabled.
  bool enabled;
  // The threshold is the word "default" when a loaded statement names none, but empty when there
  // is no statement at all.
  std::string size, threshold, autocheck;
  bool lazyWrite;
  // True only for a proposal that has not been undone; the other views rely on the default.
  bool undo = false;
};

/// The dump of the page; the cache controls are enabled exactly when Enabled is checked.
std::string Dump(const View& view) {
  using namespace ids::fat_cache;
  using testing::EntryLine;
  const bool on = view.enabled;
  // The lines have to come in the order in which the page's template lists its controls, since the
  // whole dump is compared as one string.
  return testing::CheckLine(kEnabledBox, view.enabled, "~Enabled") +
         EntryLine(kSizeField, view.size, on) + EntryLine(kThresholdField, view.threshold, on) +
         EntryLine(kAutocheckField, view.autocheck, on) +
         testing::CheckLine(kLazyWriteBox, view.lazyWrite, "~LazyWrite enabled", on) +
         testing::UndoLine(view.undo);
}

// The IFS= line has a cache option of its own, so the comparisons of the whole file also show that
// a Save of this page leaves that line alone.
const std::string kHead = "FILES=20\r\nIFS=C:\\OS2\\HPFS.IFS /CACHE:64\r\n";

/// A CONFIG.SYS with `lines` (each ended by CR LF) between kHead and the tail.
std::string ConfigWith(const std::vector<std::string>& lines) {
  return testing::ConfigBetween(kHead, lines);
}

class FatCachePageTest : public testing::PageAloneTest {
 protected:
  // The id picks the page to run; a test can still pass Run another dialog procedure, as the one
  // without a memory size does.
  FatCachePageTest() : PageAloneTest(ids::fat_cache::kDialog) {}
};

// Covers how Load splits the value. In 512,AC:CD,LW the LW stands at offset 10 with no comma
// behind it, so the threshold is "default", while the drives run from AC: to the end and show as
// CD,LW.
TEST_F(FatCachePageTest, LoadShowsTheItemsOfTheStatement) {
  // 58 characters, well over the 26 to which Save cuts typed drives; the commas inside show that
  // the drives do not end at a comma.
  const std::string longDrives = "CDEFGHIJKLMNOPQRSTUVWXYZ,CDEFGHIJKLMNOPQRSTUVWXYZ,CDEFGHIJ";
  struct Case {
    const char* name;
    std::string config;
    View view;
  };
  const Case cases[] = {
      {"every item", ConfigWith({"DISKCACHE=512,LW,32,AC:CD"}), {true, "512", "32", "CD", true}},
      {"small letters, shown in capitals but the size as written",
       ConfigWith({"diskcache=512k,lw,32,ac:cd"}),
       {true, "512k", "32", "CD", true}},
      {"threshold without LW", ConfigWith({"DISKCACHE=64,32"}), {true, "64", "32", "", false}},
      {"size alone", ConfigWith({"DISKCACHE=64"}), {true, "64", "default", "", false}},
      {"the item after LW is not a number",
       ConfigWith({"DISKCACHE=1024,LW,AC:C"}),
       {true, "1024", "default", "C", true}},
      {"threshold 0 is the default",
       ConfigWith({"DISKCACHE=1024,0,AC:C"}),
       {true, "1024", "default", "C", false}},
      {"a long threshold is shown whole",
       ConfigWith({"DISKCACHE=512,LW,12345"}),
       {true, "512", "12345", "", true}},
      {"the drives run to the end of the value",
       ConfigWith({"DISKCACHE=512,AC:CD,LW"}),
       {true, "512", "default", "CD,LW", true}},
      {"a value longer than typing allows, shown whole",
       ConfigWith({"DISKCACHE=1234567,LW,32,AC:" + longDrives}),
       {true, "1234567", "32", longDrives, true}},
      {"the first of two statements",
       ConfigWith({"DISKCACHE=128", "DISKCACHE=256,LW"}),
       {true, "128", "default", "", false}},
      {"a key without a value", ConfigWith({"DISKCACHE="}), {false, "", "", "", false}},
      {"a statement behind REM does not count",
       ConfigWith({"REM DISKCACHE=512"}),
       {false, "", "", "", false}},
      {"no statement", ConfigWith({}), {false, "", "", "", false}},
  };
  for (const Case& c : cases) {
    // Reloading shows the same again.
    ExpectRun(c.name, Run(c.config, "dump\n" + kReload), Dump(c.view) + kRestart + Dump(c.view));
  }
}

// Save compares what the page shows now with what it showed after Load, not whether a control was
// touched. A change that is taken back therefore counts as none, and the line keeps its letter
// case, its order and its long items.
TEST_F(FatCachePageTest, SaveWithoutChangesLeavesTheFileAsItIs) {
  struct Case {
    const char* name;
    std::string config;
    std::string script;  // before Save
  };
  // While Enabled is off the page counts as "off" whatever its fields hold. That is why 64, typed
  // into a cache that was off at Load and is off again at Save, writes nothing.
  const Case cases[] = {
      {"every item", ConfigWith({"DISKCACHE=512,LW,32,AC:CD"}), ""},
      {"small letters and items the page does not show",
       ConfigWith({"diskcache=512,lw,32,ac:cd,XYZ"}), ""},
      {"drives before LW", ConfigWith({"DISKCACHE=512,AC:CD,LW"}), ""},
      {"a long threshold and a long value",
       ConfigWith(
           {"DISKCACHE=1234567,LW,12345,AC:CDEFGHIJKLMNOPQRSTUVWXYZCDEFGHIJKLMNOPQRSTUVWXYZ"}),
       ""},
      {"two statements", ConfigWith({"DISKCACHE=128", "DISKCACHE=256,LW"}), ""},
      {"a key without a value", ConfigWith({"DISKCACHE="}), ""},
      {"no statement", ConfigWith({}), ""},
      {"changed and changed back", ConfigWith({"DISKCACHE=512,LW,32,AC:CD"}),
       "click 3\ntext 5 1024\nclick 3\ntext 5 512\n"},
      {"switched off and on again", ConfigWith({"DISKCACHE=512,AC:CD,LW"}), "click 4\nclick 4\n"},
      {"switched on and off again", ConfigWith({"DISKCACHE="}), "click 4\ntext 5 64\nclick 4\n"},
      {"optimized and undone",
       ConfigWith({"DISKCACHE=1234567,LW,12345,AC:CDEFGHIJKLMNOPQRSTUVWXYZ"}),
       "main 996\nclick 980\n"},
  };
  // The empty output also proves that no message box came up.
  for (const Case& c : cases) {
    ExpectRun(c.name, Run(c.config, c.script + "main 990\n"), "", c.config);
  }
}

// Once anything has changed, Save builds the whole value anew as size, LW, threshold, AC: and
// drives, so even items the user left alone may move or change their letter case.
TEST_F(FatCachePageTest, SaveWritesTheStatementFromTheFields) {
  const std::string every = ConfigWith({"DISKCACHE=512,LW,32,AC:CD"});
  struct Case {
    const char* name;
    std::string config;
    std::string script;  // before Save
    std::string saved;   // the CONFIG.SYS after Save
  };
  // In the case with drives before LW, the drives field holds CD,LW and the box is checked, so LW
  // is written twice. In the XYZ case the field shows CD,XYZ, and typing CD over it is what drops
  // the item. Typed texts are cut to 5, 5 and 26 characters: 1234567 becomes 12345, and the drives
  // keep C to Z plus CD.
  const Case cases[] = {
      {"a new size", every, "text 5 1024\n", ConfigWith({"DISKCACHE=1024,LW,32,AC:CD"})},
      {"small letters come back in capitals, the size and the key as written",
       ConfigWith({"diskcache=512k,lw,32,ac:cd"}), "click 3\nclick 3\ntext 6 64\n",
       ConfigWith({"diskcache=512k,LW,64,AC:CD"})},
      {"drives before LW", ConfigWith({"DISKCACHE=512,AC:CD,LW"}), "text 6 \n",
       ConfigWith({"DISKCACHE=512,LW,AC:CD,LW"})},
      {"items the page does not show are dropped", ConfigWith({"DISKCACHE=512,LW,32,AC:CD,XYZ"}),
       "text 7 CD\n", ConfigWith({"DISKCACHE=512,LW,32,AC:CD"})},
      {"only the first statement, which the page shows, gets the value",
       ConfigWith({"DISKCACHE=128", "DISKCACHE=256"}), "click 3\n",
       ConfigWith({"DISKCACHE=128,LW", "DISKCACHE=256"})},
      {"threshold default and no lazy writing", every, "text 6 default\nclick 3\n",
       ConfigWith({"DISKCACHE=512,AC:CD"})},
      {"threshold 0 and no drives", every, "text 6 0\ntext 7 \n", ConfigWith({"DISKCACHE=512,LW"})},
      {"a threshold typed with letters takes its digits", every, "text 6 x32y\n",
       ConfigWith({"DISKCACHE=512,LW,32,AC:CD"})},
      {"a threshold typed with a minus sign takes its digits", every, "text 6 -1\n",
       ConfigWith({"DISKCACHE=512,LW,1,AC:CD"})},
      {"typed texts are cut", every,
       "text 5 1234567\ntext 6 1234567\ntext 7 CDEFGHIJKLMNOPQRSTUVWXYZCDEFGH\n",
       ConfigWith({"DISKCACHE=12345,LW,12345,AC:CDEFGHIJKLMNOPQRSTUVWXYZCD"})},
      {"values read from the file stay whole",
       ConfigWith({"DISKCACHE=1234567,LW,12345,AC:CDEFGHIJKLMNOPQRSTUVWXYZCDEFGH"}), "click 3\n",
       ConfigWith({"DISKCACHE=1234567,12345,AC:CDEFGHIJKLMNOPQRSTUVWXYZCDEFGH"})},
      {"a cache switched on is added at the end", ConfigWith({}), "click 4\ntext 5 256\n",
       kHead + testing::kConfigTail + "DISKCACHE=256\r\n"},
      {"a key without a value gets one", ConfigWith({"DISKCACHE="}),
       "click 4\ntext 5 256\nclick 3\ntext 7 C\n", ConfigWith({"DISKCACHE=256,LW,AC:C"})},
  };
  for (const Case& c : cases) {
    ExpectRun(c.name, Run(c.config, c.script + "main 990\n"), "", c.saved);
  }
}

// A blank size has its own check in Save, made before the check of the fields' grammar, and a
// refusal leaves both the file and the typed fields as they are.
TEST_F(FatCachePageTest, SaveRefusesAnEmptySize) {
  const std::string config = ConfigWith({"DISKCACHE=512,LW,32,AC:CD"});
  RunResult result = Run(config, "text 5 \nmain 990\ndump\n");
  EXPECT_EQ(result.output, "box\tError\tFAT Cache Size field cannot be blank.\tok\n" +
                               Dump({true, "", "32", "CD", true}));
  EXPECT_EQ(Config(), config);
  // An empty size read from the file is the user's own while nobody changes the statement.
  const std::string emptySize = ConfigWith({"DISKCACHE=,LW,32"});
  // The value ,LW,32 is not empty, so the page loads as enabled with a blank size. Nothing was
  // edited, so Save returns before it looks at the size.
  result = Run(emptySize, "main 990\n");
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(Config(), emptySize);
  // Switching LazyWrite edits the statement as a whole, so the blank size is now refused although
  // nobody touched that field.
  result = Run(emptySize, "click 3\nmain 990\n");
  EXPECT_EQ(result.output, "box\tError\tFAT Cache Size field cannot be blank.\tok\n");
  EXPECT_EQ(Config(), emptySize);
}

TEST_F(FatCachePageTest, EachFieldTakesOnlyItsGrammar) {
  // What the fields take as typed, and what the Save does with it: written, or refused with the
  // statement left as it stands. A value in a form the grammar does not know stays as the file
  // holds it while the user leaves it alone.
  const std::string every = ConfigWith({"DISKCACHE=512,LW,32,AC:CD"});
  struct Case {
    std::string config;
    std::string script;
    std::string refusal;  // empty: written
    std::string saved;
  };
  // The field drops characters outside its grammar before Save sees them: abc leaves the size
  // blank and gets the message for a blank field, whereas 0 stays and fails the range. Drives
  // typed as 9 end up empty, which leaves out the AC: item instead of being refused.
  const Case cases[] = {
      {every, "text 5 abc\n", "FAT Cache Size field cannot be blank.", every},
      {every, "text 5 0\n", "DISKCACHE size value must be a number of at least 1.", every},
      {every, "text 5 1\n", "", ConfigWith({"DISKCACHE=1,LW,32,AC:CD"})},
      {every, "text 7 Z9\n", "", ConfigWith({"DISKCACHE=512,LW,32,AC:Z"})},
      {every, "text 7 9\n", "", ConfigWith({"DISKCACHE=512,LW,32"})},
      {ConfigWith({"DISKCACHE=512,LW,32,AC:C:"}), "text 5 256\n", "",
       ConfigWith({"DISKCACHE=256,LW,32,AC:C:"})},
  };
  // The script doubles as the name of the case in a failure report.
  for (const Case& c : cases) {
    ExpectRun(c.script, Run(c.config, c.script + "main 990\n"),
              c.refusal.empty() ? "" : "box\tError\t" + c.refusal + "\tok\n", c.saved);
  }
}

// Removing differs from writing: it takes out both DISKCACHE= lines, where writing a value changes
// the first alone.
TEST_F(FatCachePageTest, SwitchedOffTheStatementIsRemoved) {
  // The second Save, after the reload, finds the page off as it was loaded and must change nothing
  // more.
  RunResult result = Run(ConfigWith({"DISKCACHE=512,LW,32,AC:CD", "DISKCACHE=64"}),
                         "click 4\ndump\nmain 990\n" + kReload + "main 990\n");
  // Switching off only disables the fields, so they still show their texts before Save; the reload
  // finds no statement and shows them empty.
  EXPECT_EQ(result.output,
            Dump({false, "512", "32", "CD", true}) + kRestart + Dump({false, "", "", "", false}));
  EXPECT_EQ(Config(), ConfigWith({}));
}

TEST_F(FatCachePageTest, TheEnabledSwitchEnablesTheCacheControls) {
  // The texts entered while the cache was on have to survive switching it off and on again,
  // because the last Save writes them.
  RunResult result = Run(ConfigWith({}),
                         "click 4\ndump\ntext 5 256\nclick 3\nclick 4\ndump\n"
                         "click 4\nmain 990\n" +
                             kReload);
  // The threshold is empty until the reload, as the page had no statement to show; the saved one
  // without a threshold then loads as "default".
  EXPECT_EQ(result.output, Dump({true, "", "", "", false}) + Dump({false, "256", "", "", true}) +
                               kRestart + Dump({true, "256", "default", "", true}));
  EXPECT_EQ(Config(), ConfigWith({}) + "DISKCACHE=256,LW\r\n");
}

// The expected sizes are the memory in KB divided by 20 and rounded down: 16 MB is 16384 KB and
// gives 819, 8 MB gives 409, and 20479 bytes are 19 whole KB and give 0.
TEST_F(FatCachePageTest, OptimizeProposesFromMemoryAndDrivesAndUndoTakesItBack) {
  // One folder serves as every extra drive; C is there without being passed.
  TempFolder other;
  const std::string d = "D=" + other.path().string();
  const std::string config = ConfigWith({"DISKCACHE=512,AC:CD,LW"});
  const View loaded = {true, "512", "default", "CD,LW", true};
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    View proposed;
  };
  // Each proposal also replaces the loaded drives CD,LW with the letters found on the machine and
  // sets the threshold to 32.
  const Case cases[] = {
      {"16 MB, drives C and D",
       {"--memory", "16M", "--drive", d},
       {true, "819", "32", "CD", true, true}},
      {"8 MB, drive C alone", {"--memory", "8M"}, {true, "409", "32", "C", true, true}},
      {"drives A and B never count, Z does",
       {"--memory", "65535K", "--drive", "A=" + other.path().string(), "--drive",
        "B=" + other.path().string(), "--drive", "Z=" + other.path().string()},
       {true, "3276", "32", "CZ", true, true}},
      {"a machine with less than 20 KB", {"--memory", "20479"}, {true, "0", "32", "C", true, true}},
  };
  for (const Case& c : cases) {
    ExpectRun(c.name, Run(config, "main 996\ndump\nclick 980\ndump\n", c.extra),
              Dump(c.proposed) + Dump(loaded));
  }
  // A proposal is written by the next Save; Restart then discards what Undo would bring back.
  RunResult result = Run(config, "text 7 C\nclick 3\nmain 996\nmain 990\n" + kReload,
                         {"--memory", "16M", "--drive", d});
  // The proposal overrides the user's edits: the typed C becomes CD and LazyWrite is checked
  // again. Undo is no longer offered after the restart.
  EXPECT_EQ(result.output, kRestart + Dump({true, "819", "32", "CD", true}));
  EXPECT_EQ(Config(), ConfigWith({"DISKCACHE=819,LW,32,AC:CD"}));
  // A proposed size longer than typing allows is written whole; typed over, it is cut.
  Run(config, "main 996\nmain 990\n", {"--memory", "4294967295"});
  // 4294967295 bytes are 4194303 whole KB, and a twentieth of that is 209715, one digit more than
  // the 5 that a typed size keeps.
  EXPECT_EQ(Config(), ConfigWith({"DISKCACHE=209715,LW,32,AC:C"}));
  Run(config, "main 996\ntext 5 1234567\nmain 990\n", {"--memory", "4294967295"});
  EXPECT_EQ(Config(), ConfigWith({"DISKCACHE=12345,LW,32,AC:C"}));
}

TEST_F(FatCachePageTest, OptimizeDoesNothingWhileTheCacheIsOff) {
  RunResult result = Run(ConfigWith({"DISKCACHE=512,LW,32,AC:CD"}), "click 4\nmain 996\ndump\n");
  // The texts stay as loaded, no message box appears, and Undo has nothing to take back.
  EXPECT_EQ(result.output, Dump({false, "512", "32", "CD", true}));
}

/// The page on a machine whose memory size the platform cannot tell.
MRESULT PageWithoutMemorySize(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  // Cleared ahead of every message, so the size is already missing when the optimize command
  // reaches the page.
  HostSystem().totalMemory.reset();
  return wpFATSettingsPage(window, message, mp1, mp2);
}

TEST_F(FatCachePageTest, OptimizeWithoutMemorySizeProposesNothing) {
  RunResult result =
      Run(ConfigWith({"DISKCACHE=512,LW,32,AC:CD"}), "main 996\ndump\n", {}, PageWithoutMemorySize);
  // The error box comes first, then a dump equal to the loaded page with Undo still off: a failed
  // query must not leave half a proposal behind.
  EXPECT_EQ(result.output, "box\tError\tDosQuerySysInfo failure, rc == 87\tok\n" +
                               Dump({true, "512", "32", "CD", true}));
}

}  // namespace
}  // namespace mw
