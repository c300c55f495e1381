// The HPFS Cache page, driven through the script runner on a boot drive in a temporary folder:
// Load of the IFS= and RUN= statements, Save in both Enabled states with its refusals, the
// Enabled switch, the optimize action on several machines, and Undo.
#include "pages/hpfs_cache/hpfs_cache_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/pageframework.h"
#include "framework/settings.h"
#include "os/filesystem.h"
#include "os/system.h"
#include "pages/hpfs_cache/ids.h"
#include "tests/failing_files.h"
#include "tests/page_testing.h"
#include "tests/testing.h"

namespace mw {
namespace {

using testing::kReload;
using testing::kRestart;
using testing::RunResult;
using testing::StatusForBoxes;
using testing::TempFolder;

/// Which of the nine cache controls are enabled.
enum class Usable {
  // The state Load gives a page whose file has an HPFS statement, and the one that switching
  // Enabled on by hand gives.
  kAll,
  // The file name, size, record size and drives of the HPFS statement and the lazy write box are
  // disabled here, while the cache program and its three timings stay enabled.
  kCacheProgramOnly,  ///< as Load leaves the page without an HPFS statement
  // Reached by clicking Enabled off. The texts stay in their fields, so a dump in this state can
  // still show the values that Load read.
  kNone,
};

/// What the page shows.
struct View {
  bool enabled;
  // Kept as text because the page shows values that are not valid numbers: empty ones, letters,
  // and digits longer than typing allows.
  std::string ifsFile, cacheProgram, size, recordSize, autocheck, maxAge, diskIdle, bufferIdle;
  bool lazyWrite;
  // These last two members have defaults so that a case that lists only the ten values means a
  // page switched on with nothing to undo.
  Usable usable = Usable::kAll;
  bool undo = false;
};

// Builds the text that the script's dump command is expected to print for a view. The comparison
// is exact, so the order of the lines and the enabled flag of each control count as much as the
// values. One wrong control fails the whole test.
std::string Dump(const View& view) {
  using namespace ids::hpfs_cache;
  using testing::EntryLine;
  // The two flags split the nine controls unevenly. In kCacheProgramOnly, `run` is true and `ifs`
  // is false; in kNone both are false.
  const bool ifs = view.usable == Usable::kAll;
  const bool run = view.usable != Usable::kNone;
  // The lazy write box takes `ifs` although its option belongs to the cache statement: without an
  // HPFS statement it is disabled while the timings are not. The Enabled box itself takes no flag.
  return testing::CheckLine(kEnabledBox, view.enabled, "~Enabled") +
         EntryLine(kIfsFileField, view.ifsFile, ifs) +
         EntryLine(kCacheProgramField, view.cacheProgram, run) +
         EntryLine(kCacheSizeField, view.size, ifs) +
         EntryLine(kRecordSizeField, view.recordSize, ifs) +
         EntryLine(kAutocheckField, view.autocheck, ifs) +
         EntryLine(kMaxAgeField, view.maxAge, run) + EntryLine(kDiskIdleField, view.diskIdle, run) +
         EntryLine(kBufferIdleField, view.bufferIdle, run) +
         testing::CheckLine(kLazyWriteBox, view.lazyWrite, "~LazyWrite", ifs) +
         testing::UndoLine(view.undo);
}

/// The page as Load leaves it without an HPFS statement.
const View kNoHpfs = {false, "", "", "", "", "", "", "", "", false, Usable::kCacheProgramOnly};

// Has all three options the page shows for this statement, so a rewrite replaces values in place
// and adds none.
const std::string kIfs = "IFS=C:\\OS2\\HPFS.IFS /CACHE:512 /CRECL:4 /AUTOCHECK:CD";
// Leaves out /DISKIDLE and /BUFFERIDLE on purpose of the expectations below: Load shows 1000 and
// 500 for them, and a rewrite of this statement appends both, which makes it visible whether Save
// rewrote the line.
const std::string kRun = "RUN=C:\\OS2\\CACHE.EXE /LAZY:ON /MAXAGE:5000";
// A line that the page does not own. It also shows where a new IFS= statement goes: in front of
// this line, at the very start of the file.
const std::string kHead = "FILES=20\r\n";

/// A CONFIG.SYS with `lines` (each ended by CR LF) between kHead and the tail.
std::string ConfigWith(const std::vector<std::string>& lines) {
  return testing::ConfigBetween(kHead, lines);
}

// Adds no state of its own; the boot drive `drive_` comes from the base. Several runs within one
// test share that drive, so each call of Run is given the CONFIG.SYS it starts from.
class HpfsCachePageTest : public testing::PageAloneTest {
 protected:
  HpfsCachePageTest() : PageAloneTest(ids::hpfs_cache::kDialog) {}
};

// Covers how each option is found and which default replaces a missing one. Each case dumps the
// page, reloads it and dumps again, so loading must also give the same result twice.
TEST_F(HpfsCachePageTest, LoadShowsTheOptionsOfBothStatements) {
  // The 24 drive letters C to Z written twice, 48 characters. Typing into the drives field stops
  // at 24, so a field that shows all 48 proves that Load does not apply the typing limit.
  const std::string letters = "CDEFGHIJKLMNOPQRSTUVWXYZCDEFGHIJKLMNOPQRSTUVWXYZ";
  struct Case {
    const char* name;
    std::string config;
    View view;
  };
  // The buffer idle default depends on the cache statement: 1000 when there is none, 500 when
  // there is one without /BUFFERIDLE. An option that is present but empty gets no default, so
  // /BUFFERIDLE: shows an empty field. In /MAXAGE:5,000 the comma ends the value and 5 remains.
  // When several IFS= or RUN= lines exist, the program's file name decides which one is read.
  const Case cases[] = {
      {"no cache statement: its defaults",
       ConfigWith({kIfs}),
       {true, "C:\\OS2\\HPFS.IFS", "\\OS2\\CACHE.EXE", "512", "4", "CD", "5000", "1000", "1000",
        true}},
      {"small letters are shown in capitals",
       ConfigWith({"ifs=c:\\os2\\hpfs.ifs /cache:64", "run=c:\\os2\\cache.exe /maxage:100"}),
       {true, "C:\\OS2\\HPFS.IFS", "C:\\OS2\\CACHE.EXE", "64", "", "", "100", "1000", "500", true}},
      {"the driver file alone",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS", kRun}),
       {true, "C:\\OS2\\HPFS.IFS", "C:\\OS2\\CACHE.EXE", "", "", "", "5000", "1000", "500", true}},
      {"an option with nothing after its colon, options in any order",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /AUTOCHECK:D /CACHE: /CRECL:16"}),
       {true, "C:\\OS2\\HPFS.IFS", "\\OS2\\CACHE.EXE", "", "16", "D", "5000", "1000", "1000",
        true}},
      {"the HPFS statement after another file system's, the cache statement after another RUN",
       ConfigWith({"IFS=C:\\OS2\\CDFS.IFS /Q", "IFS=D:\\HPFS.IFS /CACHE:128",
                   "RUN=C:\\TOOLS\\DAEMON.EXE", "RUN=D:\\CACHE.EXE /DISKIDLE:900"}),
       {true, "D:\\HPFS.IFS", "D:\\CACHE.EXE", "128", "", "", "5000", "900", "500", true}},
      {"lazy writing off",
       ConfigWith({kIfs, "RUN=C:\\OS2\\CACHE.EXE /LAZY:OFF /MAXAGE:8000"}),
       {true, "C:\\OS2\\HPFS.IFS", "C:\\OS2\\CACHE.EXE", "512", "4", "CD", "8000", "1000", "500",
        false}},
      {"a timing value ends at the first character that is not a letter or digit",
       ConfigWith({kIfs, "RUN=C:\\OS2\\CACHE.EXE /MAXAGE:5,000 /BUFFERIDLE:/DISKIDLE:900"}),
       {true, "C:\\OS2\\HPFS.IFS", "C:\\OS2\\CACHE.EXE", "512", "4", "CD", "5", "900", "", true}},
      {"a cache program without options",
       ConfigWith({kIfs, "RUN=C:\\OS2\\CACHE.EXE"}),
       {true, "C:\\OS2\\HPFS.IFS", "C:\\OS2\\CACHE.EXE", "512", "4", "CD", "5000", "1000", "500",
        true}},
      {"values longer than typing allows are shown whole",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:1234567 /CRECL:123456 /AUTOCHECK:" + letters,
                   "RUN=C:\\OS2\\CACHE.EXE /MAXAGE:" + letters + " /DISKIDLE:" + letters}),
       {true, "C:\\OS2\\HPFS.IFS", "C:\\OS2\\CACHE.EXE", "1234567", "123456", letters, letters,
        letters, "500", true}},
      {"no HPFS statement: the cache statement is not read", ConfigWith({kRun}), kNoHpfs},
      {"an IFS statement of another file system", ConfigWith({"IFS=C:\\OS2\\CDFS.IFS"}), kNoHpfs},
  };
  for (const Case& c : cases) {
    // Reloading shows the same again.
    ExpectRun(c.name, Run(c.config, "dump\n" + kReload), Dump(c.view) + kRestart + Dump(c.view));
  }
}

