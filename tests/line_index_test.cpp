// The lookups read a file once for all the statements looked up in it, and again once it changed.
#include "engine/line_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entries.h"
#include "os/change.h"
#include "os/drivemap.h"
#include "os/lines.h"
#include "tests/failing_files.h"
#include "tests/testing.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

using LineIndexTest = testing::DriveCTest;

TEST_F(LineIndexTest, ManyLookupsReadTheFileOnce) {
  // A few lines are kept as they stand; many, repeated, are kept once each.
  for (int repeated : {1000, 100000}) {
    std::string content = "IFS=C:\\OS2\\HPFS.IFS /CACHE:64\r\nRUN=C:\\OS2\\CACHE.EXE /LAZY:ON\r\n";
    for (int i = 0; i < repeated; ++i) content += "REM SET X" + std::to_string(i % 10) + "=1\r\n";
    content += "FILES=20\r\nPATH C:\\OS2;C:\\\r\n";
    folder_.Write("CONFIG.SYS", content);
    // Counts the files opened, failing none of them.
    testing::FailingFileSystem counting(1 << 30, EIO, {testing::FileOperation::kOpenRead});
    ScopedFileSystem use(counting);
    for (int round = 0; round < 3; ++round) {
      EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "20");
      EXPECT_EQ(GetEntryArgs("C:\\CONFIG.SYS", "PATH"), "C:\\OS2;C:\\");
      EXPECT_EQ(GetHpfsIfsValue("C:\\CONFIG.SYS"), "C:\\OS2\\HPFS.IFS /CACHE:64");
      EXPECT_EQ(GetCacheRunValue("C:\\CONFIG.SYS"), "C:\\OS2\\CACHE.EXE /LAZY:ON");
      EXPECT_FALSE(GetEntryValue("C:\\CONFIG.SYS", "BUFFERS=").matched);
    }
    EXPECT_EQ(counting.count(), 1) << repeated;
  }
}

/// Among many distinct lines a lookup looks only at those that begin as its key does, the same
/// two characters without regard to case, and still finds the first line of its key.
TEST_F(LineIndexTest, LookupsAmongManyDistinctLinesFindTheFirstLineOfTheirKey) {
  std::string content;
  for (int i = 0; i < 5000; ++i) content += "REM comment " + std::to_string(i) + "\r\n";
  content += "fIles=20\r\nFILES=30\r\nF\r\nSET PATH=C:\\OS2\r\nset dpath=C:\\\r\nSEt X=1\r\n";
  folder_.Write("CONFIG.SYS", content);
  testing::FailingFileSystem counting(1 << 30, EIO, {testing::FileOperation::kOpenRead});
  ScopedFileSystem use(counting);
  struct Case {
    const char* key;
    bool matched;
    const char* value;
  } cases[] = {
      {"FILES=", true, "20"},          {"files=", true, "20"},
      {"F", true, "Iles=20"},          {"", true, "REM comment 0"},
      {"REM COMMENT 4999", true, ""},  {"SET DPATH=", true, "C:\\"},
      {"FI", true, "les=20"},          {"FX", false, ""},
      {"REM comment 5000", false, ""},
  };
  for (const Case& c : cases) {
    EntryValue found = GetEntryValue("C:\\CONFIG.SYS", c.key);
    EXPECT_EQ(found.matched, c.matched) << c.key;
    EXPECT_EQ(found.value, c.value) << c.key;
  }
  EXPECT_EQ(GetEntryValues("C:\\CONFIG.SYS", "SET "),
            (std::vector<std::string>{"PATH=C:\\OS2", "dpath=C:\\", "X=1"}));
  EXPECT_EQ(counting.count(), 1);
}

/// A Load looks at each file once: within a FileView the lookups ask the file system for the
/// file's status once, and again in the next view.
TEST_F(LineIndexTest, AViewLooksAtEachFileOnce) {
  testing::FailingFileSystem counting(1 << 30, EIO, {testing::FileOperation::kStat});
  ScopedFileSystem use(counting);
  for (int view = 1; view <= 2; ++view) {
    const std::string files = std::to_string(20 * view);
    folder_.Write("CONFIG.SYS", "FILES=" + files + "\r\nBUFFERS=30\r\n");
    FileView seeing;
    for (int round = 0; round < 3; ++round) {
      EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, files);
      EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "BUFFERS=").value, "30");
    }
    EXPECT_EQ(counting.count(), view);
  }
}

