// What every page of the page table does alike, each page alone in the notebook on a copy of the
// sample boot drive: Enter and Esc leave the page as it is, the help key shows the page's panel,
// and a Save without changes leaves both files byte for byte and shows the page as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "app/helptable.h"
#include "app/programparts.h"
#include "tests/page_testing.h"
#include "tests/pathlist_testing.h"

namespace mw {
namespace {

using testing::RunResult;
using testing::RunScript;
using testing::SampleFile;
using testing::StatusForBoxes;

class EveryPageTest : public testing::PageTest, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void SetUp() override {
    testing::CopySampleBootDrive(drive_);
    PageTest::SetUp();
  }
  const PageInfo& Page() const { return ProgramParts.pages[GetParam()]; }
  /// Runs `script` on the page, turned to the top, with the User Settings page beside it for the
  /// Refresh that follows Save.
  RunResult Run(const std::string& script) const {
    return RunScript(drive_, "page " + std::string(Page().tabText) + "\n" + script, {},
                     testing::PageWithRefresh(static_cast<PageIndex>(GetParam())));
  }
  void ExpectTheSample() const {
    EXPECT_EQ(Config(), SampleFile("CONFIG.SYS"));
    EXPECT_EQ(drive_.Read("AUTOEXEC.BAT"), SampleFile("AUTOEXEC.BAT"));
  }
};

TEST_P(EveryPageTest, EnterAndEscKeepThePageAndHelpShowsItsPanel) {
  const std::vector<HelpTableEntry> table = HelpTable();
  const auto row = std::find_if(table.begin(), table.end(), [&](const HelpTableEntry& entry) {
    return entry.window == Page().dialog->id;
  });
  ASSERT_NE(row, table.end());
  const RunResult loaded = Run("dump\n");
  const RunResult result = Run("key enter\nkey esc\nkey help\ndump\n");
  EXPECT_EQ(result.status, StatusForBoxes(result)) << result.errors;
  EXPECT_EQ(result.output, "help\t" + std::to_string(row->panel) + "\n" + loaded.output);
  ExpectTheSample();
}

TEST_P(EveryPageTest, SaveWithoutChangesLeavesTheSampleAndShowsThePageAsBefore) {
  const RunResult loaded = Run("dump\n");
  const RunResult saved = Run("dump\nmain 990\ndump\n");
  EXPECT_EQ(saved.status, 0) << saved.errors;
  EXPECT_EQ(saved.output, loaded.output + loaded.output);
  ExpectTheSample();
}

std::string PageName(const ::testing::TestParamInfo<std::size_t>& info) {
  std::string name = ProgramParts.pages[info.param].tabText;
  std::erase_if(name, [](unsigned char c) { return std::isalnum(c) == 0; });
  return name;
}

INSTANTIATE_TEST_SUITE_P(PageTable, EveryPageTest, ::testing::Range<std::size_t>(0, kPageCount),
                         PageName);

}  // namespace
}  // namespace mw