TEST_F(HpfsCachePageTest, AConfigSysThatCannotBeReadShowsNoHpfsStatement) {
  // A folder under the name of the file makes the read fail without any simulated file system.
  std::filesystem::create_directory(drive_.path() / "CONFIG.SYS");
  ProgramWindows windows = testing::OnlyPage(ids::hpfs_cache::kDialog);
  windows.commentsDialog = nullptr;
  // Run takes the text of a CONFIG.SYS, and here the name belongs to a folder, so the script is
  // started directly. That is also why the memory size and the windows are passed by hand.
  RunResult result =
      testing::RunScript(drive_, "page HPFS Cache\ndump\n", {"--memory", "16M"}, windows);
  // The error box comes before the dump, and the page then looks the same as for a readable file
  // without an HPFS statement.
  EXPECT_EQ(result.output,
            "box\tError\tUnable to read C:\\CONFIG.SYS: it is a folder.\tok\n" + Dump(kNoHpfs));
}

// Save must compare the page with what was loaded and not merely note that something was edited. A
// needless rewrite would show: small letters would turn into capitals, and kRun would gain
// /DISKIDLE:1000 and /BUFFERIDLE:500.
TEST_F(HpfsCachePageTest, SaveWithoutChangesLeavesTheFileAsItIs) {
  struct Case {
    const char* name;
    std::string config;
    // The numbers are control ids. Click 4 is Enabled and click 3 lazy write; text 9, 5, 8 and 7
    // are the IFS file, cache size, record size and drives; text 13, 10, 11 and 12 are the cache
    // program, maximum age, disk idle and buffer idle. Main 996 optimizes, click 980 undoes and
    // main 990 saves.
    std::string script;  // before Save
  };
  // The last case uses values above the typing limits. Undo has to put them back whole: if 1234567
  // came back as 1234, Save would see a change and rewrite the statement.
  const Case cases[] = {
      {"options the page does not show", ConfigWith({kIfs + " /FSPACE:1", kRun}), ""},
      {"small letters", ConfigWith({"ifs=c:\\os2\\hpfs.ifs /cache:64", "run=c:\\os2\\cache.exe"}),
       ""},
      {"no cache statement is added", ConfigWith({kIfs}), ""},
      {"no HPFS statement, the cache statement stays", ConfigWith({kRun}), ""},
      {"changed and changed back", ConfigWith({kIfs, kRun}),
       "text 5 64\nclick 3\ntext 10 1\ntext 5 512\nclick 3\ntext 10 5000\n"},
      {"switched off and on again", ConfigWith({kIfs, kRun}), "click 4\nclick 4\n"},
      {"switched on and off again", ConfigWith({kRun}), "click 4\ntext 9 C:\\HPFS.IFS\nclick 4\n"},
      {"optimized and undone",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:1234567 /CRECL:00000064 /AUTOCHECK:"
                   "CDEFGHIJKLMNOPQRSTUVWXYZCDEFGHIJKLMNOPQRSTUVWXYZ",
                   "RUN=C:\\OS2\\CACHE.EXE /MAXAGE:12345678901 /LAZY:OFF"}),
       "main 996\nclick 980\n"},
  };
  for (const Case& c : cases) {
    // The empty expected output means that no box appeared, and the last argument is the file
    // expected afterwards, here the one the run started with.
    ExpectRun(c.name, Run(c.config, c.script + "main 990\n"), "", c.config);
  }
}