TEST_F(LineIndexTest, AFileChangedByAnotherProgramIsReadAgain) {
  fs::path file = folder_.Write("CONFIG.SYS", "FILES=20\r\n");
  EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "20");
  // Written in place, longer: its size tells.
  folder_.Write("CONFIG.SYS", "FILES=200\r\n");
  EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "200");
  // Replaced by a file of the same size: its identity tells.
  fs::path other = folder_.Write("OTHER", "FILES=300\r\n");
  fs::rename(other, file);
  EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "300");
  // A staged version is what a step reads, and the file again once the step is dropped.
  {
    Transaction step({folder_.path()});
    EXPECT_EQ(SetEntry("C:\\CONFIG.SYS", "C:\\~CONFIG.TMP", "FILES=", "40"), std::nullopt);
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "40");
  }
  EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "300");
  fs::remove(file);
  EXPECT_FALSE(GetEntryValue("C:\\CONFIG.SYS", "FILES=").matched);
  EXPECT_EQ(GetHpfsIfsValue("C:\\CONFIG.SYS"), "");
}

/// Whether lines are kept of the version of C:\CONFIG.SYS that a read sees now for lookups of the
/// statements `keys`, so that they answer without reading it (a staged version in memory is read
/// without a system call to count).
bool LinesKept(std::span<const std::string_view> keys) {
  const auto host = Drives().Resolve("C:\\CONFIG.SYS");
  LineReader reader;
  return host && reader.Open(*host) == 0 && KeptLines(*host, reader, keys) != nullptr;
}

/// Within a step the lookups after a rewrite answer from the lines it wrote, without reading the
/// version it staged, and as a reading of that version would answer.
TEST_F(LineIndexTest, ARewriteInAStepKeepsTheLinesItWrote) {
  const std::string longLine = "REM " + std::string(kLineHeadSize, 'x');
  struct Case {
    std::string content;
    bool keeps;  // whether the lines written are kept: no line longer than a line head
  };
  const Case cases[] = {
      {"FILES=20\r\nREM A\rB\r\nREM A\rB\nBUFFERS=30", true},
      {"REM A\rB\r\nFILES=20\r\n\x1a"
       "BUFFERS=40\r\n",
       true},
      {"REM A\rB\r\nFILES=20\r\n" + longLine + "\r\n", false},
  };
  for (const Case& c : cases) {
    folder_.Write("CONFIG.SYS", c.content);
    Transaction step({folder_.path()});
    EXPECT_EQ(SetEntry("C:\\CONFIG.SYS", "C:\\~CONFIG.TMP", "BUFFERS=", "50"), std::nullopt);
    EXPECT_EQ(InsertEntry("C:\\CONFIG.SYS", "C:\\~CONFIG.TMP", "IFS=", "C:\\OS2\\HPFS.IFS"),
              std::nullopt);
    const std::string_view keys[] = {"BUFFERS=", "IFS=", "REM A", "FILES="};
    EXPECT_EQ(LinesKept(keys), c.keeps) << c.content;
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "BUFFERS=").value, "50");
    EXPECT_EQ(GetHpfsIfsValue("C:\\CONFIG.SYS"), "C:\\OS2\\HPFS.IFS");
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "REM A").value, "\rB");
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "20");
  }
}

