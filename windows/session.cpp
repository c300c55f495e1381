/*
 * Forwards the editor start and the file dialog to the current front end, so WinInitialize must
 * have run before.
 */
#include "windows/session.h"

#include "windows/frontend.h"

namespace mw {

bool DosStartSession(std::string_view program, std::string_view inputs) {
  return CurrentFrontEnd().StartEditor(program, inputs);
}

std::optional<std::string> WinFileDlg(HWND owner, std::string_view title,
                                      std::string_view initialName) {
  return CurrentFrontEnd().FileDialog(owner, title, initialName);
}

}  // namespace mw
