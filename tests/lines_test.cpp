/*
 * Exercises LineReader by sending the same bytes through it in several ways and comparing the
 * results. Read writes the content to a file, opens it with five separate readers and collects
 * what each one gives in a Reading. The table in SplitsLines pairs contents with the lines
 * expected of them, and its two copies of each file must equal the original byte for byte. The
 * remaining tests cover lines longer than a block, the tail from a Ctrl-Z on, a failing read and
 * paths that cannot be opened.
 */
#include "os/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "os/filesystem.h"
#include "tests/failing_files.h"
#include "tests/testing.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::pair<std::string, bool>>;

/// What reading a file gave, three ways.
struct Reading {
  Lines lines;                     ///< whole lines, with their line-end indication
  std::vector<std::string> heads;  ///< the heads alone, the rest of each line skipped
  std::string copy;      ///< lines copied through with CR LF line ends, then the rest of the file
  std::string together;  ///< the same, the lines after each copied one that do not begin with
                         ///< "B" copied together with it
  Lines expected;        ///< whole lines, each first taken for the one before it (TakeLineIf)
};

Reading Read(const testing::TempFolder& folder, const std::string& content) {
  fs::path file = folder.Write("lines", content);
  Reading reading;
  LineReader whole, heads, copied;
  EXPECT_EQ(whole.Open(file), 0);
  for (std::string line; whole.Next(line);) reading.lines.emplace_back(line, whole.ended());
  EXPECT_EQ(heads.Open(file), 0);
  // Nothing here asks for the rest of a line, so NextHead itself has to pass over it to reach the
  // next line.
  for (std::string_view head; heads.NextHead(head);) reading.heads.emplace_back(head);
  EXPECT_EQ(copied.Open(file), 0);
  OutputFile out;
  // SplitsLines calls this with one folder for all its cases, so the copy left by the case before
  // has to go first.
  fs::remove(folder.path() / "copy");
  EXPECT_EQ(out.CreateNew(kNoFolder, (folder.path() / "copy").string()), 0);
  // The && chain keeps the bytes in file order: head, rest of the line, line end. A last line
  // without a line end gets none written, or the copy would be longer than the file.
  for (std::string_view head; copied.NextHead(head);)
    EXPECT_TRUE(out.Write(head) && copied.CopyRestOfLine(out) &&
                (!copied.ended() || out.Write(copied.lineEnd())));
  // What remains is whatever follows the last line. For "A\r\nB\x1a\r\nC\r\n" the loop copies A
  // and B, and this adds the Ctrl-Z and everything behind it.
  EXPECT_TRUE(copied.CopyRest(out));
  EXPECT_TRUE(out.Close());
  reading.copy = folder.Read("copy");
  LineReader together;
  EXPECT_EQ(together.Open(file), 0);
  OutputFile both;
  fs::remove(folder.path() / "together");
  EXPECT_EQ(both.CreateNew(kNoFolder, (folder.path() / "together").string()), 0);
  auto notB = [](std::string_view next) { return !next.starts_with("B"); };
  // CopyLinesWhile has to leave the first line it refuses for the next NextHead. In ManyLines, B0
  // takes L1 to L6 along with it, and B7 starts the next round.
  for (std::string_view head; together.NextHead(head);)
    EXPECT_TRUE(both.Write(head) && together.CopyRestOfLine(both) &&
                (!together.ended() || both.Write(together.lineEnd())) &&
                together.CopyLinesWhile(notB, both));
  EXPECT_TRUE(together.CopyRest(both));
  EXPECT_TRUE(both.Close());
  reading.together = folder.Read("together");
  LineReader expecting;
  EXPECT_EQ(expecting.Open(file), 0);
  // `line` keeps the text last read, which is offered as the guess for the next line. A refused
  // guess must leave the reader where it was, since Next then reads that same line. A taken line
  // is recorded as ended, so an unended one such as the final "RUN" before a Ctrl-Z must be
  // refused and come through Next.
  for (std::string line;;) {
    if (!reading.expected.empty() && expecting.TakeLineIf(line)) {
      reading.expected.emplace_back(line, true);
      continue;
    }
    if (!expecting.Next(line)) break;
    reading.expected.emplace_back(line, expecting.ended());
  }
  // The loops above stop on a read error just as they do at the end of the file; only error()
  // tells the two apart.
  for (const LineReader* reader : {&whole, &heads, &copied, &together, &expecting})
    EXPECT_EQ(reader->error(), 0);
  return reading;
}