/// Within a step, the lines kept of the file serve the lookups after a rewrite only when the
/// rewrite read that same file: another program, which takes no lock, may write it meanwhile.
TEST_F(LineIndexTest, ARewriteKeepsTheLinesOfWhatItReadNotOfWhatWasKept) {
  struct Case {
    const char* what;
    std::function<void()> write;
  } cases[] = {
      {"written in place",
       [&] { folder_.Write("CONFIG.SYS", "FILES=99\r\nBUFFERS=30\r\nSHELL=X\r\n"); }},
      {"replaced by a rename",
       [&] {
         fs::rename(folder_.Write("OTHER", "FILES=99\r\nBUFFERS=30\r\nSHELL=X\r\n"),
                    folder_.path() / "CONFIG.SYS");
       }},
  };
  for (const Case& c : cases) {
    folder_.Write("CONFIG.SYS", "FILES=20\r\nBUFFERS=30\r\n");
    Transaction step({folder_.path()});
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "20") << c.what;
    c.write();
    EXPECT_EQ(SetEntry("C:\\CONFIG.SYS", "C:\\~CONFIG.TMP", "BUFFERS=", "50"), std::nullopt)
        << c.what;
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "99") << c.what;
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "SHELL=").value, "X") << c.what;
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "BUFFERS=").value, "50") << c.what;
  }
}

/// The lines of a version that a step put in place serve the file it became, until another
/// program writes the file.
TEST_F(LineIndexTest, TheLinesOfAStagedVersionServeTheFileItBecame) {
  folder_.Write("CONFIG.SYS", "FILES=20\r\n");
  {
    Transaction step({folder_.path()});
    EXPECT_EQ(SetEntry("C:\\CONFIG.SYS", "C:\\~CONFIG.TMP", "FILES=", "40"), std::nullopt);
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "40");
    EXPECT_EQ(step.Commit(), std::nullopt);
  }
  testing::FailingFileSystem counting(1 << 30, EIO, {testing::FileOperation::kOpenRead});
  {
    ScopedFileSystem use(counting);
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "40");
    EXPECT_EQ(counting.count(), 0);
    folder_.Write("CONFIG.SYS", "FILES=400\r\n");
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "400");
    EXPECT_EQ(counting.count(), 1);
  }
}

/// A step sees the files anew: it keeps the lines read before it only when the inode's generation
/// tells that the file is still the same one, and reads the file again when it cannot tell.
TEST_F(LineIndexTest, AStepKeepsTheLinesOfAFileItTellsIsTheSame) {
  fs::path file = folder_.Write("CONFIG.SYS", "FILES=20\r\n");
  if (!GenerationOf(file)) GTEST_SKIP() << "the file system keeps no inode generations";
  for (bool told : {true, false}) {
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "20");
    // Counts the generations asked for and the reads; the first fails unless the step can tell.
    testing::FailingFileSystem counting(
        told ? 1 << 30 : 1, EIO,
        {testing::FileOperation::kGeneration, testing::FileOperation::kRead});
    {
      ScopedFileSystem use(counting);
      Transaction step({folder_.path()});
      EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "20");
    }
    if (told)
      EXPECT_EQ(counting.count(), 1);  // the generation, and no read
    else
      EXPECT_GT(counting.count(), 2);  // the generation, then the file read
  }
}

/// What every kind of lookup answers for the file at a program path, one text per lookup.
/// The statements that Lookups looks up.
constexpr std::string_view kLookedUp[] = {
    "FILES=", "files=", "BUFFERS=", "IFS=", "RUN=", "REM", "SET X", ""};

std::vector<std::string> Lookups(std::string_view file) {
  std::vector<std::string> answers;
  for (std::string_view key : kLookedUp) {
    EntryValue found = GetEntryValue(file, key);
    answers.push_back(found.matched ? "value " + found.value : "no value");
    answers.push_back("args " + GetEntryArgs(file, key));
  }
  answers.push_back("HPFS " + GetHpfsIfsValue(file));
  answers.push_back("CACHE " + GetCacheRunValue(file));
  return answers;
}

/// Whether a line of `content` is longer than a line head.
bool HoldsALongLine(const std::string& content) {
  return std::ranges::any_of(content | std::views::split('\n'), [](auto line) {
    return std::ranges::distance(line) > static_cast<std::ptrdiff_t>(kLineHeadSize);
  });
}

