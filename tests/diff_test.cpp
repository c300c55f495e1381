// The unified line diff that the Backups dialog shows.
#include "framework/diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mw {
namespace {

using Lines = std::vector<std::string>;

/// The lines "1" to "count", with the lines named in `changes` replaced.
Lines Numbered(int count, const std::vector<std::pair<int, const char*>>& changes = {}) {
  // Builds the plain numbers first and then overwrites single lines, so both sides of a case have
  // the same length and every other line is equal.
  Lines lines;
  for (int i = 1; i <= count; ++i) lines.push_back(std::to_string(i));
  // The line numbers count from 1, as those in a hunk header do, so {5, "five"} replaces lines[4].
  // They must lie in 1 to `count`, since the index is not checked.
  for (const auto& [line, text] : changes) lines[static_cast<std::size_t>(line - 1)] = text;
  return lines;
}

TEST(DiffTest, ShowsEachGroupOfChangesAsAHunkWithThreeLinesOfContext) {
  struct Case {
    const char* what;
    Lines from, to;
    const char* hunks;
  };
  const Case cases[] = {
      {"same lines", Numbered(5), Numbered(5), ""},
      {"both empty", {}, {}, ""},
      {"all added", {}, {"x", "y"}, "@@ -0,0 +1,2 @@\n+x\n+y\n"},
      {"all removed", {"x", "y"}, {}, "@@ -1,2 +0,0 @@\n-x\n-y\n"},
      {"one line changed", {"a"}, {"b"}, "@@ -1 +1 @@\n-a\n+b\n"},
      {"a change in the middle", Numbered(10), Numbered(10, {{5, "five"}}),
       "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n"},
      {"six unchanged lines between changes: one hunk", Numbered(20),
       Numbered(20, {{5, "five"}, {12, "twelve"}}),
       "@@ -2,14 +2,14 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n 9\n 10\n 11\n-12\n+twelve\n 13\n"
       " 14\n 15\n"},
      {"seven unchanged lines between changes: two hunks", Numbered(20),
       Numbered(20, {{5, "five"}, {13, "thirteen"}}),
       "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n"
       "@@ -10,7 +10,7 @@\n 10\n 11\n 12\n-13\n+thirteen\n 14\n 15\n 16\n"},
      {"a line added at the top and one removed at the end",
       {"a", "b", "c", "d", "e"},
       {"new", "a", "b", "c", "d"},
       "@@ -1,5 +1,5 @@\n+new\n a\n b\n c\n d\n-e\n"},
      {"lines moved: the longest common run is kept",
       {"a", "b", "c", "d"},
       {"c", "d", "a", "b"},
       "@@ -1,4 +1,4 @@\n-a\n-b\n c\n d\n+a\n+b\n"},
      {"lines added inside", {"a", "b"}, {"a", "x", "y", "b"}, "@@ -1,2 +1,4 @@\n a\n+x\n+y\n b\n"},
  };
  for (const Case& c : cases) {
    // The two name lines are expected only when there is a hunk: equal inputs give an empty text.
    std::string expected = *c.hunks ? std::string("--- OLD\n+++ NEW\n") + c.hunks : "";
    EXPECT_EQ(UnifiedDiff(c.from, c.to, "OLD", "NEW"), expected) << c.what;
  }
}

TEST(DiffTest, LargeFilesThatDifferThroughoutAreShownWhole) {
  Lines from, to;
  for (int i = 0; i < 3000; ++i) {
    from.push_back("old " + std::to_string(i));
    to.push_back("new " + std::to_string(i));
  }
  std::string diff = UnifiedDiff(from, to, "OLD", "NEW");
  // 34 characters are two name lines of 8 each and the 18 of the header up to its second range.
  EXPECT_EQ(diff.substr(0, 34), "--- OLD\n+++ NEW\n@@ -1,3000 +1,3000");
  // One header per 3 lines at the top, then 3000 removed and 3000 added lines.
  EXPECT_EQ(std::count(diff.begin(), diff.end(), '\n'), 3 + 6000);
}

}  // namespace
}  // namespace mw
