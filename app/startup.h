// Start-up and shutdown: settles the files to edit, reads the profile, opens the main window with
// its help, runs it, and cleans up.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "app/programparts.h"
#include "framework/pageframework.h"
#include "windows/frontend.h"

namespace mw {

/// What the command line gives a run.
struct StartOptions {
  std::string programFolder;             ///< where MW.INI and MW.HLP are looked for
  std::optional<std::string> configSys;  ///< the CONFIG.SYS to edit
  std::optional<std::string> autoexec;   ///< the AUTOEXEC.BAT to edit
  bool drivesGiven = false;              ///< whether the command line mapped the drives
  /// Whether a run without its CONFIG.SYS ends (status 2) rather than going on without one: a
  /// script run that names a CONFIG.SYS nobody then opens in the file dialog.
  bool configSysRequired = false;
  std::string profilePath;         ///< another profile than MW.INI beside the program
  std::string helpLibraryPath;     ///< another help library than MW.HLP beside the program
  bool terminal = false;           ///< run in the terminal even where there is a display
  std::ostream* errors = nullptr;  ///< where start-up's notes go (standard error), if any
};

/// Runs the program from start-up to shutdown on a front end and returns its exit status.
int RunMarrowind(const StartOptions& options, FrontEnd& frontEnd,
                 const ProgramWindows& windows = ProgramParts);

/// The letter of the boot drive as the system numbers it (1 is A:); C for anything past G:.
char BootDriveLetter(std::uint32_t drive);

}  // namespace mw