/// Checks that the places kept of the version of `file` that a read sees now are where its lines
/// stand in `content`, that version, and how often; 1 when places are kept, else 0.
int CheckPlaces(const fs::path& file, const std::string& content) {
  LineReader reader;
  EXPECT_EQ(reader.Open(file), 0);
  const LinePlaces* places = nullptr;
  const std::vector<std::string_view>* lines = KeptLines(file, reader, {}, &places);
  if (!lines || !places) return 0;
  // Where each line stands, as the program splits the file into lines.
  const std::string_view text = std::string_view(content).substr(0, content.find('\x1a'));
  std::map<std::string_view, std::vector<std::uint64_t>> standing;
  bool exact = true, lastEnded = true;
  for (std::size_t start = 0, end; start < text.size(); start = end) {
    const std::size_t newline = text.find('\n', start);
    lastEnded = newline != std::string_view::npos;
    end = lastEnded ? newline + 1 : text.size();
    std::string_view line = text.substr(start, (lastEnded ? newline : end) - start);
    if (lastEnded && !line.ends_with('\r')) exact = false;
    if (lastEnded && line.ends_with('\r')) line.remove_suffix(1);
    standing[line].push_back(start);
  }
  EXPECT_EQ(places->exact, exact);
  EXPECT_EQ(places->linesEnd, text.size());
  EXPECT_EQ(places->lastEnded, lastEnded);
  EXPECT_EQ(places->lines.size(), lines->size());
  // Lines kept more than once (while they are few) share the places of their text.
  std::map<std::string_view, std::uint64_t> counted;
  for (std::size_t kept = 0; kept < lines->size() && kept < places->lines.size(); ++kept) {
    const LinePlaces::Places& at = places->lines[kept];
    const std::vector<std::uint64_t>& where = standing[(*lines)[kept]];
    counted[(*lines)[kept]] += at.count;
    for (std::uint64_t each = 0; each < std::min<std::uint64_t>(at.count, LinePlaces::kKept);
         ++each)
      EXPECT_TRUE(std::ranges::find(where, at.at[each]) != where.end())
          << "the line " << (*lines)[kept] << " at " << at.at[each];
  }
  for (const auto& [line, where] : standing) EXPECT_EQ(counted[line], where.size()) << line;
  return 1;
}

