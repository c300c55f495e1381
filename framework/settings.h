// The process-wide settings that start-up settles and every page reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "windows/window.h"

namespace mw {

/// The section of the program's profile.
inline constexpr const char* kProfileApplication = "MW";
/// The profile's key of the main window's position: "X Y", its lower left corner in the units
/// of window rectangles.
inline constexpr const char* kWindowPositionKey = "Window Position";

/// The longest path of a file being edited.
inline constexpr std::size_t kMaxPathLength = 143;

/// The files being edited.
extern std::string ConfigSysPath;
extern std::string AutoexecPath;
/// The files edited when neither the command line nor the profile names others: CONFIG.SYS and
/// AUTOEXEC.BAT in the root of the boot drive. A profile without a file's key stands for these.
extern std::string DefaultConfigSysPath;
extern std::string DefaultAutoexecPath;
/// The temporary files of the engine: always in the root of drive C:.
inline constexpr std::string_view ConfigTempPath = "C:\\~CONFIG.TMP";
inline constexpr std::string_view AutoexecTempPath = "C:\\~AUTOEXE.TMP";
/// The backup copies, in the current folder.
inline constexpr std::string_view ConfigBackupPath = ".\\CONFIG.SAV";
inline constexpr std::string_view AutoexecBackupPath = ".\\AUTOEXEC.SAV";
/// The program's profile, beside the program unless the command line names another.
extern std::string ProfilePath;
/// Whether the comments dialog follows every Save.
extern int CommentsEnabled;
/// Whether the command line mapped the drives (--drive): the program then never moves them.
extern bool DrivesFromCommandLine;
/// Whether the drive map is the program's own (made for a CONFIG.SYS the user opened, or
/// remembered in the profile), and so one that the profile keeps.
extern bool OwnDriveMap;
/// The help instance, null when none could be created.
extern HWND HelpInstance;

/// A page's row in the page table, whose order is the one in which the pages are created.
using PageIndex = std::size_t;
/// The page windows, one for each row of the page table; an entry is null when its page was not
/// created.
extern std::vector<HWND> PageWindows;

/// Puts every setting back to its value before start-up.
void ResetSettings();

}  // namespace mw
