// What every page of the page table does alike, each page alone in the notebook on a copy of the
// sample boot drive: Enter and Esc leave the page as it is, the help key shows the page's panel,
// a Save without changes leaves both files byte for byte and shows the page as before, and a Save
// whose rewrites cannot begin shows the page's boxes and leaves both files as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "app/helptable.h"
#include "app/programparts.h"
#include "pages/fat_cache/ids.h"
#include "pages/hpfs_cache/ids.h"
#include "pages/paths/ids.h"
#include "pages/shell/ids.h"
#include "pages/startup/ids.h"
#include "pages/swap_file/ids.h"
#include "pages/tasking/ids.h"
#include "tests/page_testing.h"
#include "tests/pathlist_testing.h"

namespace mw {
namespace {

using testing::Append;
using testing::kDialogAccepted;
using testing::RunResult;
using testing::RunScript;
using testing::SampleFile;
using testing::StatusForBoxes;

/// A page of the page table on a copy of the sample boot drive.
class SamplePageTest : public testing::PageTest {
 protected:
  void SetUp() override {
    testing::CopySampleBootDrive(drive_);
    PageTest::SetUp();
  }
  /// Runs `script` on `page`, turned to the top, with the User Settings page beside it for the
  /// Refresh that follows Save.
  /// The page of dialog template `dialog`.
  RunResult Run(int dialog, const std::string& script) const {
    return RunScript(
        drive_,
        "page " + std::string(ProgramParts.pages[testing::Row(dialog)].tabText) + "\n" + script, {},
        testing::PageWithRefresh(dialog));
  }
  void ExpectTheSample() const {
    EXPECT_EQ(Config(), SampleFile("CONFIG.SYS"));
    EXPECT_EQ(drive_.Read("AUTOEXEC.BAT"), SampleFile("AUTOEXEC.BAT"));
  }
};

class EveryPageTest : public SamplePageTest, public ::testing::WithParamInterface<std::size_t> {
 protected:
  const PageInfo& Page() const { return ProgramParts.pages[GetParam()]; }
  RunResult Run(const std::string& script) const {
    return SamplePageTest::Run(Page().dialog->id, script);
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

INSTANTIATE_TEST_SUITE_P(PageTable, EveryPageTest,
                         ::testing::Range<std::size_t>(0, ProgramParts.pages.size()), PageName);

/// Edits on a page whose rewrites cannot begin, and the boxes that its Saves show.
struct FailedRewrite {
  int page;  ///< its dialog template
  std::string script;
  std::string boxes;
};

std::string ErrorBox(const std::string& text) {
  return "box\tError\t" + text + "\tok\n";
}
const std::string kMorePath = Append(5, 985, "C:\\OS2\\MORE");

const FailedRewrite kFailedRewrites[] = {
    // Each statement that fails shows its box, and Save goes on.
    {ids::shell::kDialog, "text 3 C:\\OS2\\CMD.EXE\ntext 4 C:\\OS2\\PMSHELL.EXE\nmain 990\n",
     ErrorBox("Error") + ErrorBox("Error")},
    // The engine's text for SET AUTOSTART=, and SET RESTARTOBJECTS= is not tried.
    {ids::startup::kDialog, "click 3\nclick 8\nmain 990\n", ErrorBox("Error")},
    {ids::startup::kDialog, "click 8\nmain 990\n",
     ErrorBox("Error writing settings from the STARTUP page!")},
    // Shown once: the first failure ends the page's Save.
    {ids::tasking::kDialog, "text 3 5\ntext 5 512\nmain 990\n", ErrorBox("Error")},
    // The program path with the page's own message, the others with the engine's; the first
    // failure ends the page's Save.
    {ids::paths::kDialog, Append(3, 981, "C:\\NEW") + kMorePath + "main 990\n",
     kDialogAccepted + kDialogAccepted +
         ErrorBox("Error writing the PATH settings to CONFIG.SYS file.")},
    {ids::paths::kDialog, Append(4, 983, "C:\\NEW") + kMorePath + "main 990\n",
     kDialogAccepted + kDialogAccepted + ErrorBox("Error")},
    {ids::paths::kDialog, Append(5, 985, "C:\\NEW") + kMorePath + "main 990\n",
     kDialogAccepted + kDialogAccepted + ErrorBox("Error")},
    {ids::swap_file::kDialog, "text 5 C:\\ 1024\nmain 990\n",
     ErrorBox("Error writing SWAPPATH setting to CONFIG.SYS file.")},
    {ids::fat_cache::kDialog, "text 5 1024\nmain 990\nclick 4\nmain 990\n",
     ErrorBox("Error writing the FAT cache settings to CONFIG.SYS file.") +
         ErrorBox("Error deleting the FAT cache settings from CONFIG.SYS file.")},
    {ids::hpfs_cache::kDialog,
     "text 5 64\nmain 990\ntext 5 512\nclick 3\nmain 990\nclick 4\nmain 990\n",
     ErrorBox("Error writing the HPFS cache settings to CONFIG.SYS file.") +
         ErrorBox("Error writing the LazyWrite info to the CONFIG.SYS file.") +
         ErrorBox("Error deleting the HPFS settings from CONFIG.SYS file.")},
};

class FailedRewriteTest : public SamplePageTest,
                          public ::testing::WithParamInterface<FailedRewrite> {};

TEST_P(FailedRewriteTest, ShowsThePagesBoxesAndLeavesTheFiles) {
  // A folder where the temporary file belongs: no rewrite can begin.
  std::filesystem::create_directory(drive_.path() / "~CONFIG.TMP");
  const RunResult result = Run(GetParam().page, GetParam().script);
  EXPECT_EQ(result.output, GetParam().boxes);
  EXPECT_EQ(result.status, StatusForBoxes(result)) << result.errors;
  ExpectTheSample();
}

std::string RewriteName(const ::testing::TestParamInfo<FailedRewrite>& info) {
  std::string name =
      ProgramParts.pages[testing::Row(info.param.page)].tabText + std::to_string(info.index);
  std::erase_if(name, [](unsigned char c) { return std::isalnum(c) == 0; });
  return name;
}

INSTANTIATE_TEST_SUITE_P(Pages, FailedRewriteTest, ::testing::ValuesIn(kFailedRewrites),
                         RewriteName);

}  // namespace
}  // namespace mw
