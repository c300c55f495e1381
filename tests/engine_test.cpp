/*
 * Checks the lookups, rewrites and copies of statement lines in a configuration file, on real
 * files in a temporary folder mapped as drive C:. A test typically writes CONFIG.SYS, runs an
 * operation and compares the file and its temporary file byte for byte, so that line ends and the
 * tail after a Ctrl-Z count too. ScopedFileSystem puts a recording or failing file system under
 * the engine for a block, to show the calls made or what a failure leaves behind. A Transaction
 * groups rewrites into a step whose result reaches the disk at Commit. The drive map is shared by
 * the process, so the fixture sets and clears it around each test.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/entries.h"
#include "os/change.h"
#include "os/drivemap.h"
#include "os/filesystem.h"
#include "tests/engine_operations.h"
#include "tests/failing_files.h"
#include "tests/testing.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

// A path as the program writes it, found through the drive map. The tests reach the same file on
// the host as "CONFIG.SYS" in the folder.
constexpr const char* kFile = "C:\\CONFIG.SYS";
// The rewrite writes its new text here first and leaves the file behind, so the tests can read it
// as "~CONFIG.TMP".
constexpr const char* kTemp = "C:\\~CONFIG.TMP";

/// Drive C: is a fresh folder that holds CONFIG.SYS.
class EngineTest : public ::testing::Test {
 protected:
  // Drives() outlives a test, so a mapping left by another one must go before this folder takes
  // its place.
  void SetUp() override {
    Drives().Clear();
    Drives().Map('C', folder_.path());
  }
  // Runs before `folder_` is destroyed, so the map does not keep pointing at a folder of a
  // finished test.
  void TearDown() override { Drives().Clear(); }

  // Writes straight to the host folder, past the engine and any file system put in its place.
  void WriteConfig(const std::string& content) const { folder_.Write("CONFIG.SYS", content); }
  // Reads what is on the disk. Within a step this is still the old text, which the tests of steps
  // rely on.
  std::string Config() const { return folder_.Read("CONFIG.SYS"); }

  testing::TempFolder folder_;
};

TEST_F(EngineTest, LooksUpEntries) {
  struct Case {
    const char* what;
    std::string content;
    // Called only after the loop has written `content`. Each lookup is reduced to one string, so
    // that values, arguments and the `matched` flag fit in one table.
    std::function<std::string()> lookup;
    std::string value;
  } cases[] = {
      {"the key's case is ignored", "files=30\r\n",
       [] { return GetEntryValue(kFile, "FILES=").value; }, "30"},
      {"a REM line does not match", "REM FILES=30\r\nFILES=40\r\n",
       [] { return GetEntryValue(kFile, "FILES=").value; }, "40"},
      {"the first match wins", "BUFFERS=30\r\nBUFFERS=50\r\n",
       [] { return GetEntryValue(kFile, "BUFFERS=").value; }, "30"},
      {"the blanks after the equals sign are not the value, those after it are", "FILES= 20 \r\n",
       [] { return GetEntryValue(kFile, "FILES=").value; }, "20 "},
      {"blanks and tabs before the key and around the equals sign", " \tbuffers =\t40\r\n",
       [] { return GetEntryValue(kFile, "BUFFERS=").value; }, "40"},
      {"blanks between the words of a key", "set  prompt = $p$g\r\n",
       [] { return GetEntryValue(kFile, "SET PROMPT=").value; }, "$p$g"},
      {"a key's words run together are another statement", "SETPROMPT=$p\r\nSET PROMPTS=1\r\n",
       [] { return GetEntryValue(kFile, "SET PROMPT=").matched ? "matched" : "none"; }, "none"},
      {"the first line of any of a statement's forms", "REM\r\nset path=C:\\DOS\r\nPATH C:\\\r\n",
       [] {
         // The order of the lines decides, not that of the forms: "set path=C:\DOS" stands before
         // "PATH C:\" and wins, although its form is listed last.
         constexpr std::string_view forms[] = {"PATH ", "PATH=", "SET PATH="};
         return GetStatementValue(kFile, forms).value;
       },
       "C:\\DOS"},
      {"last line without a line end", "A\r\nRMSIZE=640",
       [] { return GetEntryValue(kFile, "RMSIZE=").value; }, "640"},
      {"LF alone ends a line", "A=1\nRMSIZE=640\n",
       [] { return GetEntryValue(kFile, "RMSIZE=").value; }, "640"},
      {"a key without delimiter", "PATHS=X\r\n", [] { return GetEntryValue(kFile, "PATH").value; },
       "S=X"},
      {"nothing after a Ctrl-Z is read",
       "A=1\r\n\x1a"
       "FILES=3\r\n",
       [] { return GetEntryValue(kFile, "FILES=").value; }, ""},
      {"a long line is returned whole", "SET PATH=" + std::string(1000, 'p') + "\r\n",
       [] { return GetEntryValue(kFile, "SET PATH=").value; }, std::string(1000, 'p')},
      {"args after the first blank", "PATH=C:\\DOS\r\nPATH C:\\OS2;C:\\DOS\r\n",
       [] { return GetEntryArgs(kFile, "PATH"); }, "C:\\OS2;C:\\DOS"},
      {"args keep a second blank", "PROMPT  $p$g\r\n", [] { return GetEntryArgs(kFile, "PROMPT"); },
       " $p$g"},
      {"a tab is no blank", "PROMPT\t$p$g\r\n", [] { return GetEntryArgs(kFile, "PROMPT"); }, ""},
      {"the HPFS line, upper-cased", "IFS=C:\\OS2\\CDFS.IFS\r\nifs=c:\\os2\\hpfs.ifs /cache:64\r\n",
       [] { return GetHpfsIfsValue(kFile); }, "C:\\OS2\\HPFS.IFS /CACHE:64"},
      {"no HPFS line", "IFS=C:\\OS2\\CDFS.IFS\r\n", [] { return GetHpfsIfsValue(kFile); }, ""},
      {"the cache line without arguments", "RUN=C:\\TOOLS\\X.EXE\r\nRUN=C:\\OS2\\CACHE.EXE\r\n",
       [] { return GetCacheRunValue(kFile); }, "C:\\OS2\\CACHE.EXE"},
      {"a cache line in lower case", "run=c:\\os2\\cache.exe /lazy:on\r\n",
       [] { return GetCacheRunValue(kFile); }, "C:\\OS2\\CACHE.EXE /LAZY:ON"},
  };
  for (const Case& c : cases) {
    WriteConfig(c.content);
    EXPECT_EQ(c.lookup(), c.value) << c.what;
  }
}

TEST_F(EngineTest, FindsAStatementAfterBlanksInALongFile) {
  std::string content;
  // The lines come to nearly 29,000 bytes, so the two statements looked for lie far from the start
  // and all of the lines before them have to be passed over.
  for (int line = 0; line < 2000; ++line) content += "REM line " + std::to_string(line) + "\r\n";
  WriteConfig(content + " \tfiles = 30\r\nX=1\r\n");
  EXPECT_EQ(GetEntryValue(kFile, "FILES=").value, "30");
  EXPECT_EQ(GetEntryValue(kFile, "X=").value, "1");
}

// An empty value alone cannot tell a line that is just the key from no line at all. `matched`
// carries that difference, and blanks before the key do not change it.
TEST_F(EngineTest, TellsABareKeyFromNoLine) {
  struct Case {
    const char* content;
    const char* key;
    bool matched;
  } cases[] = {
      {"DOSKEY\r\n", "DOSKEY", true},
      {"ECHO OFF\r\n", "DOSKEY", false},
      {"  DOSKEY\r\n", "DOSKEY", true},
  };
  for (const Case& c : cases) {
    WriteConfig(c.content);
    EntryValue found = GetEntryValue(kFile, c.key);
    EXPECT_EQ(found.value, "") << c.content;
    EXPECT_EQ(found.matched, c.matched) << c.content;
  }
}

TEST_F(EngineTest, LookupsInAFileThatCannotBeOpened) {
  // A folder differs from a missing file: the system may let it be opened for reading, and only
  // the read fails. The lookups must answer in the same way for both, and for a drive that is not
  // mapped.
  fs::create_directory(folder_.path() / "DIR");
  for (const char* path : {"C:\\MISSING.SYS", "D:\\CONFIG.SYS", "C:\\DIR"}) {
    EntryValue found = GetEntryValue(path, "FILES=");
    EXPECT_EQ(found.value, "") << path;
    EXPECT_FALSE(found.matched) << path;
    EXPECT_EQ(GetEntryArgs(path, "PATH"), "") << path;
    EXPECT_EQ(GetHpfsIfsValue(path), "") << path;
    EXPECT_EQ(GetCacheRunValue(path), "") << path;
  }
}

TEST_F(EngineTest, RewritesEntries) {
  const std::string longLine = "SET LONG=" + std::string(300, 'x');
  // The length has to be given because the text holds a NUL, at which a string made from the
  // literal alone would end. The six bytes are N, NUL, 0xff, 0xe9, the equals sign and 0x01.
  const std::string binary("N\0\xff\xe9=\x01", 6);
  struct Case {
    const char* what;
    std::string before;
    std::function<EngineResult()> operation;
    // An added entry goes to the end of the [COMMON] block, without one before the first block,
    // and without blocks after the last line, but before a Ctrl-Z. It takes the commoner line end:
    // "A\nB\r\nC\n" has two LF and one CR LF, so LF; a tie gives CR LF. A CR alone ends no line,
    // so a text ending in one gets a whole CR LF behind it, which makes "\r\r\n".
    std::string after;
  } cases[] = {
      {"delete drops every match, not a REM line",
       "SET DELDIR=C:\\A\r\nREM SET DELDIR=C:\\DELETE\r\nset deldir=D:\\B\r\nFILES=20\r\n",
       [] { return DeleteEntry(kFile, kTemp, "SET DELDIR="); },
       "REM SET DELDIR=C:\\DELETE\r\nFILES=20\r\n"},
      {"set appends when nothing matches", "FILES=20\r\nBUFFERS=30\r\n",
       [] { return SetEntry(kFile, kTemp, "BREAK=", "ON"); },
       "FILES=20\r\nBUFFERS=30\r\nBREAK=ON\r\n"},
      {"set replaces in place", "FILES=20\r\nBREAK=OFF\r\nBUFFERS=30\r\n",
       [] { return SetEntry(kFile, kTemp, "BREAK=", "ON"); },
       "FILES=20\r\nBREAK=ON\r\nBUFFERS=30\r\n"},
      {"set gives the first match the value, its key as the line spells it",
       "files=20\r\nA\r\nFiles=40\r\n", [] { return SetEntry(kFile, kTemp, "FILES=", "30"); },
       "files=30\r\nA\r\nFiles=40\r\n"},
      {"set keeps the blanks around the key", "\tbuffers = 40 \r\n",
       [] { return SetEntry(kFile, kTemp, "BUFFERS=", "50"); }, "\tbuffers = 50\r\n"},
      {"set keeps the form of a statement it finds", "@ECHO OFF\r\nset path=C:\\DOS;%PATH%\r\n",
       [] {
         // The line found has the third form. What stands before its value, "set path=", is kept
         // as it is, and only the value is replaced.
         constexpr std::string_view forms[] = {"PATH ", "PATH=", "SET PATH="};
         return SetStatement(kFile, kTemp, forms, "C:\\DOS;%PATH%;C:\\BIN");
       },
       "@ECHO OFF\r\nset path=C:\\DOS;%PATH%;C:\\BIN\r\n"},
      {"set adds a statement of several forms in the first", "@ECHO OFF\r\n",
       [] {
         // No line matches any form here, so the first one, "PATH " with its blank, is put before
         // the value.
         constexpr std::string_view forms[] = {"PATH ", "PATH=", "SET PATH="};
         return SetStatement(kFile, kTemp, forms, "C:\\DOS");
       },
       "@ECHO OFF\r\nPATH C:\\DOS\r\n"},
      {"set adds to the end of the [COMMON] block",
       "[MENU]\r\nMENUITEM=A\r\n[COMMON]\r\nFILES=30\r\n[A]\r\nDEVICE=X\r\n",
       [] { return SetEntry(kFile, kTemp, "BUFFERS=", "20"); },
       "[MENU]\r\nMENUITEM=A\r\n[COMMON]\r\nFILES=30\r\nBUFFERS=20\r\n[A]\r\nDEVICE=X\r\n"},
      {"set adds after the lines of a [common] block that comes last",
       "[menu]\nmenuitem=A\n[a]\nDEVICE=X\n[common]\nFILES=30",
       [] { return SetEntry(kFile, kTemp, "BUFFERS=", "20"); },
       "[menu]\nmenuitem=A\n[a]\nDEVICE=X\n[common]\nFILES=30\nBUFFERS=20\n"},
      {"set adds before the first block without a [COMMON] block",
       "FILES=30\r\n[MENU]\r\nMENUITEM=A\r\n[A]\r\nDEVICE=X\r\n",
       [] { return SetEntry(kFile, kTemp, "BUFFERS=", "20"); },
       "FILES=30\r\nBUFFERS=20\r\n[MENU]\r\nMENUITEM=A\r\n[A]\r\nDEVICE=X\r\n"},
      {"set changes only the first line, in whichever block it stands",
       "[COMMON]\r\nFILES=30\r\n[A]\r\nBUFFERS=20\r\n[B]\r\nBUFFERS=20\r\n",
       [] { return SetEntry(kFile, kTemp, "BUFFERS=", "40"); },
       "[COMMON]\r\nFILES=30\r\n[A]\r\nBUFFERS=40\r\n[B]\r\nBUFFERS=20\r\n"},
      {"an appended entry never joins a last line without a line end", "FILES=20",
       [] { return SetEntry(kFile, kTemp, "BREAK=", "ON"); }, "FILES=20\r\nBREAK=ON\r\n"},
      {"a replaced last line keeps having no line end", "A\r\nBREAK=OFF",
       [] { return SetEntry(kFile, kTemp, "BREAK=", "ON"); }, "A\r\nBREAK=ON"},
      {"a dropped last line leaves the line end of the line before it", "A\r\nBREAK=OFF",
       [] { return DeleteEntry(kFile, kTemp, "BREAK="); }, "A\r\n"},
      {"a replaced line keeps its LF", "A\r\nBREAK=OFF\nB\r\n",
       [] { return SetEntry(kFile, kTemp, "BREAK=", "ON"); }, "A\r\nBREAK=ON\nB\r\n"},
      {"an appended line takes the line end most lines have", "A\nB\r\nC\n",
       [] { return SetEntry(kFile, kTemp, "BREAK=", "ON"); }, "A\nB\r\nC\nBREAK=ON\n"},
      {"an appended line after a last line without one gives both the most used", "A\nB",
       [] { return SetEntry(kFile, kTemp, "BREAK=", "ON"); }, "A\nB\nBREAK=ON\n"},
      {"as many LF as CR LF: CR LF", "A\nB\r\n", [] { return SetEntry(kFile, kTemp, "X=", "1"); },
       "A\nB\r\nX=1\r\n"},
      {"an inserted line takes the line end most lines have", "A\nB\n",
       [] { return InsertEntry(kFile, kTemp, "X=", "1"); }, "X=1\nA\nB\n"},
      {"set on an empty file", "", [] { return SetEntry(kFile, kTemp, "BREAK=", "ON"); },
       "BREAK=ON\r\n"},
      {"insert with an empty key", "FILES=20\r\n",
       [] { return InsertEntry(kFile, kTemp, "", "REM changed"); }, "REM changed\r\nFILES=20\r\n"},
      {"insert keeps a last line without a line end", "A\r\nB",
       [] { return InsertEntry(kFile, kTemp, "X=", "1"); }, "X=1\r\nA\r\nB"},
      {"LF alone stays as it is", "A\nB=1\n", [] { return DeleteEntry(kFile, kTemp, "B="); },
       "A\n"},
      {"lone CRs stay in their line", "FILES=20\rBUFFERS=30\r",
       [] { return SetEntry(kFile, kTemp, "BREAK=", "ON"); },
       "FILES=20\rBUFFERS=30\r\r\nBREAK=ON\r\n"},
      {"the tail from a Ctrl-Z on stays as it stands, matching lines and all",
       "A\nC=1\r\nB\x1a"
       "C=2\n\x1a\r\n",
       [] { return DeleteEntry(kFile, kTemp, "C="); },
       "A\nB\x1a"
       "C=2\n\x1a\r\n"},
      {"an appended entry goes before the Ctrl-Z",
       "A\r\n\x1a"
       "B=1\n",
       [] { return SetEntry(kFile, kTemp, "B=", "2"); },
       "A\r\nB=2\r\n\x1a"
       "B=1\n"},
      {"an appended entry after a last line that a Ctrl-Z ends", "A\x1a",
       [] { return SetEntry(kFile, kTemp, "B=", "2"); }, "A\r\nB=2\r\n\x1a"},
      {"insert keeps a long tail", "A\n\x1a" + std::string(200000, 't'),
       [] { return InsertEntry(kFile, kTemp, "X=", "1"); },
       "X=1\nA\n\x1a" + std::string(200000, 't')},
      {"long lines are copied whole", longLine + "\r\nA\r\n",
       [] { return DeleteEntry(kFile, kTemp, "A"); }, longLine + "\r\n"},
      {"a long line matches by its first characters", longLine + "\r\n",
       [] { return SetEntry(kFile, kTemp, "SET LONG=", "1"); }, "SET LONG=1\r\n"},
      {"NUL and high bytes pass through", binary + "\r\nA\r\n",
       [] { return SetEntry(kFile, kTemp, "A", "B"); }, binary + "\r\nAB\r\n"},
      {"only the HPFS line changes", "ifs=c:\\os2\\cdfs.ifs\r\nIFS=C:\\OS2\\HPFS.IFS /CACHE:64\r\n",
       [] { return SetHpfsIfsEntry(kFile, kTemp, "C:\\OS2\\HPFS.IFS /CACHE:128"); },
       "ifs=c:\\os2\\cdfs.ifs\r\nIFS=C:\\OS2\\HPFS.IFS /CACHE:128\r\n"},
      {"no HPFS line: nothing is added", "IFS=C:\\OS2\\CDFS.IFS\nA\r\n",
       [] { return SetHpfsIfsEntry(kFile, kTemp, "C:\\OS2\\HPFS.IFS"); },
       "IFS=C:\\OS2\\CDFS.IFS\nA\r\n"},
      {"insert the HPFS line", "A\r\n",
       [] { return InsertHpfsIfsEntry(kFile, kTemp, "C:\\OS2\\HPFS.IFS"); },
       "IFS=C:\\OS2\\HPFS.IFS\r\nA\r\n"},
      {"delete the HPFS lines", "ifs=c:\\os2\\hpfs.ifs\r\nIFS=C:\\OS2\\CDFS.IFS\r\n",
       [] { return DeleteHpfsIfsEntry(kFile, kTemp); }, "IFS=C:\\OS2\\CDFS.IFS\r\n"},
      {"delete only the cache line in upper case",
       "RUN=C:\\OS2\\CACHE.EXE /LAZY:ON\r\nRUN=C:\\TOOLS\\DAEMON.EXE\r\nrun=c:\\os2\\cache.exe\r\n",
       [] { return DeleteCacheRunEntry(kFile, kTemp); },
       "RUN=C:\\TOOLS\\DAEMON.EXE\r\nrun=c:\\os2\\cache.exe\r\n"},
      {"set the cache line with arguments", "run=c:\\os2\\cache.exe /lazy:on\r\nA\r\n",
       [] { return SetCacheRunEntry(kFile, kTemp, "C:\\OS2\\CACHE.EXE /LAZY:OFF"); },
       "run=C:\\OS2\\CACHE.EXE /LAZY:OFF\r\nA\r\n"},
      {"a cache line without arguments stays, another is appended", "RUN=C:\\OS2\\CACHE.EXE\r\n",
       [] { return SetCacheRunEntry(kFile, kTemp, "C:\\OS2\\CACHE.EXE /LAZY:ON"); },
       "RUN=C:\\OS2\\CACHE.EXE\r\nRUN=C:\\OS2\\CACHE.EXE /LAZY:ON\r\n"},
  };
  for (const Case& c : cases) {
    WriteConfig(c.before);
    // nullopt is success, and it is also the answer when nothing matched and nothing had to be
    // added, as for a missing HPFS line.
    EXPECT_EQ(c.operation(), std::nullopt) << c.what;
    // Compared whole, so that a changed line end, a lost last line or a byte altered in an
    // untouched line shows.
    EXPECT_EQ(Config(), c.after) << c.what;
    EXPECT_EQ(folder_.Read("~CONFIG.TMP"), c.after) << c.what;  // the temporary file stays
  }
}

TEST_F(EngineTest, RewritesAMegabyteLine) {
  // One line of 1,048,576 characters between two short ones. It has to pass through unchanged
  // while the line before it is rewritten, and the last line keeps having no line end.
  std::string huge(1 << 20, 'h');
  // A CR in the middle of the line, with no LF after it, must neither end the line nor get lost.
  huge[70000] = '\r';
  WriteConfig("A=1\r\n" + huge + "\r\nB=2");
  EXPECT_EQ(SetEntry(kFile, kTemp, "A=", "3"), std::nullopt);
  EXPECT_EQ(Config(), "A=3\r\n" + huge + "\r\nB=2");
}

TEST_F(EngineTest, RewriteKeepsPermissionsAndLinks) {
  // The real file lies in another folder, so the rewrite has to follow the link to it. Renaming a
  // new version onto the link's own name would leave a plain file there and the real one with its
  // old text.
  fs::path real = folder_.Write("real/CONFIG.SYS", "BREAK=OFF\r\n");
  // A rewrite puts a new file in the place of the old, and a new file does not inherit the old
  // one's permissions; they have to be carried over, or a private file could become readable by
  // others.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(real, folder_.path() / "CONFIG.SYS");
  EXPECT_EQ(SetEntry(kFile, kTemp, "BREAK=", "ON"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(folder_.path() / "CONFIG.SYS"));
  EXPECT_EQ(testing::ReadFile(real), "BREAK=ON\r\n");
  EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(EngineTest, TemporaryFileIsWrittenAsANewFileNotThroughALink) {
  // The witness: were the temporary name opened and written through either kind of link, this file
  // would take the new text.
  fs::path other = folder_.Write("OTHER.TXT", "other\r\n");
  fs::path temp = folder_.path() / "~CONFIG.TMP";
  // A regular file of ours left there, even a second name of another file, is removed first;
  // anything else under that name stays, and the rewrite cannot begin.
  struct Case {
    const char* what;
    std::function<void()> plant;
    EngineResult result;
    // What the two names read as afterwards. Reading goes through a symbolic link, so a link left
    // in place shows the text of OTHER.TXT, and a dangling one reads as missing.
    std::string config, temp;
  } cases[] = {
      {"hard link", [&] { fs::create_hard_link(other, temp); }, std::nullopt, "BREAK=ON\r\n",
       "BREAK=ON\r\n"},
      {"symbolic link", [&] { fs::create_symlink(other, temp); }, kOpenTemp, "BREAK=OFF\r\n",
       "other\r\n"},
      {"dangling link", [&] { fs::create_symlink(folder_.path() / "NEW", temp); }, kOpenTemp,
       "BREAK=OFF\r\n", "<missing>"},
  };
  for (const Case& c : cases) {
    WriteConfig("BREAK=OFF\r\n");
    // Removes the link and not what it points at, so that OTHER.TXT lasts through all the cases.
    fs::remove(temp);
    c.plant();
    EXPECT_EQ(SetEntry(kFile, kTemp, "BREAK=", "ON"), c.result) << c.what;
    EXPECT_EQ(testing::ReadFile(other), "other\r\n") << c.what;
    EXPECT_EQ(Config(), c.config) << c.what;
    EXPECT_EQ(folder_.Read("~CONFIG.TMP"), c.temp) << c.what;
    // Opening the dangling link to create a file would have made its target NEW.
    EXPECT_FALSE(folder_.Exists("NEW")) << c.what;
  }
}

/// Caps the size of the files the process writes for as long as it lives (a write past it fails
/// with EFBIG), so that a rewrite that reads what it writes fails rather than filling the disk.
class FileSizeLimit {
 public:
  // Lowers the limit for the whole process, not just for one file, so it should live only around
  // the rewrites it guards.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // A write past the limit also raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write just fails and the test can report it.
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    // Only the soft limit is lowered. It may not exceed the hard one, hence the minimum; the hard
    // limit stays, because an ordinary process could not raise it again in the destructor.
    limit.rlim_cur = std::min(bytes, old_.rlim_max);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is lifted before the signal's handler comes back, so the signal stays ignored for as
  // long as a write could raise it.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  // A copy would restore the old limit a second time, perhaps while another object still counts on
  // its own.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  // The limits found at the start, both soft and hard, which the destructor puts back.
  rlimit old_{};
  void (*oldSignal_)(int);
};

TEST_F(EngineTest, ALargeTemporaryFileBecomesTheNewVersionWhereItCanHaveASecondName) {
  // A file system with hard links and one without: a new version as large as this is the
  // temporary file itself under a second name, or a copy of it; the files end the same either way.
  std::string lines;
  // Stops as soon as the text has reached the size from which a temporary file is adopted. Its
  // many FILES= lines let the last part check that only the first of them changes.
  for (int i = 0; lines.size() < kAdoptedVersionSize; ++i)
    lines += "X=" + std::to_string(i) + "\r\nFILES=1\r\n";
  for (bool links : {true, false}) {
    const std::string what = links ? "with hard links" : "without hard links";
    WriteConfig(lines);
    fs::remove(folder_.path() / "~CONFIG.TMP");
    // No kind of operation is listed to fail; the object is here for its last argument, which says
    // whether hard links can be made.
    testing::FailingFileSystem files(0, 0, {}, links);
    testing::RecordingFileSystem recording(files);
    {
      ScopedFileSystem use(recording);
      EXPECT_EQ(SetEntry(kFile, kTemp, "BUFFERS=", "30"), std::nullopt) << what;
    }
    // Compared without a diff of the texts, which would take long on files this size.
    const std::string saved = lines + "BUFFERS=30\r\n";
    EXPECT_TRUE(Config() == saved) << what;
    EXPECT_TRUE(folder_.Read("~CONFIG.TMP") == saved) << what;
    // A version that is the temporary file under a second name appears without a write to its own
    // name. A copy needs at least one, so the expectation below is the opposite of `links`.
    auto writesNewVersion = [](const testing::Call& call) {
      return call.kind == testing::FileOperation::kWrite &&
             call.path.filename().string().starts_with(".CONFIG.SYS.new");
    };
    EXPECT_EQ(std::any_of(recording.calls().begin(), recording.calls().end(), writesNewVersion),
              !links)
        << what;
    // Two names mean that CONFIG.SYS and the temporary file are one file on the disk; a copy
    // leaves each with a single name.
    EXPECT_EQ(fs::hard_link_count(folder_.path() / "CONFIG.SYS"), links ? 2u : 1u) << what;

    // The next rewrite makes a temporary file of its own: CONFIG.SYS stays as it was until that
    // rewrite's new version is in place, and a rewrite that fails at its end leaves it so.
    testing::FailingFileSystem failing(1, EIO, {testing::FileOperation::kRename}, links);
    {
      // The danger with links is that the old temporary file still is CONFIG.SYS: emptying it for
      // the next rewrite would empty both. The rename is made to fail, so that what CONFIG.SYS
      // holds afterwards is what the rewrite left alone.
      ScopedFileSystem use(failing);
      EXPECT_EQ(SetEntry(kFile, kTemp, "BUFFERS=", "50"), kWriteFile) << what;
    }
    EXPECT_TRUE(Config() == saved) << what;
    EXPECT_TRUE(folder_.Read("~CONFIG.TMP") == lines + "BUFFERS=50\r\n") << what;
    // One name is left, because the old temporary name was removed and a new file made under it,
    // and not the shared one written over.
    EXPECT_EQ(fs::hard_link_count(folder_.path() / "CONFIG.SYS"), 1u) << what;

    // Within a step each rewrite reads the version the one before staged, which is never written
    // over while it is read: the second rewrite here makes the file longer line by line, so that
    // writing it in place would overtake the reading (of its first FILES= line).
    const std::string value(200, '9');
    std::string longer;
    bool first = true;
    // Builds the expected text separately from the engine, replacing the first FILES= line only.
    // Each line of `lines` ends in LF, so the search finds one every time and `at` moves on;
    // without that, npos + 1 would be 0 and the loop would start over.
    for (std::size_t at = 0; at < lines.size();) {
      std::size_t end = lines.find('\n', at) + 1;
      std::string_view line(lines.data() + at, end - at);
      const bool replaced = first && line.starts_with("FILES=");
      first = first && !replaced;
      longer += replaced ? "FILES=" + value + "\r\n" : std::string(line);
      at = end;
    }
    WriteConfig(lines);
    {
      // 64 MiB. Declared first and so destroyed last: the limit holds through both rewrites, the
      // Commit and the end of the step.
      FileSizeLimit limit(64 << 20);
      ScopedFileSystem use(files);
      Transaction step({folder_.path()});
      // The next rewrite has to read this result, although CONFIG.SYS on the disk does not have it
      // before Commit. The BUFFERS= line in the final text shows that it did.
      EXPECT_EQ(SetEntry(kFile, kTemp, "BUFFERS=", "30"), std::nullopt) << what;
      EXPECT_EQ(SetEntry(kFile, kTemp, "FILES=", value), std::nullopt) << what;
      EXPECT_EQ(step.Commit(), std::nullopt) << what;
    }
    EXPECT_TRUE(Config() == longer + "BUFFERS=30\r\n") << what;
  }
}

TEST_F(EngineTest, ARewriteThatChangesNoByteLeavesTheFileAlone) {
  struct Case {
    const char* what;
    std::string content;
    std::function<EngineResult()> operation;
    // Whether CONFIG.SYS must be another file afterwards. Deleting "C=3" at the end of
    // "A=1\nB=2\r\nC=3" is a case of its own: the new text is the beginning of the old, so a
    // comparison that ends with the new text would take the two for equal.
    bool replaced;
  } cases[] = {
      {"set to the value it has", "FILES=20\r\nBUFFERS=30\r\n",
       [] { return SetEntry(kFile, kTemp, "BUFFERS=", "30"); }, false},
      {"set to the value it has, in another case", "FILES=20\r\nbuffers=30\r\n",
       [] { return SetEntry(kFile, kTemp, "BUFFERS=", "30"); }, false},
      {"set to the value it has, its line end a LF", "FILES=20\r\nBUFFERS=30\n",
       [] { return SetEntry(kFile, kTemp, "BUFFERS=", "30"); }, false},
      {"set to another value of the same length", "FILES=20\r\nBUFFERS=30\r\n",
       [] { return SetEntry(kFile, kTemp, "BUFFERS=", "40"); }, true},
      {"delete what is not there", "FILES=20\r\n",
       [] { return DeleteEntry(kFile, kTemp, "BUFFERS="); }, false},
      {"delete what is not there, a LF ending", "FILES=20\n",
       [] { return DeleteEntry(kFile, kTemp, "BUFFERS="); }, false},
      {"delete the last line, which has no line end", "A=1\nB=2\r\nC=3",
       [] { return DeleteEntry(kFile, kTemp, "C="); }, true},
      {"set an HPFS line where there is none", "FILES=20\r\n",
       [] { return SetHpfsIfsEntry(kFile, kTemp, "C:\\OS2\\HPFS.IFS"); }, false},
      {"delete a cache line where there is none", "RUN=C:\\OS2\\OTHER.EXE\r\n",
       [] { return DeleteCacheRunEntry(kFile, kTemp); }, false},
  };
  for (const Case& c : cases) {
    WriteConfig(c.content);
    // The inode number tells a replaced file from one left alone, even where the text is the same.
    struct stat before {};
    ::stat((folder_.path() / "CONFIG.SYS").c_str(), &before);
    EXPECT_EQ(c.operation(), std::nullopt) << c.what;
    struct stat after {};
    ::stat((folder_.path() / "CONFIG.SYS").c_str(), &after);
    // A replacement is made while the old file still exists and is then renamed over it, so the
    // two cannot share an inode number, and equal numbers mean that nothing was replaced.
    EXPECT_EQ(after.st_ino != before.st_ino, c.replaced) << c.what;
    // The temporary file holds the full result also when CONFIG.SYS was left alone.
    EXPECT_EQ(Config(), folder_.Read("~CONFIG.TMP")) << c.what;
  }
}

TEST_F(EngineTest, CopiesFileLines) {
  folder_.Write("AUTOEXEC.SAV", "old backup\r\n");
  // Mixed line ends, a Ctrl-Z with text after it and no line end at the last line: the copy must
  // keep them all, and the old backup must be gone.
  folder_.Write("AUTOEXEC.BAT", "ECHO OFF\nPATH C:\\DOS\r\nX\x1aY");
  EXPECT_EQ(CopyFileLines("C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.SAV"), std::nullopt);
  EXPECT_EQ(folder_.Read("AUTOEXEC.SAV"), "ECHO OFF\nPATH C:\\DOS\r\nX\x1aY");
  // A source that cannot be opened and a destination that cannot be made have different failure
  // points, so a message can name the right file.
  EXPECT_EQ(CopyFileLines("C:\\MISSING", "C:\\AUTOEXEC.SAV"), kOpenFile);
  EXPECT_EQ(CopyFileLines("C:\\AUTOEXEC.BAT", "D:\\AUTOEXEC.SAV"), kOpenTemp);
  // Neither of the failed copies may have touched the backup of the first.
  EXPECT_EQ(folder_.Read("AUTOEXEC.SAV"), "ECHO OFF\nPATH C:\\DOS\r\nX\x1aY");
}

TEST_F(EngineTest, CopyFailuresLeaveTheDestinationUnchanged) {
  folder_.Write("CONFIG.SAV", "old backup\r\n");
  WriteConfig("A\r\n");
  struct Case {
    // The copy writes a new file and renames it over the destination, so each of these can fail
    // while the old backup is still in place. A failed write and a failed rename give the same
    // result, and a failed read of the source counts as failing to open it.
    testing::FileOperation operation;
    EngineResult result;
  } cases[] = {
      {testing::FileOperation::kCreateNew, kOpenTemp},
      {testing::FileOperation::kWrite, kWriteTemp},
      {testing::FileOperation::kRename, kWriteTemp},
      {testing::FileOperation::kRead, kOpenFile},
  };
  for (const Case& c : cases) {
    // Fails the first call of this kind and is made anew for each case, so the count starts over.
    testing::FailingFileSystem failing(1, EIO, {c.operation});
    ScopedFileSystem use(failing);
    EXPECT_EQ(CopyFileLines(kFile, "C:\\CONFIG.SAV"), c.result)
        << ::testing::PrintToString(c.result);
    EXPECT_EQ(folder_.Read("CONFIG.SAV"), "old backup\r\n") << ::testing::PrintToString(c.result);
  }
}

using testing::EngineOperation;
using testing::kEngineOperations;
using testing::kOperationFile;

// Within a step a small file is read from the disk once: every rewrite after the first works on
// the version in memory without a call of the file system, and the end of the step writes the
// file once, as the rewrites one by one outside a step would leave it.
TEST_F(EngineTest, RewritesInAStepWorkInMemoryAndItsEndWritesTheFileOnce) {
  WriteConfig(kOperationFile);
  // Runs the operations one after the other outside a step, each on the file the one before left,
  // to get the text that the step has to end with.
  for (const EngineOperation& operation : kEngineOperations)
    ASSERT_EQ(operation.run(kFile, kTemp), std::nullopt) << operation.name;
  const std::string rewritten = Config();
  WriteConfig(kOperationFile);
  // Removed so that the temporary file found at the end can only be the one made within the step.
  fs::remove(folder_.path() / "~CONFIG.TMP");
  // What the lookups answer, within the step from the version in memory.
  const auto Lookups = [] {
    // Joins both kinds of lookup for each key. It is asked once inside the step and once after it,
    // and the answers must agree: the version in memory has to read just like the file written
    // from it.
    std::vector<std::string> answers;
    for (const char* key : {"IFS=", "FILES=", "BUFFERS=", "RUN=", "SET ", "REM"})
      answers.push_back(GetEntryValue(kFile, key).value + "|" + GetEntryArgs(kFile, key));
    return answers;
  };
  std::vector<std::string> staged;
  testing::RecordingFileSystem recording(HostFiles());
  {
    ScopedFileSystem use(recording);
    Transaction step({folder_.path()});
    // Asked before the first rewrite, so it shows the text from the disk.
    EXPECT_EQ(GetEntryValue(kFile, "FILES=").value, "20");
    // Runs before the calls are counted, since reading the file and making the temporary file may
    // take calls of the file system.
    ASSERT_EQ(kEngineOperations[0].run(kFile, kTemp), std::nullopt);
    const std::size_t calls = recording.calls().size();
    for (const EngineOperation& operation : std::span(kEngineOperations).subspan(1))
      EXPECT_EQ(operation.run(kFile, kTemp), std::nullopt) << operation.name;
    staged = Lookups();
    // The other eight rewrites and all of the lookups added no call.
    EXPECT_EQ(recording.calls().size(), calls);
    // Up to Commit the file on the disk keeps its first text.
    EXPECT_EQ(Config(), kOperationFile);
    EXPECT_EQ(step.Commit(), std::nullopt);
  }
  EXPECT_EQ(Config(), rewritten);
  EXPECT_EQ(staged, Lookups());
  EXPECT_EQ(folder_.Read("~CONFIG.TMP"), "");  // made where a rewrite would make it, not written
  // Counts by the start of the name, as the name of a new version goes on with numbers that differ
  // from run to run.
  const auto count = [&](testing::FileOperation kind) {
    return std::ranges::count_if(recording.calls(), [&](const testing::Call& call) {
      return call.kind == kind && call.path.filename().string().starts_with(".CONFIG.SYS.new");
    });
  };
  EXPECT_EQ(count(testing::FileOperation::kCreateNew), 1);
  // Nine rewrites, yet one file created and one write for it.
  EXPECT_EQ(count(testing::FileOperation::kWrite), 1);
}

TEST_F(EngineTest, MissingFileGivesErrorAndNoTemporaryFile) {
  for (const EngineOperation& operation : kEngineOperations) {
    // No test file was written, so CONFIG.SYS is missing on drive C:, and drive D: is not mapped
    // at all. Both give the same failure point.
    EXPECT_EQ(operation.run(kFile, kTemp), kOpenFile) << operation.name;
    EXPECT_EQ(operation.run("D:\\CONFIG.SYS", kTemp), kOpenFile) << operation.name;
    // The source has to be opened before the temporary file is made; in the other order a failed
    // rewrite would leave an empty one.
    EXPECT_FALSE(folder_.Exists("~CONFIG.TMP")) << operation.name;
    EXPECT_FALSE(folder_.Exists("CONFIG.SYS")) << operation.name;
  }
}

TEST_F(EngineTest, OnlyRegularFilesAreReadOrWritten) {
  // A FIFO would block every read until a writer came, a link to a device fill the memory.
  ASSERT_EQ(::mkfifo((folder_.path() / "FIFO").c_str(), 0644), 0);
  // The device never comes to an end, so the check has to look at what the link leads to and not
  // at the link.
  fs::create_symlink("/dev/zero", folder_.path() / "ZERO");
  // An ordinary file, needed below as the source of a copy whose destination is the FIFO or the
  // link.
  WriteConfig(kOperationFile);
  for (const char* path : {"C:\\FIFO", "C:\\ZERO"}) {
    EXPECT_FALSE(GetEntryValue(path, "FILES=").matched) << path;
    EXPECT_EQ(GetEntryArgs(path, "PATH"), "") << path;
    EXPECT_EQ(GetHpfsIfsValue(path), "") << path;
    EXPECT_EQ(GetCacheRunValue(path), "") << path;
    for (const EngineOperation& operation : kEngineOperations)
      EXPECT_EQ(operation.run(path, kTemp), kOpenFile) << operation.name << path;
    EXPECT_EQ(CopyFileLines(path, "C:\\CONFIG.SAV"), kOpenFile) << path;
    // As a destination they are refused too, with the failure point of the file written.
    EXPECT_EQ(CopyFileLines(kFile, path), kOpenTemp) << path;
  }
  // Still a FIFO and still a link: a rename over either name would have put a plain file there.
  EXPECT_TRUE(fs::is_fifo(folder_.path() / "FIFO"));
  EXPECT_EQ(fs::read_symlink(folder_.path() / "ZERO"), "/dev/zero");
  EXPECT_FALSE(folder_.Exists("~CONFIG.TMP"));
  EXPECT_FALSE(folder_.Exists("CONFIG.SAV"));
}

/// The peak memory of the process so far, in KiB.
long PeakMemoryKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  // Linux gives this in KiB. The value is a high-water mark that does not fall when memory is
  // freed, so the difference of two readings shows growth beyond the earlier peak.
  return usage.ru_maxrss;
}

/// The memory that the operations on a file with a long line may take, in MiB. Under
/// AddressSanitizer every block freed waits in its quarantine, so that each operation's reads add
/// to the peak.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kFewMiB = 8;
#else
// Far below the 16 MiB of the line in the test, so an operation that held the line whole would go
// past it.
constexpr long kFewMiB = 6;
#endif

TEST_F(EngineTest, ALongLineThatNoPageShowsCostsNoMemory) {
  // A line of 16 MiB without a line end, written a block at a time so that the test holds none
  // of it: the operations must not hold it either.
  const std::string block(64 * 1024, 'x');
  // 256 blocks of 64 KiB make 16,777,216 bytes.
  constexpr int kBlocks = 256;
  {
    std::ofstream out(folder_.path() / "CONFIG.SYS", std::ios::binary);
    out << "FILES=20\r\nREM ";
    for (int i = 0; i < kBlocks; ++i) out << block;
  }
  // Taken after the file is written, so that the test's own block and stream are not charged to
  // the operations.
  const long before = PeakMemoryKiB();
  EXPECT_FALSE(GetEntryValue(kFile, "BUFFERS=").matched);
  EXPECT_EQ(SetEntry(kFile, kTemp, "FILES=", "30"), std::nullopt);
  // The long line is the last and has no line end, so it gets a CR LF before the new entry is
  // added.
  EXPECT_EQ(SetEntry(kFile, kTemp, "BREAK=", "ON"), std::nullopt);
  EXPECT_EQ(CopyFileLines(kFile, "C:\\CONFIG.SAV"), std::nullopt);
  // Drops the long line itself, which needs only its first characters to match. The copy was made
  // before, so the backup still has the line.
  EXPECT_EQ(DeleteEntry(kFile, kTemp, "REM "), std::nullopt);
  EXPECT_LT(PeakMemoryKiB() - before, kFewMiB * 1024);

  EXPECT_EQ(Config(), "FILES=30\r\nBREAK=ON\r\n");
  // Read only after the memory was measured, because this does hold all of the 16 MiB.
  std::string backup = folder_.Read("CONFIG.SAV");
  // The 14 bytes are "FILES=30\r\n" and "REM ", the 12 are the line end that the long line was
  // given and "BREAK=ON\r\n".
  EXPECT_EQ(backup.size(), 14 + kBlocks * block.size() + 12);
  EXPECT_TRUE(backup.starts_with("FILES=30\r\nREM xxx"));
  EXPECT_TRUE(backup.ends_with("xxx\r\nBREAK=ON\r\n"));
}

TEST_F(EngineTest, TemporaryFileThatCannotBeOpened) {
  WriteConfig(kOperationFile);
  fs::create_directory(folder_.path() / "DIR");
  for (const EngineOperation& operation : kEngineOperations) {
    // A drive that is not mapped, a folder, and the file itself under two spellings, which name
    // one file because case does not count. Using the file as its own temporary file would destroy
    // the text before it was read.
    for (const char* temp : {"D:\\~CONFIG.TMP", "C:\\DIR", kFile, "C:\\config.sys"}) {
      EXPECT_EQ(operation.run(kFile, temp), kOpenTemp) << operation.name << temp;
      EXPECT_EQ(Config(), kOperationFile) << operation.name << temp;
    }
    // The first file a rewrite creates is the temporary one, so this failure falls on it.
    testing::FailingFileSystem failing(1, EROFS, {testing::FileOperation::kCreateNew});
    ScopedFileSystem use(failing);
    EXPECT_EQ(operation.run(kFile, kTemp), kOpenTemp) << operation.name;
    EXPECT_EQ(Config(), kOperationFile) << operation.name;
  }
}

TEST_F(EngineTest, FailuresAtEachLaterPoint) {
  struct Point {
    const char* what;
    testing::FileOperation operation;
    // Counts the calls of the one kind from 1. The second kCreateNew is the new file, since the
    // first made the temporary one; the second kWrite is likewise the first to the new file.
    int failAt;
    FailurePoint step;
    bool tempComplete;  // whether the temporary file then holds the whole new version
  } points[] = {
      {"reading the file", testing::FileOperation::kRead, 1, kOpenFile, false},
      {"writing the temporary file", testing::FileOperation::kWrite, 1, kWriteTemp, false},
      // Pass 1 reads the file and then its end; pass 2 reads the temporary file back.
      {"reading the temporary file back", testing::FileOperation::kRead, 3, kReopenTemp, true},
      {"creating the new file", testing::FileOperation::kCreateNew, 2, kCreateFile, true},
      {"writing the new file", testing::FileOperation::kWrite, 2, kWriteFile, true},
      {"flushing the new file", testing::FileOperation::kSync, 1, kWriteFile, true},
      {"renaming the new file", testing::FileOperation::kRename, 1, kWriteFile, true},
  };
  for (const EngineOperation& operation : kEngineOperations) {
    // The appended entry is one write more (AppendedEntryNotWritten); the fault sweep covers the
    // rest of an appending rewrite.
    if (operation.appends) continue;
    // Run once without a failure, to learn the text that a complete temporary file must hold.
    WriteConfig(kOperationFile);
    ASSERT_EQ(operation.run(kFile, kTemp), std::nullopt) << operation.name;
    std::string rewritten = Config();
    for (const Point& point : points) {
      // Written anew for each point, so that every failure meets the same file and the comparison
      // below has a known text.
      WriteConfig(kOperationFile);
      // On a file system without hard links, where pass 2 copies the temporary file.
      const int failAt = point.failAt + (point.step == kReopenTemp ? operation.readsBefore : 0);
      testing::FailingFileSystem failing(failAt, ENOSPC, {point.operation}, false);
      {
        ScopedFileSystem use(failing);
        EXPECT_EQ(operation.run(kFile, kTemp), point.step) << operation.name << ": " << point.what;
      }
      // Makes sure that the result came from the planned failure and that the count was in fact
      // reached.
      EXPECT_TRUE(failing.failed()) << operation.name << ": " << point.what;
      EXPECT_EQ(Config(), kOperationFile) << operation.name << ": " << point.what;
      if (point.tempComplete) {
        // From the second pass on the new text is complete in the temporary file, so a failure
        // there loses none of it although CONFIG.SYS keeps the old.
        EXPECT_EQ(folder_.Read("~CONFIG.TMP"), rewritten) << operation.name << ": " << point.what;
      }
    }
  }
}

TEST_F(EngineTest, AppendedEntryNotWritten) {
  for (const char* content : {"", "A\r\n"}) {
    WriteConfig(content);
    // The lines go out first (the first write, if there are any), then the appended entry.
    int entryWrite = *content ? 2 : 1;
    // For "" the entry is the first write, for "A\r\n" the second, after the line that was there.
    testing::FailingFileSystem failing(entryWrite, ENOSPC, {testing::FileOperation::kWrite});
    ScopedFileSystem use(failing);
    // The entry has a failure point of its own, apart from that for the other writes to the
    // temporary file.
    EXPECT_EQ(SetEntry(kFile, kTemp, "BREAK=", "ON"), kAppendEntry);
    EXPECT_EQ(SetCacheRunEntry(kFile, kTemp, "CACHE.EXE /L"),
              std::nullopt);  // the failure was used up
    // There is no BREAK= line, so the failed rewrite left the file as it was and the next one
    // started from the old text.
    EXPECT_EQ(Config(), std::string(content) + "RUN=CACHE.EXE /L\r\n");
  }
}

TEST_F(EngineTest, NewFileBesideTheTargetCannotBeCreated) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  // Only the target lies in the read-only folder. The temporary file is on C:, where it can be
  // made, so the rewrite gets as far as the new file beside the target.
  Drives().Map('D', folder_.path() / "ro");
  folder_.Write("ro/CONFIG.SYS", kOperationFile);
  // Set after the file was written. Reading and entering the folder still work, so the source
  // opens, but no name can be added.
  fs::permissions(folder_.path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  // Both rewrites change the text; one that changed nothing would need no new file and so would
  // not get this failure.
  EXPECT_EQ(DeleteEntry("D:\\CONFIG.SYS", kTemp, "FILES="), kCreateFile);
  EXPECT_EQ(SetEntry("D:\\CONFIG.SYS", kTemp, "FILES=", "1"), kCreateFile);
  EXPECT_EQ(folder_.Read("ro/CONFIG.SYS"), kOperationFile);
}

}  // namespace
}  // namespace mw