/// A rewrite in a step after the lines of the file were looked up keeps the lines that it makes
/// of them: the lookups after it answer from those, for every operation, as a reading of the
/// file it wrote answers; twice in a row, the second from the lines the first made. Where the
/// lookups kept where the lines stand, the rewrite copies the bytes between the lines it changes:
/// it writes the same file as one that reads every line.
TEST_F(LineIndexTest, TheLinesARewriteMakesOfTheKeptOnesAnswerAsTheFileWritten) {
  std::string repeated;
  for (int i = 0; i < 2000; ++i)
    repeated += "REM SET X" + std::to_string(i % 7) + "=1\r\nIFS=C:\\OS2\\HPFS.IFS /CACHE:64\r\n";
  // More distinct lines than are kept as they stand, around the statements.
  std::string distinct[2];
  for (int i = 0; i < 6000; ++i) distinct[i / 3000] += "REM line " + std::to_string(i) + "\r\n";
  struct Shape {
    const char* description;
    std::string content;
  };
  const Shape shapes[] = {
      {"a few lines, each statement once",
       "FILES=20\r\nBUFFERS=30\r\nREM A\rB\r\nIFS=C:\\OS2\\HPFS.IFS /CACHE:64\r\n"
       "RUN=C:\\OS2\\CACHE.EXE /LAZY:ON\r\n"},
      {"statements repeated, and lines that match a key but are not taken",
       "IFS=C:\\OS2\\FAT.IFS\r\nfiles=10\r\nRUN=C:\\CACHE.EXE\r\nIFS=C:\\OS2\\hpfs.ifs\r\n"
       "RUN=C:\\OS2\\CACHE.EXE /LAZY:OFF\r\nFILES=20\r\nfiles=10\r\nIFS=C:\\OS2\\FAT.IFS\r\n"},
      {"many lines, kept once each", repeated + "FILES=20\r\n" + repeated + "BUFFERS=30\r\n"},
      {"many distinct lines", distinct[0] + "FILES=20\r\nIFS=C:\\OS2\\HPFS.IFS /CACHE:64\r\n" +
                                  distinct[1] + "BUFFERS=30\r\n"},
      {"a tail after a Ctrl-Z",
       "FILES=20\r\nREM\r\n\x1a"
       "BUFFERS=40\r\nIFS=HPFS\r\n"},
      {"a last line without a line end", "BUFFERS=30\r\nREM A\r"},
      {"an empty file", ""},
      {"a line longer than a line head",
       "FILES=20\r\nREM " + std::string(kLineHeadSize, 'x') + "\r\nBUFFERS=30\r\n"},
      {"lines that end in LF alone", "FILES=20\nREM\r\nBUFFERS=30\n"},
      {"a statement three times", "FILES=20\r\nfiles=10\r\nFILES=20\r\nFILES=20\r\nREM\r\n"},
      {"a statement on the last line, without a line end", "FILES=20\r\nREM\r\nFILES=20"},
      {"a last line without a line end before a Ctrl-Z",
       "REM\r\nFILES=20\x1a"
       "FILES=9\r\n"},
      {"a statement across the end of the reader's block",
       "REM " + std::string(kFileBlockSize - 10, 'x') + "\r\nFILES=20\r\nBUFFERS=30\r\n"},
  };
  struct Operation {
    const char* description;
    std::function<EngineResult()> run;
    bool keeps = true;  // whether its entry reads back as one line, so that its lines are kept
  };
  const std::string file = "C:\\CONFIG.SYS", temp = "C:\\~CONFIG.TMP";
  const Operation operations[] = {
      {"SetEntry", [&] { return SetEntry(file, temp, "FILES=", "30"); }},
      {"SetEntry of what the file holds", [&] { return SetEntry(file, temp, "FILES=", "20"); }},
      {"SetEntry over lines of different texts",
       [&] { return SetEntry(file, temp, "REM", " SET X1=1"); }},
      {"SetEntry appending", [&] { return SetEntry(file, temp, "BREAK=", "ON"); }},
      {"SetEntry of an entry with a line end",
       [&] { return SetEntry(file, temp, "FILES=", "1\nBUFFERS=9"); }, false},
      {"SetEntry of an entry with a Ctrl-Z",
       [&] {
         return SetEntry(file, temp, "BREAK=",
                         "ON\x1a"
                         "BUFFERS=9");
       },
       false},
      {"SetEntry of an entry longer than a line head",
       [&] { return SetEntry(file, temp, "FILES=", std::string(kLineHeadSize, '9')); }, false},
      {"DeleteEntry", [&] { return DeleteEntry(file, temp, "files="); }},
      {"DeleteEntry of every line", [&] { return DeleteEntry(file, temp, ""); }},
      {"InsertEntry", [&] { return InsertEntry(file, temp, "BUFFERS=", "60"); }},
      {"InsertEntry of what the file holds",
       [&] { return InsertEntry(file, temp, "FILES=", "20"); }},
      {"InsertEntry of an entry with a line end",
       [&] { return InsertEntry(file, temp, "REM", "\r\nFILES=7"); }, false},
      {"SetHpfsIfsEntry", [&] { return SetHpfsIfsEntry(file, temp, "C:\\OS2\\HPFS.IFS"); }},
      {"SetHpfsIfsEntry to a line it does not take",
       [&] { return SetHpfsIfsEntry(file, temp, "C:\\OS2\\FAT.IFS"); }},
      {"InsertHpfsIfsEntry", [&] { return InsertHpfsIfsEntry(file, temp, "HPFS.IFS"); }},
      {"DeleteHpfsIfsEntry", [&] { return DeleteHpfsIfsEntry(file, temp); }},
      {"SetCacheRunEntry", [&] { return SetCacheRunEntry(file, temp, "C:\\CACHE.EXE /X"); }},
      {"DeleteCacheRunEntry", [&] { return DeleteCacheRunEntry(file, temp); }},
  };
  int copies = 0;
  // How many times the places were kept: of the file read, and of the file written.
  int placed = 0, placedAfter = 0;
  for (const Shape& shape : shapes)
    for (const Operation& operation : operations) {
      std::string writtenAfterALookup[2];
      for (bool lookedUp : {true, false})
        for (int times : {1, 2}) {
          SCOPED_TRACE(std::string(shape.description) + ", " + operation.description +
                       (lookedUp ? ", after a lookup, " : ", without a lookup, ") +
                       std::to_string(times) + " times");
          folder_.Write("CONFIG.SYS", shape.content);
          std::vector<std::string> answers;
          bool kept = false;
          {
            Transaction step({folder_.path()});
            if (lookedUp) {
              Lookups(file);
              placed += CheckPlaces(folder_.path() / "CONFIG.SYS", shape.content);
            }
            for (int time = 0; time < times; ++time) EXPECT_EQ(operation.run(), std::nullopt);
            kept = LinesKept(kLookedUp);
            answers = Lookups(file);
            EXPECT_EQ(step.Commit(), std::nullopt);
          }
          // A copy of a name of its own, so that no lines kept of an earlier one answer for it.
          const std::string copy = "COPY" + std::to_string(++copies) + ".SYS";
          fs::copy_file(folder_.path() / "CONFIG.SYS", folder_.path() / copy);
          placedAfter += CheckPlaces(folder_.path() / "CONFIG.SYS", folder_.Read(copy));
          EXPECT_EQ(kept, operation.keeps && !HoldsALongLine(folder_.Read(copy)));
          EXPECT_EQ(answers, Lookups("C:\\" + copy));
          std::string& afterALookup = writtenAfterALookup[times - 1];
          if (lookedUp)
            afterALookup = folder_.Read(copy);
          else
            EXPECT_TRUE(folder_.Read(copy) == afterALookup);
        }
    }
  std::cout << "places kept of " << placed << " files read and " << placedAfter
            << " files written\n";
  EXPECT_GT(placed, 0);
  EXPECT_GT(placedAfter, 0);
}

