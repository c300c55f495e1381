#include "framework/messages.h"

#include "framework/savestep.h"

namespace mw {
namespace {

constexpr unsigned kBox = MB_MOVEABLE | MB_APPLMODAL;

unsigned long FailureBoxes = 0;

/// A box saying that something was not written; a step run again after one that went stale does
/// not show again what that one showed, but counts it as its own.
void ShowFailure(HWND owner, std::string_view text, std::string_view title, unsigned icon) {
  ++FailureBoxes;
  if (ShowInStep(title, text)) WinMessageBox(nullptr, owner, text, title, 0, kBox | MB_OK | icon);
}

}  // namespace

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
  return FailureBoxes;
}

bool AskQuestion(HWND owner, std::string_view title, std::string_view text,
                 DefaultAnswer defaultAnswer) {
  unsigned style = kBox | MB_YESNO | MB_QUERY;
  if (defaultAnswer == DefaultAnswer::No) style |= MB_DEFBUTTON2;
  return WinMessageBox(nullptr, owner, text, title, 0, style) == MBID_YES;
}

}  // namespace mw
