#include "framework/messages.h"

namespace mw {
namespace {

constexpr unsigned kBox = MB_MOVEABLE | MB_APPLMODAL;
std::size_t Failures = 0;

}  // namespace

void ShowError(HWND owner, std::string_view text) {
  ++Failures;
  WinMessageBox(nullptr, owner, text, "Error", 0, kBox | MB_OK | MB_ERROR);
}

void ShowWarning(HWND owner, std::string_view text) {
  ++Failures;
  WinMessageBox(nullptr, owner, text, "Warning", 0, kBox | MB_OK | MB_WARNING);
}

std::size_t FailuresShown() {
  return Failures;
}

bool AskQuestion(HWND owner, std::string_view title, std::string_view text,
                 DefaultAnswer defaultAnswer) {
  unsigned style = kBox | MB_YESNO | MB_QUERY;
  if (defaultAnswer == DefaultAnswer::No) style |= MB_DEFBUTTON2;
  return WinMessageBox(nullptr, owner, text, title, 0, style) == MBID_YES;
}

}  // namespace mw