/// Many short lines over several blocks, ending in CR LF, in LF and in nothing, some beginning
/// with "B".
std::pair<std::string, Lines> ManyLines() {
  std::string content;
  Lines lines;
  // As 7 and 5 share no factor, lines with "B" occur with both line ends: B0 ends in LF, B7 in CR
  // LF.
  for (int i = 0; i < 30000; ++i) {
    std::string line = (i % 7 == 0 ? "B" : "L") + std::to_string(i);
    content += line + (i % 5 == 0 ? "\n" : "\r\n");
    lines.emplace_back(line, true);
  }
  content += "LAST";
  lines.emplace_back("LAST", false);
  return {content, lines};
}

/// One line repeated over more than a block, so that one of them lies across its end.
std::pair<std::string, Lines> RepeatedLines() {
  std::string content;
  Lines lines;
  while (content.size() < kFileBlockSize + 100) {
    content += "ABCDEFGHIJ\r\n";
    lines.emplace_back("ABCDEFGHIJ", true);
  }
  return {content, lines};
}

TEST(LineReaderTest, SplitsLines) {
  const std::string head(kLineHeadSize - 1, 'h');
  // One byte short of two blocks, so that a CR appended to it is the last byte of the second block
  // and its LF the first of the third.
  const std::string twoBlocks(2 * kFileBlockSize - 1, 'b');
  const std::string longLine(3 * kFileBlockSize + 5, 'l');
  struct Case {
    const char* what;
    std::string content;
    Lines lines;
  } cases[] = {
      {"CR LF and LF", "A\r\nB\nC", {{"A", true}, {"B", true}, {"C", false}}},
      {"empty file", "", {}},
      {"empty lines", "\r\n\n", {{"", true}, {"", true}}},
      {"a lone CR stays", "A\rB\r\nC\r", {{"A\rB", true}, {"C\r", false}}},
      {"one CR of two", "A\r\r\n", {{"A\r", true}}},
      {"Ctrl-Z ends the lines", "A\r\nB\x1a\r\nC\r\n", {{"A", true}, {"B", false}}},
      {"Ctrl-Z at a line start", "A\n\x1a", {{"A", true}}},
      {"Ctrl-Z past the first block read",
       std::string(kFileBlockSize + 10, 'x') + "\r\nB\x1a\nC\n",
       {{std::string(kFileBlockSize + 10, 'x'), true}, {"B", false}}},
      {"NUL and high bytes",
       std::string("N\0\xff\xe9\n", 5),
       {{std::string("N\0\xff\xe9", 4), true}}},
      {"CR LF right after a full head", head + "\r\nB", {{head, true}, {"B", false}}},
      {"a lone CR right after a full head", head + "\rC\n", {{head + "\rC", true}}},
      {"CR LF across two blocks of a line's rest",
       twoBlocks + "\r\nB\n",
       {{twoBlocks, true}, {"B", true}}},
      {"a long last line ending in a lone CR", twoBlocks + "\r", {{twoBlocks + "\r", false}}},
      {"a long line that a Ctrl-Z ends", longLine + "\x1aT\r\n", {{longLine, false}}},
      {"a long line, then a short one", longLine + "\nZ\n", {{longLine, true}, {"Z", true}}},
      {"many short lines", ManyLines().first, ManyLines().second},
      {"repeated lines, some of them different by a byte, a CR or the line end",
       "RUN\r\nRUN\r\nRUN\nRUN\r\r\nRUNS\r\nRUN\r\nRUN\r\nRUN\x1a"
       "RUN\r\n",
       {{"RUN", true},
        {"RUN", true},
        {"RUN", true},
        {"RUN\r", true},
        {"RUNS", true},
        {"RUN", true},
        {"RUN", true},
        {"RUN", false}}},
      {"a repeated line across the end of a block", RepeatedLines().first, RepeatedLines().second},
  };
  testing::TempFolder folder;
  for (const Case& c : cases) {
    Reading reading = Read(folder, c.content);
    EXPECT_EQ(reading.lines, c.lines) << c.what;
    EXPECT_EQ(reading.expected, c.lines) << c.what;
    // Each line copied with its own line end, and the tail after them, are the file.
    EXPECT_EQ(reading.copy, c.content) << c.what;
    EXPECT_EQ(reading.together, c.content) << c.what;
    // The loop below indexes the heads by line number, so a differing count has to stop the test
    // here.
    ASSERT_EQ(reading.heads.size(), c.lines.size()) << c.what;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const std::string& line = c.lines[i].first;
      EXPECT_EQ(line.substr(0, reading.heads[i].size()), reading.heads[i]) << c.what;
      // Together with the prefix check above, this demands a short line whole, while a longer one
      // may be cut, but not before kLineHeadSize - 1 characters.
      EXPECT_GE(reading.heads[i].size(), std::min(line.size(), kLineHeadSize - 1)) << c.what;
    }
  }
}