TEST_F(HpfsCachePageTest, TheFieldsOfAStatementAreCheckedWhenSaveWritesIt) {
  // Also those that Load filled from the file: the first refusal ends Save, nothing is written.
  struct Case {
    const char* name;
    std::string config;
    std::string script;  // before Save
    std::string box;
  };
  // In the second case both file names are blank, yet a single box is expected: the check of the
  // IFS file ends Save before the cache program is looked at. In the first case the size typed is
  // fine, but changing it makes Save write the HPFS statement, and so the record size of 1 from
  // the file is refused.
  const Case cases[] = {
      {"a record size read from the file, the HPFS statement changed",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:512 /CRECL:1", kRun}), "text 5 256\n",
       "Record Length must be between 2 and 64."},
      {"the IFS file comes before the cache program", ConfigWith({kIfs, kRun}),
       "text 9 \ntext 13 \n", "IFS File field cannot be blank."},
      {"the cache program comes before the record size",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CRECL:1", kRun}), "text 13 \n",
       "Cache file field cannot be blank."},
  };
  for (const Case& c : cases) {
    ExpectRun(c.name, Run(c.config, c.script + "main 990\n"), "box\tError\t" + c.box + "\tok\n",
              c.config);
  }
  // A field of a statement that this Save does not write is not checked, whatever it holds.
  const std::string badRecordSize = ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CRECL:1", kRun});
  // The same record size of 1 that is refused above passes here, because nothing was changed and
  // the HPFS statement is not written.
  RunResult result = Run(badRecordSize, "main 990\n");
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(Config(), badRecordSize);
  const std::string emptyProgram = ConfigWith({kIfs, "RUN= C:\\OS2\\CACHE.EXE /MAXAGE:5000"});
  // Only the cache size changes, so the IFS= line is rewritten with /CACHE:256 while the RUN= line
  // must come through unchanged, including the blank after its equals sign.
  result = Run(emptyProgram, "text 5 256\nmain 990\n");
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(Config(), ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:256 /CRECL:4 /AUTOCHECK:CD",
                                  "RUN= C:\\OS2\\CACHE.EXE /MAXAGE:5000"}));
}

