/*
 * Creates the help instance and shows its panels, with an error box on failure.
 */
#include "framework/help.h"

#include "framework/messages.h"
#include "windows/help.h"

namespace mw {

HWND CreateHelp(int helpTableId, const std::string& windowTitle, const std::string& libraryPath) {
  return WinCreateHelpInstance(HelpInit{helpTableId, windowTitle, libraryPath});
}

void ShowHelpPanel(HWND helpInstance, int panel) {
  // A nonzero reply to HM_DISPLAY_HELP means that the panel was not shown.
  if (helpInstance == nullptr)
    ShowError(nullptr, "Help not available.");
  else if (WinSendMsg(helpInstance, HM_DISPLAY_HELP, MPFROM2SHORT(panel, 0), HM_RESOURCEID) != 0)
    ShowError(nullptr, "Unable to display Help!");
}

}  // namespace mw
