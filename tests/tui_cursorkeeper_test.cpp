// The terminal's cursor stays the user's: the sequences that set its shape or colours are
// dropped from the output, whole and wrapped for tmux or screen, and nothing else is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tui/cursorkeeper.h"

namespace mw::tui {
namespace {

struct KeepCase {
  const char* description;
  const char* output;
  const char* passed;
};

constexpr KeepCase kKeepCases[] = {
    {"text and other sequences pass", "ab\x1b[1;1H\x1b[?25l\x1b[0;30;47mc\x1b(B",
     "ab\x1b[1;1H\x1b[?25l\x1b[0;30;47mc\x1b(B"},
    {"the cursor's shape is dropped", "a\x1b[3 qb\x1b[2 q\x1b[ q", "ab"},
    {"a blank in another sequence passes", "\x1b[3 p\x1b[ 3q", "\x1b[3 p\x1b[ 3q"},
    {"the cursor's and the pointer's colours and their resets are dropped",
     "\x1b]12;rgb:ffff/ffff/ffff\a\x1b]13;rgb:0000/0000/0000\x1b\\\x1b]14;x\a"
     "\x1b]112\a\x1b]113\a\x1b]114\x1b\\z",
     "z"},
    {"the title, the palette query and other colours pass",
     "\x1b]0;Marrowind\a\x1b]4;0;?\a\x1b]11;?\a\x1b]120\a\x1b]1;x\a",
     "\x1b]0;Marrowind\a\x1b]4;0;?\a\x1b]11;?\a\x1b]120\a\x1b]1;x\a"},
    {"wrapped for tmux, the colours are dropped with their wrapping",
     "\x1bPtmux;\x1b\x1b]14;rgb:ffff/ffff/ffff\a\x1b\\\x1bPtmux;\x1b\x1b]112\a\x1b\\"
     "\x1bPtmux;\x1b\x1b[3 q\x1b\\",
     ""},
    {"wrapped for screen, the colours are dropped with their wrapping",
     "\x1bP\x1b]12;rgb:b1b1/b1b1/b1b1\a\x1b\\x", "x"},
    {"a wrapped title passes whole", "\x1bPtmux;\x1b\x1b]0;t\a\x1b\\",
     "\x1bPtmux;\x1b\x1b]0;t\a\x1b\\"},
    {"a cursor colour with more after it in one command passes", "\x1b]12;red\a\x1b]0;t\a",
     "\x1b]0;t\a"},
    {"an ESC inside a sequence begins another", "\x1b[1\x1b[2 q\x1b]0;t\x1b[3 qx",
     "\x1b[1\x1b]0;tx"},
    {"UTF-8 text passes", "\xe2\x94\x80\xe2\x96\xba", "\xe2\x94\x80\xe2\x96\xba"},
};

TEST(CursorKeeperTest, DropsWhatChangesTheCursorAndNothingElse) {
  for (const KeepCase& c : kKeepCases) {
    SCOPED_TRACE(c.description);
    std::string whole;
    CursorKeeper{}.Put(c.output, whole);
    EXPECT_EQ(whole, c.passed);
    // The library writes a sequence one byte at a time as often as whole.
    CursorKeeper keeper;
    std::string bytewise;
    for (const char* at = c.output; *at != '\0'; ++at) keeper.Put({at, 1}, bytewise);
    EXPECT_EQ(bytewise, c.passed);
  }
}

TEST(CursorKeeperTest, AnOverlongSequencePassesAsItCame) {
  std::string output = "\x1b]12;" + std::string(5000, 'x') + "\a";
  std::string passed;
  CursorKeeper{}.Put(output, passed);
  EXPECT_EQ(passed, output);
}

}  // namespace
}  // namespace mw::tui
