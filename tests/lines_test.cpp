#include "platform/lines.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/filesystem.h"
#include "tests/failing_files.h"
#include "tests/testing.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

/// Reads every line of `content` with its line-end indication.
std::vector<std::pair<std::string, bool>> ReadLines(const testing::TempFolder& folder,
                                                    const std::string& content) {
  LineReader reader;
  EXPECT_EQ(reader.Open(folder.Write("lines", content)), 0);
  std::vector<std::pair<std::string, bool>> lines;
  for (std::string line; reader.Next(line);) lines.emplace_back(line, reader.ended());
  EXPECT_EQ(reader.error(), 0);
  return lines;
}

TEST(LineReaderTest, SplitsLines) {
  using Lines = std::vector<std::pair<std::string, bool>>;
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
  };
  testing::TempFolder folder;
  for (const Case& c : cases) EXPECT_EQ(ReadLines(folder, c.content), c.lines) << c.what;
}

TEST(LineReaderTest, ReadsLinesLongerThanItsBuffer) {
  testing::TempFolder folder;
  std::string longLine(3 * kFileBlockSize, 'x');
  longLine[kFileBlockSize - 1] = '\r';  // a CR at the end of a buffer, its LF in the next one
  std::string cr = longLine.substr(0, kFileBlockSize - 1);
  auto lines = ReadLines(folder, cr + "\r\n" + longLine + "\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, cr);
  EXPECT_EQ(lines[1].first, longLine);
}

TEST(LineReaderTest, CopiesTheTailFromTheCtrlZOn) {
  testing::TempFolder folder;
  std::string tail = "\x1a\r\nC\n" + std::string(2 * kFileBlockSize, 't') + "\x1a";
  LineReader reader;
  ASSERT_EQ(reader.Open(folder.Write("lines", "A\r\nB" + tail)), 0);
  std::string line;
  EXPECT_TRUE(reader.Next(line));
  EXPECT_TRUE(reader.Next(line));
  EXPECT_EQ(line, "B");
  EXPECT_FALSE(reader.Next(line));
  OutputFile out;
  ASSERT_EQ(out.CreateNew(folder.path() / "tail"), 0);
  EXPECT_TRUE(reader.CopyRest(out));
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(folder.Read("tail"), tail);
}

TEST(LineReaderTest, ReadErrorEndsTheFileAndIsReported) {
  testing::TempFolder folder;
  fs::path file = folder.Write("lines", "A\nB\n");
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
  EXPECT_EQ(reader.Open(folder.path()), EISDIR);
  EXPECT_EQ(reader.Open(folder.path() / "missing"), ENOENT);
}

}  // namespace
}  // namespace mw
