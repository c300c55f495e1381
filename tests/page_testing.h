// Helpers of the page tests: a notebook that holds one page, the lines that `dump` prints, and
// the sample boot drive.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "os/change.h"
#include "resources/ids.h"
#include "tests/testing.h"

namespace mw::testing {

/// The fixture of a page's tests: a boot drive in a fresh folder whose profile switches the
/// comments dialog off, and its CONFIG.SYS.
class PageTest : public ::testing::Test {
 protected:
  void SetUp() override { drive_.Write("MW.INI", "[MW]\r\nEnable Comments=0\r\n"); }
  void WriteConfig(const std::string& content) const { drive_.Write("CONFIG.SYS", content); }
  std::string Config() const { return drive_.Read("CONFIG.SYS"); }
  /// Expects of `result`, the run of the case `what`: the exit status that its boxes call for,
  /// the events `output`, and `config` and `autoexec` as CONFIG.SYS and AUTOEXEC.BAT after it,
  /// where given.
  void ExpectRun(const std::string& what, const RunResult& result, const std::string& output,
                 const std::optional<std::string>& config = std::nullopt,
                 const std::optional<std::string>& autoexec = std::nullopt) const {
    SCOPED_TRACE(what);
    EXPECT_EQ(result.status, StatusForBoxes(result)) << result.errors;
    EXPECT_EQ(result.output, output);
    if (config) {
      EXPECT_EQ(Config(), *config);
    }
    if (autoexec) {
      EXPECT_EQ(drive_.Read("AUTOEXEC.BAT"), *autoexec);
    }
  }

  TempFolder drive_;
};

/// The row of the program's page of dialog template `dialog` in its page table.
inline PageIndex Row(int dialog) {
  return PageRow(dialog, &ProgramParts);
}

/// The program's windows with the page of dialog template `dialog` as the only page of the
/// notebook.
inline ProgramWindows OnlyPage(int dialog) {
  ProgramWindows windows = ProgramParts;
  for (PageIndex other = 0; other < windows.pages.size(); ++other)
    if (other != Row(dialog)) windows.pages[other].proc = nullptr;
  return windows;
}

/// One line of `dump`: control `id` of `kind`, enabled or not, its check state ("-" for a control
/// without one) and its text.
inline std::string DumpLine(int id, const std::string& kind, bool enabled, const std::string& check,
                            const std::string& text) {
  return "control\t" + std::to_string(id) + "\t" + kind + "\t" +
         (enabled ? "enabled" : "disabled") + "\t" + check + "\t" + text + "\n";
}
inline std::string EntryLine(int id, const std::string& text, bool enabled = true) {
  return DumpLine(id, "entry", enabled, "-", text);
}
/// A check box, or with `kind` "radio" a radio button.
inline std::string CheckLine(int id, bool checked, const std::string& text, bool enabled = true,
                             const std::string& kind = "check") {
  return DumpLine(id, kind, enabled, checked ? "checked" : "unchecked", text);
}
/// The Undo button of a page with an optimize action.
inline std::string UndoLine(bool enabled) {
  return DumpLine(ids::kUndoButton, "button", enabled, "-", "Undo");
}

/// Lines that no page reads, enough that within a Save a CONFIG.SYS that holds them has its new
/// versions staged on the disk, where the file system can fail each rewrite (a smaller file is
/// rewritten in memory, and written once, as the Save ends).
inline std::string LinesStagedOnDisk() {
  std::string lines;
  for (int i = 0; lines.size() < kAdoptedVersionSize + 4096; ++i)
    lines += "REM filler line " + std::to_string(i) + "\r\n";
  return lines;
}

/// The last line of the CONFIG.SYS files that ConfigBetween makes.
inline const std::string kConfigTail = "BUFFERS=30\r\n";
/// A CONFIG.SYS of `head`, then `lines` each ended by CR LF, then kConfigTail.
inline std::string ConfigBetween(const std::string& head, const std::vector<std::string>& lines) {
  std::string config = head;
  for (const std::string& line : lines) config += line + "\r\n";
  return config + kConfigTail;
}

/// The fixture of the tests of a page that runs alone in the notebook, on a CONFIG.SYS of the
/// test's and a small AUTOEXEC.BAT, on a machine of 16 MB unless the test says otherwise.
class PageAloneTest : public PageTest {
 protected:
  /// The page of dialog template `dialog`.
  explicit PageAloneTest(int dialog) : dialog_(dialog) {}
  void SetUp() override {
    PageTest::SetUp();
    drive_.Write("AUTOEXEC.BAT", "@ECHO OFF\r\n");
  }
  /// Runs `script` on the page, turned to the top, with `config` as CONFIG.SYS and `extra` as
  /// further options; `proc`, when given, stands in for the page's own procedure.
  RunResult Run(const std::string& config, const std::string& script,
                std::vector<std::string> extra = {"--memory", "16M"},
                WindowProc proc = nullptr) const {
    WriteConfig(config);
    ProgramWindows windows = OnlyPage(dialog_);
    windows.commentsDialog = nullptr;
    PageInfo& page = windows.pages[Row(dialog_)];
    if (proc != nullptr) page.proc = proc;
    return RunScript(drive_, "page " + std::string(page.tabText) + "\n" + script, extra, windows);
  }

 private:
  int dialog_;
};

/// What another program does to the files just before a page's Save reaches it.
inline std::function<void()> OutsideChange;
/// Page procedure `Proc`, with OutsideChange run before each Save that the page receives.
template <WindowProc Proc>
MRESULT SaveAfterOutsideChange(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  if (message == WM_COMMAND && SHORT1FROMMP(mp1) == kSaveCommand && OutsideChange) OutsideChange();
  return Proc(window, message, mp1, mp2);
}

/// The Restart question answered Yes, as the event output shows it.
inline const std::string kRestart =
    "box\tRestart\tDiscard the changes that are not saved and reload all pages from CONFIG.SYS "
    "and AUTOEXEC.BAT?\tyes\n";
/// Reloads every page from the files as they are now, then dumps the page on top.
inline const std::string kReload = "answer yes\nmain 994\ndump\n";

/// Copies the sample boot drive of examples/ into `drive`.
inline void CopySampleBootDrive(const TempFolder& drive) {
  std::filesystem::copy(
      MW_SOURCE_DIR "/examples", drive.path(),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

/// The content of a file of the sample boot drive.
inline std::string SampleFile(const std::string& name) {
  return ReadFile(std::filesystem::path(MW_SOURCE_DIR) / "examples" / name);
}

}  // namespace mw::testing
