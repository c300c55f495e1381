// The Swap file page edits the whole value of SWAPPATH= (the swap file's directory, then
// blank-separated numbers, the last the file's size in kilobytes) as one line of text. Save checks
// that the directory exists; the optimize action raises the size to a minimum that depends on the
// machine's memory.
#include "pages/swap_file/swap_file_page.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/entries.h"
#include "framework/file_text.h"
#include "framework/messages.h"
#include "framework/page_state.h"
#include "framework/pageframework.h"
#include "framework/statement_binding.h"
#include "framework/statement_table.h"
#include "framework/text.h"
#include "os/paths.h"
#include "os/system.h"
#include "pages/swap_file/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::swap_file;
constexpr int kUndoControls[] = {kSwapPathField};

constexpr Binding kSwapPath = {Statement::kSwapPath, kSwapPathField, Shows::kText};

PageState& State(HWND page) {
  return StateOf<PageState>(page);
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  LoadBindings(page, State(page).statements, std::span(&kSwapPath, 1));
  return 0;
}

MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  if (!Edited(page, State(page).statements, kSwapPath)) return 0;
  const std::string text = WinQueryDlgItemText(page, kSwapPathField);
  if (text.empty()) {
    ShowError(page, "SWAPPATH setting can not be blank.");
    return 0;
  }
  std::string value = text;
  if (std::size_t blank = text.find(' '); blank != std::string::npos) {
    std::string directory = text.substr(0, blank);
    if (directory.ends_with('\\')) directory.pop_back();
    // A drive's root (C: from C:\) is not checked.
    if (directory.size() > 3 && DosQueryPathInfo(directory) != kNoError) {
      ShowWarning(page, "Specified SWAP directory not found; Not saving.");
      return 0;
    }
    value = directory + '\\' + text.substr(blank);
  }
  WriteStatement(page, State(page).statements, RowOf(Statement::kSwapPath), text, FileText(value),
                 "Error writing SWAPPATH setting to CONFIG.SYS file.", &kSwapPath);
  return 0;
}

/// The recommended swap file size: the first row whose memory size the machine reaches.
struct SwapSizeRow {
  std::uint32_t megabytes;  ///< the least memory of the row
  std::uint32_t kilobytes;  ///< the swap file size
};
constexpr SwapSizeRow kSwapSizes[] = {
    {20, 1024}, {16, 2048}, {12, 4096}, {10, 5120}, {8, 8192}, {6, 10240}, {0, 12288},
};

std::uint32_t RecommendedSwapSize(std::uint32_t megabytes) {
  for (const SwapSizeRow& row : kSwapSizes)
    if (megabytes >= row.megabytes) return row.kilobytes;
  return kSwapSizes[std::size(kSwapSizes) - 1].kilobytes;
}

MRESULT Optimize(HWND page, unsigned, MPARAM, MPARAM) {
  State(page).undo = TakeSnapshot(page, kUndoControls);
  std::uint32_t bytes = 0;
  if (unsigned rc = DosQuerySysInfo(QSV_TOTPHYSMEM, bytes); rc != NO_ERROR) {
    ShowError(page, "DosQuerySysInfo failure, rc == " + std::to_string(rc));
    return 0;
  }
  const std::uint32_t size = RecommendedSwapSize(bytes / 1048576);
  std::string text = WinQueryDlgItemText(page, kSwapPathField);
  TrimBlanks(text);
  // An empty field names no directory to give a size to.
  if (text.empty()) return 0;
  if (std::size_t blank = text.rfind(' '); blank != std::string::npos) {
    // Compared unsigned, so that a negative size counts as larger than any recommendation.
    if (static_cast<std::uint32_t>(TextToInt(text.substr(blank + 1))) >= size) return 0;
    text.erase(blank);
  }
  WinSetDlgItemText(page, kSwapPathField, text + ' ' + std::to_string(size));
  WinEnableControl(page, kUndoButton, true);
  return 0;
}

}  // namespace

MRESULT wpSwapFilePage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(
      kPageMessages<Load, kSettingsPageCommands<Save, Optimize, UndoFromSnapshot<PageState>>>,
      window, message, mp1, mp2);
}

}  // namespace mw
