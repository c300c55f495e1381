// The Swap file page, driven through the script runner on a boot drive in a temporary folder: Load,
// Save with its directory check, the optimize action on several memory sizes, and Undo.
#include "pages/swap_file/swap_file_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "framework/pageframework.h"
#include "framework/settings.h"
#include "os/system.h"
#include "pages/swap_file/ids.h"
#include "resources/dialogs.h"
#include "script/scriptrunner.h"
#include "tests/page_testing.h"
#include "windows/frontend.h"

namespace mw {
namespace {

using testing::kRestart;
using testing::OnlyPage;
using testing::RunResult;
using testing::RunScript;
using testing::StatusForBoxes;

/// The dump of the page: the field (a tab in it shown as \t) and the Undo button.
std::string PageDump(std::string field, bool undoEnabled) {
  for (std::size_t tab = field.find('\t'); tab != std::string::npos; tab = field.find('\t', tab))
    field.replace(tab, 1, "\\t");
  return testing::EntryLine(ids::swap_file::kSwapPathField, field) + testing::UndoLine(undoEnabled);
}

const std::string kConfigHead = "FILES=20\r\nBUFFERS=30\r\n";
const std::string kConfigTail = "PROTECTONLY=NO\r\n";

/// A CONFIG.SYS with the line `swapLine` (none when empty) between two others.
std::string ConfigWith(const std::string& swapLine) {
  return kConfigHead + (swapLine.empty() ? "" : swapLine + "\r\n") + kConfigTail;
}

class SwapFilePageTest : public testing::PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    drive_.Write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
    drive_.Write("OS2/SYSTEM/COUNTRY.SYS", "");
  }

  /// Runs `script` on the page with `config` as CONFIG.SYS (none: no such file).
  RunResult Run(const std::optional<std::string>& config, const std::string& script,
                const std::string& memory = "16M") {
    if (config)
      WriteConfig(*config);
    else
      std::filesystem::remove(drive_.path() / "CONFIG.SYS");
    return RunScript(drive_, "page SwapFile\n" + script, {"--memory", memory},
                     OnlyPage(ids::swap_file::kDialog));
  }
};