// Each statement is rewritten only if one of its own values changed. Options already in the line
// keep their place and missing ones are appended, so the order in the saved line depends on the
// line that was read.
TEST_F(HpfsCachePageTest, SaveWritesTheStatementsThatWereChanged) {
  const std::string both = ConfigWith({kIfs, kRun});
  struct Case {
    const char* name;
    std::string config;
    std::string script;  // before Save
    // The whole file is compared, so a case also fails when an unrelated line is moved, lost or
    // altered.
    std::string saved;   // the CONFIG.SYS after Save
  };
  // An emptied option of the HPFS statement disappears along with its key. Typing limits apply to
  // typed text alone: 12345 typed as the size becomes 1234, while 1234567 read from the file is
  // written back whole. Lazy writing switched off replaces /LAZY:ON by /LAZY:OFF, or appends
  // /LAZY:OFF if the line had no such option. A new IFS= line goes to the top of the file and a
  // new RUN= line to the end.
  const Case cases[] = {
      {"every field", both,
       "text 9 C:\\OS2\\HPFS.IFS\ntext 5 64\ntext 8 4\ntext 7 C\ntext 13 C:\\OS2\\CACHE.EXE\n"
       "text 10 5000\ntext 11 1000\ntext 12 500\nclick 3\n",
       ConfigWith(
           {"IFS=C:\\OS2\\HPFS.IFS /CACHE:64 /CRECL:4 /AUTOCHECK:C",
            "RUN=C:\\OS2\\CACHE.EXE /LAZY:OFF /MAXAGE:5000 /DISKIDLE:1000 /BUFFERIDLE:500"})},
      {"the IFS statement alone", both, "text 5 1024\n",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:1024 /CRECL:4 /AUTOCHECK:CD", kRun})},
      {"the cache statement alone", both, "text 12 600\n",
       ConfigWith(
           {kIfs, "RUN=C:\\OS2\\CACHE.EXE /LAZY:ON /MAXAGE:5000 /DISKIDLE:1000 /BUFFERIDLE:600"})},
      {"small letters: the values come back in capitals, the keys as they stood",
       ConfigWith({"ifs=c:\\os2\\hpfs.ifs /cache:64", "run=c:\\os2\\cache.exe /maxage:100 "}),
       "text 8 8\nclick 3\n",
       ConfigWith({"ifs=C:\\OS2\\HPFS.IFS /CACHE:64 /CRECL:8",
                   "run=C:\\OS2\\CACHE.EXE /MAXAGE:100 /DISKIDLE:1000 /BUFFERIDLE:500 "
                   "/LAZY:OFF"})},
      {"options the page does not show are kept", ConfigWith({kIfs + " /FSPACE:1", kRun}),
       "text 7 C\ntext 11 2000\n",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:512 /CRECL:4 /AUTOCHECK:C /FSPACE:1",
                   "RUN=C:\\OS2\\CACHE.EXE /LAZY:ON /MAXAGE:5000 /DISKIDLE:2000 /BUFFERIDLE:500"})},
      {"the short form /C: of the cache size is shown and kept in its form",
       ConfigWith({"ifs=hpfs.ifs /c:2048 /autocheck:c", kRun}), "text 8 8\n",
       ConfigWith({"ifs=HPFS.IFS /C:2048 /AUTOCHECK:C /CRECL:8", kRun})},
      {"empty options of the HPFS statement are left out", both, "text 5 \ntext 8 \ntext 7 \n",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS", kRun})},
      {"typed texts are cut", both,
       "text 5 12345\ntext 8 4abcdef\ntext 7 CDEFGHIJKLMNOPQRSTUVWXYZCD\n",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:1234 /CRECL:4 /AUTOCHECK:"
                   "CDEFGHIJKLMNOPQRSTUVWXYZ",
                   kRun})},
      {"values read from the file stay whole",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:1234567 /CRECL:4 /AUTOCHECK:"
                   "CDEFGHIJKLMNOPQRSTUVWXYZCD",
                   "RUN=C:\\OS2\\CACHE.EXE /MAXAGE:12345678901234567890123 /DISKIDLE:1"}),
       "text 8 2\nclick 3\n",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:1234567 /CRECL:2 /AUTOCHECK:"
                   "CDEFGHIJKLMNOPQRSTUVWXYZCD",
                   "RUN=C:\\OS2\\CACHE.EXE /MAXAGE:12345678901234567890123 /DISKIDLE:1 "
                   "/BUFFERIDLE:500 /LAZY:OFF"})},
      {"a record size typed with a letter takes its digits", both, "text 8 4k\n",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:512 /CRECL:4 /AUTOCHECK:CD", kRun})},
      {"drives typed with a digit take the letters", both, "text 7 C9D\n",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:512 /CRECL:4 /AUTOCHECK:CD", kRun})},
      {"an option in a form the grammar does not know stays while left alone",
       ConfigWith({kIfs, "RUN=C:\\OS2\\CACHE.EXE /MAXAGE:5S"}), "text 11 2000\n",
       ConfigWith({kIfs, "RUN=C:\\OS2\\CACHE.EXE /MAXAGE:5S /DISKIDLE:2000 /BUFFERIDLE:500"})},
      {"the largest record size", both, "text 8 64\n",
       ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:512 /CRECL:64 /AUTOCHECK:CD", kRun})},
      {"other IFS and RUN statements stay",
       ConfigWith({"ifs=c:\\os2\\cdfs.ifs", kIfs, "RUN=C:\\TOOLS\\DAEMON.EXE", kRun}),
       "text 7 C\ntext 10 6000\n",
       ConfigWith({"ifs=c:\\os2\\cdfs.ifs",
                   "IFS=C:\\OS2\\HPFS.IFS /CACHE:512 /CRECL:4 /AUTOCHECK:C",
                   "RUN=C:\\TOOLS\\DAEMON.EXE",
                   "RUN=C:\\OS2\\CACHE.EXE /LAZY:ON /MAXAGE:6000 /DISKIDLE:1000 /BUFFERIDLE:500"})},
      {"a cache program line without options stays and one is added",
       ConfigWith({kIfs, "RUN=C:\\OS2\\CACHE.EXE"}), "text 10 6000\n",
       ConfigWith({kIfs, "RUN=C:\\OS2\\CACHE.EXE"}) +
           "RUN=C:\\OS2\\CACHE.EXE /MAXAGE:6000 /DISKIDLE:1000 /BUFFERIDLE:500\r\n"},
      {"a cache switched on: the IFS statement first, the cache statement rewritten",
       ConfigWith({kRun}),
       "click 4\ntext 9 C:\\OS2\\HPFS.IFS\ntext 5 256\ntext 13 C:\\OS2\\CACHE.EXE\n",
       "IFS=C:\\OS2\\HPFS.IFS /CACHE:256\r\n" +
           ConfigWith({"RUN=C:\\OS2\\CACHE.EXE /LAZY:OFF /MAXAGE: /DISKIDLE: /BUFFERIDLE:"})},
      {"a cache switched on: the cache statement added at the end", ConfigWith({}),
       "click 4\ntext 9 C:\\OS2\\HPFS.IFS\ntext 13 C:\\OS2\\CACHE.EXE\nclick 3\ntext 10 1\n"
       "text 11 2\ntext 12 3\n",
       "IFS=C:\\OS2\\HPFS.IFS\r\n" + ConfigWith({}) +
           "RUN=C:\\OS2\\CACHE.EXE /MAXAGE:1 /DISKIDLE:2 /BUFFERIDLE:3\r\n"},
  };
  for (const Case& c : cases) {
    ExpectRun(c.name, Run(c.config, c.script + "main 990\n"), "", c.saved);
  }
}

// A refused Save leaves the page open with its texts, so one script can correct a field and save
// again, collecting one box per attempt.
TEST_F(HpfsCachePageTest, SaveRefusesWhatCannotBeWritten) {
  const std::string noIfsFile = "box\tError\tIFS File field cannot be blank.\tok\n";
  const std::string noCacheFile = "box\tError\tCache file field cannot be blank.\tok\n";
  const std::string recordLength = "box\tError\tRecord Length must be between 2 and 64.\tok\n";
  struct Case {
    const char* name;
    std::string config;
    // Unlike in the tests above, the script contains its own Saves, since some cases need more
    // than one.
    std::string script;
    std::string output;
  };
  // The accepted record sizes are 2 to 64, both of which are saved in the test above; 0, 1 and 65
  // lie just outside. The typed 640 must be refused too, which shows that it is not cut to a valid
  // 64. In the case of the emptied cache program the new size 64 is valid but is not written
  // either: the checks of both statements come before the first write.
  const Case cases[] = {
      {"a cache switched on needs both file names", ConfigWith({kRun}),
       "click 4\nmain 990\ntext 9 C:\\OS2\\HPFS.IFS\nmain 990\n", noIfsFile + noCacheFile},
      {"an emptied IFS file", ConfigWith({kIfs, kRun}), "text 9 \nmain 990\n", noIfsFile},
      {"an emptied cache program", ConfigWith({kIfs, kRun}), "text 13 \ntext 5 64\nmain 990\n",
       noCacheFile},
      {"record sizes out of range", ConfigWith({kIfs, kRun}),
       "text 8 1\nmain 990\ntext 8 65\nmain 990\ntext 8 0\nmain 990\ntext 8 640\nclick 3\n"
       "main 990\n",
       recordLength + recordLength + recordLength + recordLength},
      {"an emptied option of the cache statement", ConfigWith({kIfs, kRun}), "text 10 \nmain 990\n",
       "box\tError\t/MAXAGE: value must be a number.\tok\n"},
  };
  for (const Case& c : cases) {
    // The file must equal the original after all the refused Saves of the script, not just after
    // the last one.
    ExpectRun(c.name, Run(c.config, c.script), c.output, c.config);
  }
}

TEST_F(HpfsCachePageTest, SwitchedOffBothStatementsAreRemoved) {
  // The second Save runs after the reload, when the page shows no HPFS statement. It must find
  // nothing more to remove and leave the other IFS= and RUN= lines alone.
  RunResult result =
      Run(ConfigWith({"IFS=C:\\OS2\\CDFS.IFS", kIfs, "RUN=C:\\TOOLS\\DAEMON.EXE", kRun}),
          "click 4\ndump\nmain 990\n" + kReload + "main 990\n");
  // Before the reload the old values are still shown, only disabled. After it they are gone,
  // because Load finds no HPFS statement in the saved file.
  EXPECT_EQ(result.output, Dump({false, "C:\\OS2\\HPFS.IFS", "C:\\OS2\\CACHE.EXE", "512", "4", "CD",
                                 "5000", "1000", "500", true, Usable::kNone}) +
                               kRestart + Dump(kNoHpfs));
  EXPECT_EQ(Config(), ConfigWith({"IFS=C:\\OS2\\CDFS.IFS", "RUN=C:\\TOOLS\\DAEMON.EXE"}));
}

// The page starts with the cache program and its timings enabled. Switching on enables the rest,
// but switching off again disables all nine and does not return to the starting state.
TEST_F(HpfsCachePageTest, TheEnabledSwitchEnablesAllNineCacheControls) {
  RunResult result = Run(ConfigWith({}), "click 4\ndump\nclick 4\ndump\n");
  View on = kNoHpfs;
  on.enabled = true;
  on.usable = Usable::kAll;
  View off = kNoHpfs;
  // This is kNone, not the kCacheProgramOnly that kNoHpfs holds, so the copy has to be adjusted.
  off.usable = Usable::kNone;
  EXPECT_EQ(result.output, Dump(on) + Dump(off));
}

TEST_F(HpfsCachePageTest, AFailedRemovalOfTheCacheProgramIsShown) {
  // The IFS= statement goes; creating the new version without the RUN= statement fails (each
  // rewrite of a file this large creates its temporary file, then its new version).
  const std::string filler = testing::LinesStagedOnDisk();
  // Counts only the creation of new files. Removing the IFS= statement uses the first and second,
  // the temporary file of the RUN= removal is the third, and its new version is the fourth, which
  // fails with EIO. A change in how many files a rewrite creates means that this number must
  // change too.
  testing::FailingFileSystem failing(4, EIO, {testing::FileOperation::kCreateNew});
  RunResult result;
  {
    // The inner block ends the use of the failing file system before Config() reads the result.
    ScopedFileSystem use(failing);
    result = Run(filler + ConfigWith({kIfs, kRun}), "click 4\nmain 990\n");
  }
  // Guards the count above: if fewer files were created, the failure would not have happened and
  // the test would not exercise the error path.
  EXPECT_TRUE(failing.failed());
  EXPECT_EQ(result.output,
            "box\tError\tError deleting the LazyWrite settings from CONFIG.SYS file.\tok\n");
  // The two removals are separate writes, so the first one stays in effect when the second fails.
  // Comparing inside EXPECT_TRUE keeps the large file text out of a failure message.
  EXPECT_TRUE(Config() == filler + ConfigWith({kRun}));
}

TEST_F(HpfsCachePageTest, OptimizeProposesFromMemoryAndDrivesAndUndoTakesItBack) {
  // One folder serves as every extra drive, since the proposal depends on which letters exist.
  TempFolder other;
  const std::string folder = other.path().string();
  const std::string config = ConfigWith({kIfs, "RUN=C:\\OS2\\CACHE.EXE /LAZY:OFF"});
  // Starts with lazy writing off, so that the proposal has to change the box and Undo has to
  // change it back.
  const View loaded = {
      true, "C:\\OS2\\HPFS.IFS", "C:\\OS2\\CACHE.EXE", "512", "4", "CD", "5000", "1000", "500",
      false};
  // Only the size and the drives depend on the machine; the record size, timings and lazy write
  // box are fixed, and both file names stay as loaded.
  auto proposed = [&](std::string size, std::string drives) {
    View view = loaded;
    view.size = size;
    view.recordSize = "64";
    view.autocheck = drives;
    view.maxAge = "30000";
    view.diskIdle = "15000";
    view.bufferIdle = "10000";
    view.lazyWrite = true;
    // Optimizing makes Undo available, and using Undo makes it unavailable again, as `loaded`
    // expects.
    view.undo = true;
    return view;
  };
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    View proposed;
  };
  // The size is a twentieth of the memory in KB, rounded down: 16 MB is 16384 KB, which gives
  // 819.2 and so 819; 8 MB gives 409.6 and so 409; 4294967295 bytes give 209715. Drive A is left
  // out of the drives, and C is present without being passed because it is the boot drive.
  const Case cases[] = {
      {"16 MB, drives A, C and D",
       {"--memory", "16M", "--drive", "A=" + folder, "--drive", "D=" + folder},
       proposed("819", "CD")},
      {"8 MB, drives A and C", {"--memory", "8M", "--drive", "A=" + folder}, proposed("409", "C")},
      {"4 GB less one byte, drives C, E and Y",
       {"--memory", "4294967295", "--drive", "E=" + folder, "--drive", "Y=" + folder},
       proposed("209715", "CEY")},
  };
  for (const Case& c : cases) {
    ExpectRun(c.name, Run(config, "main 996\ndump\nclick 980\ndump\n", c.extra),
              Dump(c.proposed) + Dump(loaded));
  }
  // A proposal is written by the next Save; Restart then discards what Undo would bring back.
  RunResult result =
      Run(config, "main 996\nmain 990\n" + kReload, {"--memory", "16M", "--drive", "D=" + folder});
  View restarted = proposed("819", "CD");
  // The values survive the restart because they were saved, but the texts from before the proposal
  // do not.
  restarted.undo = false;
  EXPECT_EQ(result.output, kRestart + Dump(restarted));
  // Lazy writing is now on, and this is expressed by dropping /LAZY:OFF from the statement rather
  // than by writing /LAZY:ON.
  EXPECT_EQ(Config(), ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:819 /CRECL:64 /AUTOCHECK:CD",
                                  "RUN=C:\\OS2\\CACHE.EXE /MAXAGE:30000 /DISKIDLE:15000 "
                                  "/BUFFERIDLE:10000"}));
  // A proposed size longer than typing allows is written whole; typed over, it is cut.
  Run(config, "main 996\nmain 990\n", {"--memory", "4294967295"});
  EXPECT_EQ(Config(), ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:209715 /CRECL:64 /AUTOCHECK:C",
                                  "RUN=C:\\OS2\\CACHE.EXE /MAXAGE:30000 /DISKIDLE:15000 "
                                  "/BUFFERIDLE:10000"}));
  // Starts from `config` again, not from the file saved above. The typed 1234567 replaces the
  // proposed 209715 and is cut to four characters.
  Run(config, "main 996\ntext 5 1234567\nmain 990\n", {"--memory", "4294967295"});
  EXPECT_EQ(Config(), ConfigWith({"IFS=C:\\OS2\\HPFS.IFS /CACHE:1234 /CRECL:64 /AUTOCHECK:C",
                                  "RUN=C:\\OS2\\CACHE.EXE /MAXAGE:30000 /DISKIDLE:15000 "
                                  "/BUFFERIDLE:10000"}));
}