/// Another program writes the file in place, at the same size, and sets its time back, so that
/// the file looks as it was: a rewrite that finds the lines it changes no longer where they stood
/// reads every line, and writes over none of the other program's.
TEST_F(LineIndexTest, ARewriteThatFindsALineMovedSinceItWasKeptReadsEveryLine) {
  const fs::path file = folder_.Write("CONFIG.SYS", "FILES=20\r\nBUFFERS=30\r\nREM\r\n");
  if (!GenerationOf(file)) GTEST_SKIP() << "the file system keeps no inode generations";
  EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "BUFFERS=").value, "30");
  const fs::file_time_type time = fs::last_write_time(file);
  folder_.Write("CONFIG.SYS", "FILES=2\r\nBUFFERS=300\r\nREM\r\n");
  fs::last_write_time(file, time);
  {
    Transaction step({folder_.path()});
    EXPECT_EQ(SetEntry("C:\\CONFIG.SYS", "C:\\~CONFIG.TMP", "BUFFERS=", "40"), std::nullopt);
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "2");
    EXPECT_EQ(step.Commit(), std::nullopt);
  }
  EXPECT_EQ(folder_.Read("CONFIG.SYS"), "FILES=2\r\nBUFFERS=40\r\nREM\r\n");
}

/// Among many lines, a lookup looks only through those whose statements begin as its key does,
/// read as MatchesKey reads them: any case, blanks and tabs before the statement, a run of
/// blanks, tabs and equals signs as one. It answers as among the same lines alone, which it
/// looks through one by one, for keys of every length and statements of several forms.
TEST_F(LineIndexTest, LookupsAmongManyLinesAnswerAsAmongAFew) {
  using namespace std::string_literals;
  const std::string statements =
      "  set  Path = C:\\OS2\r\n\tPATH C:\\\r\nPath=X\r\nREM SET DELDIR=C:\\X\r\n"
      "rem\tset deldir = D\r\nSET DELDIR=E\r\nfiles =20\r\nFILES\t=30\r\nf\r\nFI\r\nF=1\r\n"
      "A B=2\r\na\tb=3\r\nA==4\r\nLIBPATH=.\r\nSET=1\r\n= x\r\n[COMMON]\r\n"
      "IFS=C:\\OS2\\HPFS.IFS\r\nRUN=C:\\OS2\\CACHE.EXE /LAZY\r\nset prompt=$p$g\r\n"
      "PROMPT $p\r\nNUL\0X=1\r\nDEVICE=C:\\OS2\\A.SYS\r\ndevice = C:\\OS2\\B.SYS\r\n"s;
  std::string filler;
  for (int i = 0; i < 5000; ++i) filler += "; filler " + std::to_string(i) + "\r\n";
  folder_.Write("FEW.SYS", statements);
  folder_.Write("MANY.SYS", statements + filler);
  const std::string_view pathForms[] = {"PATH ", "PATH=", "SET PATH="};
  const std::string_view deldirForms[] = {"REM SET DELDIR=", "SET DELDIR="};
  const auto answers = [&](std::string_view file) {
    std::vector<std::string> found;
    for (const char* key : {"PATH ",
                            "PATH=",
                            "SET PATH=",
                            "REM SET DELDIR=",
                            "SET DELDIR=",
                            "FILES=",
                            "F",
                            "FI",
                            "F=",
                            "A B=",
                            "A=",
                            "A",
                            "SET ",
                            "SET",
                            "LIBPATH=",
                            "IFS=",
                            "RUN=",
                            "PROMPT ",
                            "SET PROMPT=",
                            "= ",
                            "=",
                            "DEVICE=",
                            "DEVICE=C:\\OS2\\B",
                            "NUL",
                            "[COMMON]",
                            "X",
                            ""}) {
      const EntryValue value = GetEntryValue(file, key);
      found.push_back(std::string(key) + ": " + (value.matched ? value.value : "none"));
      found.push_back("args " + GetEntryArgs(file, key));
      if (*key != '\0')
        for (const std::string& each : GetEntryValues(file, key)) found.push_back("all " + each);
    }
    found.push_back("PATH: " + GetStatementValue(file, pathForms).value);
    found.push_back("DELDIR: " + GetStatementValue(file, deldirForms).value);
    found.push_back("HPFS " + GetHpfsIfsValue(file));
    found.push_back("CACHE " + GetCacheRunValue(file));
    return found;
  };
  EXPECT_EQ(answers("C:\\MANY.SYS"), answers("C:\\FEW.SYS"));
  EXPECT_EQ(GetStatementValue("C:\\MANY.SYS", pathForms).value, "C:\\OS2");
  EXPECT_EQ(GetEntryValues("C:\\MANY.SYS", "DEVICE="),
            (std::vector<std::string>{"C:\\OS2\\A.SYS", "C:\\OS2\\B.SYS"}));
}

