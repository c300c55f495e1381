#include "framework/messages.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "os/change.h"

namespace mw {
namespace {

constexpr unsigned kBox = MB_MOVEABLE | MB_APPLMODAL;

/// The error and warning boxes, each of which says that something was not written: how many the
/// run has shown, and those of the step in progress and of the stale step it runs again.
struct FailureBoxes {
  unsigned long count = 0;
  std::vector<std::string> inStep;
  std::vector<std::string> inStaleStep;  ///< each stands for one box the step run again skips
};

FailureBoxes& Failures() {
  static FailureBoxes failures;
  return failures;
}

/// Whether a failure box is to be shown: not while the step in progress is stale (the step run
/// again shows what still holds), nor in a step run again when the stale one showed it already.
/// Outside a step, always.
bool ShowInStep(const std::string& box) {
  if (!Changes().InStep()) return true;
  if (Changes().StepStale()) return false;
  FailureBoxes& failures = Failures();
  auto before = std::find(failures.inStaleStep.begin(), failures.inStaleStep.end(), box);
  failures.inStep.push_back(box);
  if (before == failures.inStaleStep.end()) return true;
  failures.inStaleStep.erase(before);
  return false;
}

/// A box saying that something was not written; a step run again after one that went stale does
/// not show again what that one showed, but counts it as its own.
void ShowFailure(HWND owner, std::string_view text, std::string_view title, unsigned icon) {
  ++Failures().count;
  if (ShowInStep(std::string(title) + "\n" + std::string(text)))
    WinMessageBox(nullptr, owner, text, title, 0, kBox | MB_OK | icon);
}

}  // namespace

void BeginStepFailures(bool again) {
  FailureBoxes& failures = Failures();
  if (again)
    failures.inStaleStep = std::move(failures.inStep);
  else
    failures.inStaleStep.clear();
  failures.inStep.clear();
}

void ShowError(HWND owner, std::string_view text) {
  ShowFailure(owner, text, "Error", MB_ERROR);
}

void ShowWarning(HWND owner, std::string_view text) {
  ShowFailure(owner, text, "Warning", MB_WARNING);
}

void RefuseValue(HWND page, int field, std::string_view text) {
  ShowError(page, text);
  WinSetFocus(WinWindowFromID(page, field));
}

unsigned long FailureBoxCount() {
  return Failures().count;
}

bool AskQuestion(HWND owner, std::string_view title, std::string_view text,
                 DefaultAnswer defaultAnswer) {
  unsigned style = kBox | MB_YESNO | MB_QUERY;
  if (defaultAnswer == DefaultAnswer::No) style |= MB_DEFBUTTON2;
  return WinMessageBox(nullptr, owner, text, title, 0, style) == MBID_YES;
}

}  // namespace mw
