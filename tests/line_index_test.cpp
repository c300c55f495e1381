// The lookups read a file once for all the statements looked up in it, and again once it changed.
#include "engine/line_index.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "engine/entries.h"
#include "platform/change.h"
#include "platform/drivemap.h"
#include "platform/lines.h"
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
    ChangeStep step({folder_.path()});
    EXPECT_EQ(SetEntry("C:\\CONFIG.SYS", "C:\\~CONFIG.TMP", "FILES=", "40"), "");
    EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "40");
  }
  EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "300");
  fs::remove(file);
  EXPECT_FALSE(GetEntryValue("C:\\CONFIG.SYS", "FILES=").matched);
  EXPECT_EQ(GetHpfsIfsValue("C:\\CONFIG.SYS"), "Error");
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
    ChangeStep step({folder_.path()});
    EXPECT_EQ(SetEntry("C:\\CONFIG.SYS", "C:\\~CONFIG.TMP", "BUFFERS=", "50"), "");
    EXPECT_EQ(InsertEntry("C:\\CONFIG.SYS", "C:\\~CONFIG.TMP", "IFS=", "C:\\OS2\\HPFS.IFS"), "");
    testing::FailingFileSystem counting(1 << 30, EIO, {testing::FileOperation::kRead});
    {
      ScopedFileSystem use(counting);
      EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "BUFFERS=").value, "50");
      EXPECT_EQ(GetHpfsIfsValue("C:\\CONFIG.SYS"), "C:\\OS2\\HPFS.IFS");
      EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "REM A").value, "\rB");
      EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "20");
    }
    EXPECT_EQ(counting.count() == 0, c.keeps) << c.content;
  }
}

/// The lines of a version that a step put in place serve the file it became, until another
/// program writes the file.
TEST_F(LineIndexTest, TheLinesOfAStagedVersionServeTheFileItBecame) {
  folder_.Write("CONFIG.SYS", "FILES=20\r\n");
  {
    ChangeStep step({folder_.path()});
    EXPECT_EQ(SetEntry("C:\\CONFIG.SYS", "C:\\~CONFIG.TMP", "FILES=", "40"), "");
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
      ChangeStep step({folder_.path()});
      EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "20");
    }
    if (told)
      EXPECT_EQ(counting.count(), 1);  // the generation, and no read
    else
      EXPECT_GT(counting.count(), 2);  // the generation, then the file read
  }
}

TEST_F(LineIndexTest, AFileOfTooManyDifferentLinesIsStillAnswered) {
  std::string content;
  for (int i = 0; i < 70000; ++i) content += "REM " + std::to_string(i) + "\r\n";
  folder_.Write("CONFIG.SYS", content + "FILES=20\r\nFILES=30\r\n");
  EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "FILES=").value, "20");
  EXPECT_EQ(GetEntryValue("C:\\CONFIG.SYS", "REM 69999").value, "");
  EXPECT_TRUE(GetEntryValue("C:\\CONFIG.SYS", "REM 69999").matched);
}

}  // namespace
}  // namespace mw