TEST(LineReaderTest, ReadsLinesLongerThanItsBuffer) {
  testing::TempFolder folder;
  std::string longLine(3 * kFileBlockSize, 'x');
  longLine[kFileBlockSize - 1] = '\r';  // a CR at the end of a buffer, its LF in the next one
  std::string cr = longLine.substr(0, kFileBlockSize - 1);
  // The first line's CR is the last byte of the first block and its LF opens the second. The
  // second line holds a CR followed by 'x', which must stay in the text.
  Lines lines = Read(folder, cr + "\r\n" + longLine + "\n").lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, cr);
  EXPECT_EQ(lines[1].first, longLine);
}

TEST(LineReaderTest, CopiesTheTailFromTheCtrlZOn) {
  testing::TempFolder folder;
  // The tail holds a second Ctrl-Z at its very end, which must be copied like any other byte.
  std::string tail = "\x1a\r\nC\n" + std::string(2 * kFileBlockSize, 't') + "\x1a";
  LineReader reader;
  ASSERT_EQ(reader.Open(folder.Write("lines", "A\r\nB" + tail)), 0);
  std::string line;
  EXPECT_TRUE(reader.Next(line));
  EXPECT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "B");
  // Reaching the Ctrl-Z must not use it up, because CopyRest is expected to begin with it.
  EXPECT_FALSE(reader.Next(line));
  OutputFile out;
  ASSERT_EQ(out.CreateNew(kNoFolder, (folder.path() / "tail").string()), 0);
  EXPECT_TRUE(reader.CopyRest(out));
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(folder.Read("tail"), tail);
}

TEST(LineReaderTest, ReadErrorEndsTheFileAndIsReported) {
  testing::TempFolder folder;
  fs::path file = folder.Write("lines", "A\nB\n");
  // Set up after the file is written. Open still has to succeed, so the error first shows in Next,
  // which returns false as at the end of a file.
  testing::FailingFileSystem failing(1, EIO, {testing::FileOperation::kRead});
  ScopedFileSystem use(failing);
  LineReader reader;
  ASSERT_EQ(reader.Open(file), 0);
  std::string line;
  EXPECT_FALSE(reader.Next(line));
  EXPECT_EQ(reader.error(), EIO);
}

TEST(LineReaderTest, RefusesAFolder) {
  testing::TempFolder folder;
  LineReader reader;
  // The same reader is opened again after a failure, and must then report the new error.
  EXPECT_EQ(reader.Open(folder.path()), EISDIR);
  EXPECT_EQ(reader.Open(folder.path() / "missing"), ENOENT);
}

}  // namespace
}  // namespace mw
