#include "framework/messages.h"

namespace mw {
namespace {

constexpr unsigned kBox = MB_MOVEABLE | MB_APPLMODAL;

}  // namespace

void ShowError(HWND owner, std::string_view text) {
  WinMessageBox(nullptr, owner, text, "Error", 0, kBox | MB_OK | MB_ERROR);
}

void ShowWarning(HWND owner, std::string_view text) {
  WinMessageBox(nullptr, owner, text, "Warning", 0, kBox | MB_OK | MB_WARNING);
}

bool AskQuestion(HWND owner, std::string_view title, std::string_view text, bool noByDefault) {
  const unsigned style = kBox | MB_YESNO | MB_QUERY | (noByDefault ? MB_DEFBUTTON2 : 0u);
  return WinMessageBox(nullptr, owner, text, title, 0, style) == MBID_YES;
}

}  // namespace mw
