// The boot drive as the user opens it: a CONFIG.SYS in a folder that no drive stands for makes
// that folder the boot drive, and the profile remembers the drive map that the program made.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "os/profile.h"

namespace mw {

/// The path under which the program edits the CONFIG.SYS at `chosen` (a program path or a host
/// path). A file in the root of a drive keeps that drive, and so does a file on a drive that the
/// command line mapped; otherwise its folder becomes drive C: and the boot drive, and the file is
/// named from there ("C:\CONFIG.SYS"). A path on a drive that is not mapped stays as it is.
std::string OpenConfigSys(std::string_view chosen);
/// The profile keys and values that remember the drive map, when it is the program's own: those
/// whose value in the profile differs from the map in use.
std::vector<std::pair<std::string, std::string>> DriveMapSettings(HINI profile);
/// Takes the drive map remembered in the profile, when there is one.
void UseRememberedDriveMap(HINI profile);
/// The main window's title: the program's name, the CONFIG.SYS being edited and the host folder
/// that stands for its drive.
std::string EditedFilesTitle();

}  // namespace mw