/// A lookup among many lines that begin alike, as comments do, tests only those that begin as
/// its statement does, in each of its forms: a key that the comments begin with, "REM SET
/// DELDIR=", is not tested against every comment.
TEST_F(LineIndexTest, ALookupTestsOnlyTheLinesThatBeginAsItsStatement) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += "REM comment " + std::to_string(i) + "\r\n";
  for (int i = 0; i < 20000; ++i) content += "SET X" + std::to_string(i) + "=1\r\n";
  content += "REM SET DELDIR=C:\\DELETE\r\nPATH C:\\OS2\r\nSET PATH=C:\\\r\n";
  folder_.Write("CONFIG.SYS", content);
  const fs::path file = folder_.path() / "CONFIG.SYS";
  struct Case {
    std::vector<std::string_view> keys;
    std::vector<std::string_view> lines;  ///< the lines that hold one of the keys
  } cases[] = {
      {{"REM SET DELDIR="}, {"REM SET DELDIR=C:\\DELETE"}},
      {{"rem set deldir="}, {"REM SET DELDIR=C:\\DELETE"}},
      {{"PATH ", "PATH=", "SET PATH="}, {"PATH C:\\OS2", "SET PATH=C:\\"}},
      {{"SET PATH="}, {"SET PATH=C:\\"}},
  };
  for (const Case& c : cases) {
    bool opened = false;
    std::vector<std::string_view> lines;
    ASSERT_TRUE(IndexedLines(file, c.keys, &opened, &lines)) << c.keys.front();
    // Lines of other beginnings that share their bucket by chance may be among them.
    EXPECT_LE(lines.size(), c.lines.size() + 4) << c.keys.front();
    std::erase_if(lines, [&](std::string_view line) {
      return std::ranges::none_of(c.keys,
                                  [&](std::string_view key) { return MatchesKey(line, key); });
    });
    EXPECT_EQ(lines, c.lines) << c.keys.front();
  }
}

