// The program's help: the help instance and the display of one panel.
#pragma once

#include <string>

#include "windows/window.h"

namespace mw {

/// Creates the help instance with the help table `helpTableId`, the help window's title and the
/// help library; null when it cannot be created.
HWND CreateHelp(int helpTableId, const std::string& windowTitle, const std::string& libraryPath);
/// Shows help panel `panel`, or tells the user why it cannot be shown.
void ShowHelpPanel(HWND helpInstance, int panel);

}  // namespace mw
