/*
 * Holds the process-wide settings as plain globals; the path strings stay empty until
 * ResetSettings or another assignment fills them.
 */
#include "framework/settings.h"

namespace mw {

std::string ConfigSysPath;
std::string AutoexecPath;
std::string DefaultConfigSysPath;
std::string DefaultAutoexecPath;
std::string ProfilePath;
int CommentsEnabled = 1;
bool DrivesFromCommandLine = false;
bool OwnDriveMap = false;
HWND HelpInstance = nullptr;
std::vector<HWND> PageWindows;

void ResetSettings() {
  ConfigSysPath = "C:\\CONFIG.SYS";
  AutoexecPath = "C:\\AUTOEXEC.BAT";
  // The defaults are copies, so the two paths above must be set first.
  DefaultConfigSysPath = ConfigSysPath;
  DefaultAutoexecPath = AutoexecPath;
  ProfilePath.clear();
  CommentsEnabled = 1;
  DrivesFromCommandLine = false;
  OwnDriveMap = false;
  HelpInstance = nullptr;
  PageWindows.clear();
}

}  // namespace mw
