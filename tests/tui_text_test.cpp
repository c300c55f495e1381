// The help text as the terminal wraps it: paragraphs of the source joined and wrapped at word
// boundaries, tables kept with their text under their second column.
#include <gtest/gtest.h>

#include <string>

#include "tui/text.h"

namespace mw::tui {
namespace {

struct WrapCase {
  const char* description;
  const wchar_t* source;
  // The most characters a wrapped line may have, its indent included.
  std::size_t width;
  const wchar_t* wrapped;
};

// In the first case "one two three" takes 13 of 14 characters, so "four" starts a new line. In the
// Save row the text begins at column 12, which leaves 12 of 24: "writes the" fits, but "values"
// would not. In the last case the second column would begin at 25, beyond the width of 20, so the
// row wraps as plain words under its indent of two.
constexpr WrapCase kWrapCases[] = {
    {"unindented lines join and wrap at a blank", L"one two\nthree four five", 14,
     L"one two three\nfour five"},
    {"a blank line parts paragraphs", L"one two\n\nthree", 20, L"one two\n\nthree"},
    {"an indented line does not join the line above", L"Heading\n  one two\n  three", 20,
     L"Heading\n  one two three"},
    {"a table row wraps under its text and takes the lines indented to it",
     L"  Save      writes the values\n            of every page\n  Exit      closes", 24,
     L"  Save      writes the\n            values of\n            every page\n  Exit      closes"},
    {"an unindented table row keeps its column; two blanks after a full stop do not make one",
     L"Buffers   the number\n          of buffers\nIt is set.  Then saved", 22,
     L"Buffers   the number\n          of buffers\nIt is set. Then saved"},
    {"a row without a gap ends at the next row", L"  Undo last takes back\n  Undo all  takes", 30,
     L"  Undo last takes back\n  Undo all  takes"},
    {"a word wider than the line is cut", L"C:\\OS2\\SYSTEM\\PMSHELL.EXE", 10,
     L"C:\\OS2\\SYS\nTEM\\PMSHEL\nL.EXE"},
    {"a table's column that leaves too little room wraps as words",
     L"  Startup Folders Only   starts only those", 20,
     L"  Startup Folders\n  Only starts only\n  those"},
};

TEST(WrapHelpTest, WrapsParagraphsAndTables) {
  for (const WrapCase& c : kWrapCases) {
    SCOPED_TRACE(c.description);
    // A mismatch does not stop the loop, so one run reports every failing case, with its
    // description from the trace.
    EXPECT_EQ(WrapHelp(c.source, c.width), std::wstring(c.wrapped));
  }
}

}  // namespace
}  // namespace mw::tui