TEST_F(SwapFilePageTest, LoadShowsTheWholeValue) {
  const std::string longValue = "C:\\OS2\\SYSTEM " + std::string(200, '7');
  struct Case {
    const char* name;
    std::optional<std::string> config;  // none: no CONFIG.SYS
    std::string field;
  };
  const Case cases[] = {
      {"directory and numbers", ConfigWith("SWAPPATH=C:\\OS2\\SYSTEM 2048 4096"),
       "C:\\OS2\\SYSTEM 2048 4096"},
      {"key in lower case, blanks after the equals sign not part of the value",
       ConfigWith("swappath= D:\\SWAP  512 "), "D:\\SWAP  512 "},
      {"the first of two statements", ConfigWith("SWAPPATH=C:\\ 1 2\r\nSWAPPATH=D:\\ 3 4"),
       "C:\\ 1 2"},
      {"a value longer than a line of the file", ConfigWith("SWAPPATH=" + longValue), longValue},
      {"key without a value", ConfigWith("SWAPPATH="), ""},
      {"no statement", ConfigWith(""), ""},
      {"no CONFIG.SYS at all", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // Restart loads the page a second time: it shows the same.
    ExpectRun(c.name, Run(c.config, "dump\nanswer yes\nmain 994\ndump\n"),
              (c.config ? "" : testing::kOpenConfigSysCancelled) + PageDump(c.field, false) +
                  kRestart + PageDump(c.field, false));
  }
}

TEST_F(SwapFilePageTest, SaveTypedValue) {
  const std::string original = ConfigWith("SWAPPATH=C:\\OS2\\SYSTEM 2048 4096");
  const std::string notFound =
      "box\tWarning\tSpecified SWAP directory not found; Not saving.\tok\n";
  struct Case {
    const char* name;
    std::string config;
    std::string typed;
    std::string output;
    std::string saved;  // the CONFIG.SYS after Save
  };
  const Case cases[] = {
      {"directory gets a closing backslash", original, "C:\\OS2\\SYSTEM 1024 2048", "",
       ConfigWith("SWAPPATH=C:\\OS2\\SYSTEM\\ 1024 2048")},
      {"directory typed with a closing backslash", original, "C:\\OS2\\SYSTEM\\ 2048 4096", "",
       ConfigWith("SWAPPATH=C:\\OS2\\SYSTEM\\ 2048 4096")},
      {"directory found without regard to case, written as typed", original,
       "c:\\os2\\system 512  1024", "", ConfigWith("SWAPPATH=c:\\os2\\system\\ 512  1024")},
      {"a drive's root is not checked", original, "D:\\ 2048 4096", "",
       ConfigWith("SWAPPATH=D:\\ 2048 4096")},
      {"nor is any directory of 3 characters", original, "D:X 2048", "",
       ConfigWith("SWAPPATH=D:X\\ 2048")},
      {"missing directory", original, "D:\\NOSUCH 2048 4096", notFound, original},
      {"missing directory on a present drive", original, "C:\\NOSUCH\\ 2048", notFound, original},
      {"no blank: written as typed, unchecked", original, "D:\\NOSUCH", "",
       ConfigWith("SWAPPATH=D:\\NOSUCH")},
      {"no blank and no backslash added", original, "C:\\OS2\\SYSTEM", "",
       ConfigWith("SWAPPATH=C:\\OS2\\SYSTEM")},
      {"empty field", original, "", "box\tError\tSWAPPATH setting can not be blank.\tok\n",
       original},
      {"no statement: added at the end", ConfigWith(""), "C:\\OS2\\SYSTEM 2048 4096", "",
       ConfigWith("") + "SWAPPATH=C:\\OS2\\SYSTEM\\ 2048 4096\r\n"},
      {"only the first statement, which the page shows, is replaced",
       ConfigWith("SWAPPATH=C:\\ 1\r\nswappath=C:\\ 2"), "C:\\ 3", "",
       ConfigWith("SWAPPATH=C:\\ 3\r\nswappath=C:\\ 2")},
  };
  for (const Case& c : cases) {
    ExpectRun(c.name, Run(c.config, "text 5 " + c.typed + "\nmain 990\n"), c.output, c.saved);
  }
}

TEST_F(SwapFilePageTest, SaveWithoutChangesKeepsTheStatement) {
  struct Case {
    const char* name;
    std::string swapLine;
    std::string output;
  };
  const Case cases[] = {
      {"directory without a closing backslash", "SWAPPATH=C:\\OS2\\SYSTEM 2048 4096", ""},
      {"a blank before the directory", "SWAPPATH= C:\\OS2\\SYSTEM 2048 4096", ""},
      {"a value longer than a line of the file",
       "SWAPPATH=C:\\OS2\\SYSTEM " + std::string(190, '1') + " 4096", ""},
      {"a missing directory left alone is not checked", "SWAPPATH=D:\\SWAP 2048 4096", ""},
      {"no statement: nothing is checked or added", "REM no swap file", ""},
  };
  for (const Case& c : cases) {
    const std::string config = ConfigWith(c.swapLine);
    ExpectRun(c.name, Run(config, "main 990\n"), c.output, config);
  }
}

TEST_F(SwapFilePageTest, OptimizeOnSeveralMemorySizes) {
  struct Case {
    const char* name;
    std::string memory;
    std::string field;
    std::string optimized;  // empty: the field stays as it was and Undo is not enabled
  };
  const Case cases[] = {
      {"32 MB", "32M", "C:\\OS2\\SYSTEM 512 512", "C:\\OS2\\SYSTEM 512 1024"},
      {"20 MB", "20M", "C:\\ 100", "C:\\ 1024"},
      {"just under 20 MB", "20971519", "C:\\ 100", "C:\\ 2048"},
      {"16 MB raises", "16M", "C:\\OS2\\SYSTEM 2048 1024", "C:\\OS2\\SYSTEM 2048 2048"},
      {"16 MB keeps a larger size", "16M", "C:\\OS2\\SYSTEM 2048 4096", ""},
      {"16 MB keeps an equal size", "16M", "C:\\OS2\\SYSTEM 2048 2048", ""},
      {"12 MB", "12M", "C:\\ 100", "C:\\ 4096"},
      {"10 MB", "10M", "C:\\ 100", "C:\\ 5120"},
      {"8 MB", "8M", "C:\\ 100", "C:\\ 8192"},
      {"6 MB", "6M", "C:\\ 100", "C:\\ 10240"},
      {"5 MB", "5M", "C:\\ 100", "C:\\ 12288"},
      {"4 MB", "4M", "C:\\OS2\\SYSTEM 2048 4096", "C:\\OS2\\SYSTEM 2048 12288"},
      {"blanks around the text go", "16M", "  C:\\OS2\\SYSTEM 2048 100  ",
       "C:\\OS2\\SYSTEM 2048 2048"},
      {"a last word without digits counts as 0", "16M", "C:\\OS2\\SYSTEM 2048 big",
       "C:\\OS2\\SYSTEM 2048 2048"},
      {"a negative size counts as larger", "16M", "C:\\OS2\\SYSTEM 2048 -5", ""},
      {"no blank: the size is added", "16M", "C:\\OS2\\SYSTEM", "C:\\OS2\\SYSTEM 2048"},
      {"an empty field stays empty", "16M", "", ""},
  };
  for (const Case& c : cases) {
    RunResult result =
        Run(ConfigWith(""), "text 5 " + c.field + "\nmain 996\ndump\nclick 980\ndump\n", c.memory);
    if (c.optimized.empty()) {
      // Nothing to undo: the click on the disabled Undo button stops the script.
      EXPECT_EQ(result.status, 2) << c.name;
      EXPECT_EQ(result.output, PageDump(c.field, false)) << c.name;
      continue;
    }
    EXPECT_EQ(result.status, StatusForBoxes(result)) << c.name << result.errors;
    EXPECT_EQ(result.output, PageDump(c.optimized, true) + PageDump(c.field, false)) << c.name;
    EXPECT_EQ(drive_.Read("CONFIG.SYS"), ConfigWith("")) << c.name;
  }
}

TEST_F(SwapFilePageTest, UndoPutsBackTheWholeText) {
  // 32 characters, as many as the field takes from typing.
  const std::string typed = "C:\\OS2\\SYSTEM 2048 4096 1 2 3 64";
  ASSERT_EQ(typed.size(), 32u);
  RunResult result = Run(ConfigWith(""), "text 5 " + typed + "\nmain 996\nclick 980\ndump\n");
  EXPECT_EQ(result.output, PageDump(typed, false));

  // A value read from the file is longer than anything typed; Undo gives it back whole too.
  const std::string loaded = "C:\\OS2\\SYSTEM " + std::string(150, '0') + " 100";
  result = Run(ConfigWith("SWAPPATH=" + loaded), "main 996\nclick 980\ndump\n");
  EXPECT_EQ(result.output, PageDump(loaded, false));
}

TEST_F(SwapFilePageTest, SaveKeepsTheProposalAndRestartDropsItsUndo) {
  RunResult result = Run(ConfigWith("SWAPPATH=C:\\OS2\\SYSTEM 2048 1024"),
                         "main 996\nmain 990\ndump\nanswer yes\nmain 994\ndump\n");
  EXPECT_EQ(result.status, StatusForBoxes(result)) << result.errors;
  EXPECT_EQ(result.output, PageDump("C:\\OS2\\SYSTEM 2048 2048", true) + kRestart +
                               PageDump("C:\\OS2\\SYSTEM\\ 2048 2048", false));
  EXPECT_EQ(drive_.Read("CONFIG.SYS"), ConfigWith("SWAPPATH=C:\\OS2\\SYSTEM\\ 2048 2048"));
}

TEST_F(SwapFilePageTest, OptimizeWithoutTheMemorySize) {
  // The command line always gives the program a memory size; the platform's answer when it has
  // none is reached through the window layer directly.
  drive_.Write("CONFIG.SYS", ConfigWith("SWAPPATH=C:\\OS2\\SYSTEM 2048 1024"));
  std::istringstream script;
  std::ostringstream events, errors;
  ScriptRunner runner(script, events, errors, ids::main_window::kExitButton);
  WinInitialize(runner, FindDialogTemplate);
  const SystemValues saved = HostSystem();
  HostSystem().totalMemory.reset();
  ConfigSysPath = (drive_.path() / "CONFIG.SYS").string();

  HWND page = WinLoadDlg(nullptr, nullptr, wpSwapFilePage, 4, nullptr);
  ASSERT_NE(page, nullptr);
  WinSendMsg(page, WM_COMMAND, MPFROM2SHORT(kOptimizeCommand, 0), 0);
  EXPECT_EQ(events.str(), "box\tError\tDosQuerySysInfo failure, rc == 87\tok\n");
  EXPECT_EQ(WinQueryDlgItemText(page, 5), "C:\\OS2\\SYSTEM 2048 1024");
  EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(page, kUndoButton)));

  WinTerminate();
  HostSystem() = saved;
  ResetSettings();
}

}  // namespace
}  // namespace mw