/// A file of more distinct lines than an index holds, or of a line longer than a line head, is
/// read once for all the lookups whose keys none of the lines the index dropped begins with; a
/// lookup whose key one of them begins with reads the file, and finds its line. A rewrite in a
/// step finds its line by its place, and the lookups after it read nothing.
TEST_F(LineIndexTest, AFileTooLargeToKeepIsReadOnceForTheLookupsOfALoad) {
  std::string distinct;
  for (int i = 0; i < 100000; ++i) distinct += "REM line " + std::to_string(i) + "\r\n";
  const std::string statements =
      "FILES=20\r\nfiles=30\r\nSET PATH=C:\\OS2\r\nIFS=C:\\OS2\\HPFS.IFS /CACHE:64\r\n";
  const std::string longLine = "REM " + std::string(kLineHeadSize, 'x') + "\r\n";
  const struct Shape {
    const char* description;
    std::string content;
  } shapes[] = {
      {"many distinct lines", distinct + statements},
      {"the statements first", statements + distinct},
      {"a line longer than a line head", longLine + statements + longLine},
  };
  const std::string_view forms[] = {"PATH ", "SET PATH="};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.description);
    folder_.Write("CONFIG.SYS", shape.content);
    testing::FailingFileSystem counting(1 << 30, EIO, {testing::FileOperation::kOpenRead});
    {
      ScopedFileSystem use(counting);
      FileView seeing;
      EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "20");
      EXPECT_EQ(GetEntryValues("C:\\CONFIG.SYS", "FILES="), (std::vector<std::string>{"20", "30"}));
      EXPECT_EQ(GetStatementValue("C:\\CONFIG.SYS", forms).value, "C:\\OS2");
      EXPECT_EQ(GetHpfsIfsValue("C:\\CONFIG.SYS"), "C:\\OS2\\HPFS.IFS /CACHE:64");
      for (const char* key : {"BUFFERS=", "REM SET DELDIR=", "SET DELDIR=", "RMSIZE="})
        EXPECT_FALSE(GetEntryValue("C:\\CONFIG.SYS", key).matched) << key;
      EXPECT_EQ(counting.count(), 1);
      // A key that lines dropped begin with.
      if (shape.content.find("REM line") != std::string::npos) {
        const EntryValue found = GetEntryValue("C:\\CONFIG.SYS", "rem line 19999");
        EXPECT_TRUE(found.matched && found.value.empty());
        EXPECT_EQ(counting.count(), 2);
      }
    }
    Transaction step({folder_.path()});
    EXPECT_EQ(SetEntry("C:\\CONFIG.SYS", "C:\\~CONFIG.TMP", "FILES=", "40"), std::nullopt);
    testing::FailingFileSystem reads(1 << 30, EIO, {testing::FileOperation::kOpenRead});
    {
      ScopedFileSystem use(reads);
      EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "40");
      EXPECT_FALSE(GetEntryValue("C:\\CONFIG.SYS", "BUFFERS=").matched);
    }
    EXPECT_EQ(reads.count(), 0);
    EXPECT_EQ(step.Commit(), std::nullopt);
    std::string expected = shape.content;
    expected.replace(expected.find("FILES=20"), 8, "FILES=40");
    EXPECT_TRUE(folder_.Read("CONFIG.SYS") == expected);
  }
}

}  // namespace
}  // namespace mw