TEST_F(HpfsCachePageTest, OptimizeDoesNothingWhileTheCacheIsOff) {
  // Not even the undo snapshot changes: Undo still brings back the first proposal's texts.
  RunResult result = Run(ConfigWith({kIfs, kRun}),
                         "text 5 100\nmain 996\nclick 4\nmain 996\nclick 4\n"
                         "click 980\ndump\n");
  // The size is 100, the text typed before the first proposal, and not the 512 of the file: Undo
  // returns to the moment of optimizing, not to the loaded state. Had the second optimize taken a
  // snapshot, the proposed values would appear here.
  EXPECT_EQ(result.output, Dump({true, "C:\\OS2\\HPFS.IFS", "C:\\OS2\\CACHE.EXE", "100", "4", "CD",
                                 "5000", "1000", "500", true}));
}

/// The page on a machine whose memory size the platform cannot tell.
MRESULT PageWithoutMemorySize(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  // Runs ahead of every message, so the size is already unknown when the page handles the optimize
  // action.
  HostSystem().totalMemory.reset();
  return wpHPFSSettingsPage(window, message, mp1, mp2);
}

TEST_F(HpfsCachePageTest, OptimizeWithoutMemorySizeProposesNothing) {
  // The last argument puts the wrapper in place of the page's own dialog procedure.
  RunResult result = Run(ConfigWith({kIfs}), "main 996\ndump\n", {}, PageWithoutMemorySize);
  // After the error box the page is as loaded and Undo is still unavailable, so the failed attempt
  // left nothing to take back.
  EXPECT_EQ(result.output, "box\tError\tDosQuerySysInfo failure, rc == 87\tok\n" +
                               Dump({true, "C:\\OS2\\HPFS.IFS", "\\OS2\\CACHE.EXE", "512", "4",
                                     "CD", "5000", "1000", "1000", true}));
}

}  // namespace
}  // namespace mw
