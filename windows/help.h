// The help instance: a window that shows panels of the help library through the front end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "windows/frontend.h"
#include "windows/window.h"

namespace mw {

/// What a help instance is created with.
struct HelpInit {
  int helpTableId = 0;
  std::string windowTitle;
  std::string libraryPath;  ///< a host path
};

/// HM_DISPLAY_HELP: the first parameter is a panel number of this kind.
enum : MPARAM { HM_RESOURCEID = 1 };

/// Reads the help library and creates the help instance; null when the library cannot be read.
/// HM_DISPLAY_HELP answers 0 when the panel was shown, non-zero when the library has no such panel.
HWND WinCreateHelpInstance(const HelpInit& init);
/// Ties the help instance to the window whose help requests it serves.
bool WinAssociateHelpInstance(HWND help, HWND window);
bool WinDestroyHelpInstance(HWND help);

/// The panels of a help library text. A panel starts with a line ".panel NUMBER TITLE"; the lines
/// up to the next such line are its text. Lines before the first panel and lines starting with
/// ".*" are comments.
std::vector<HelpPanel> ParseHelpLibrary(std::string_view text);

}  // namespace mw
