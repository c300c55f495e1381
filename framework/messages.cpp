#include "framework/messages.h"

namespace mw {
namespace {

constexpr unsigned kBox = MB_MOVEABLE | MB_APPLMODAL;

unsigned long FailureBoxes = 0;

}  // namespace

void ShowError(HWND owner, std::string_view text) {
  ++FailureBoxes;
  WinMessageBox(nullptr, owner, text, "Error", 0, kBox | MB_OK | MB_ERROR);
}

void ShowWarning(HWND owner, std::string_view text) {
  ++FailureBoxes;
  WinMessageBox(nullptr, owner, text, "Warning", 0, kBox | MB_OK | MB_WARNING);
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
