// The interactive front ends, each a program of its own with its widget library, started only
// when a run chooses it.
//
// The marrowind program is the headless front end (script/) with everything below the front
// ends (this folder, the pages, the framework, the engine, the window and system layers) and no
// widget library, with the C++ runtime linked in, so that `--version` and a script run start at
// once. An interactive run chooses its front end and the program becomes that front end's program
// (exec): marrowind-desktop with Qt, marrowind-terminal with FINAL CUT. A front end's program holds
// the whole program again with its front end, is given the same arguments, the installed files
// among them (script/main.cpp), and runs them on its front end: each process has one C++ runtime. A
// front end's program lies beside the program in the build folder, and in ../libexec/marrowind
// beside an installed one; a build without a front end simply has no program for it.
//
// A front end is a program when it has
// - an entry function of the shape of FrontEndRunner (gui/desktop.h: `RunDesktop`) and a main()
//   that hands it to FrontEndProgramMain (gui/main.cpp),
// - its line `mw_front_end_program(NAME LAYER WIDGET_LIBRARIES...)` in CMakeLists.txt,
// and InteractiveFrontEnd says when a run chooses it.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/startup.h"

namespace mw {

/// Runs the program on a front end and returns its exit status.
using FrontEndRunner = std::function<int(const StartOptions& options, std::ostream& errors)>;

/// Whether there is a display to open the desktop on: false where a display server is needed
/// (QT_QPA_PLATFORM names none other) and neither DISPLAY nor WAYLAND_DISPLAY names one that
/// answers. The choice of the front end (InteractiveFrontEnd) and the desktop's own refusal both
/// ask this one function.
bool HasDesktopDisplay();
/// Whether standard input and output are a terminal to run the notebook in.
bool HasTerminal();

/// The folder of the running program, where MW.INI and MW.HLP are looked for.
std::string ProgramFolder(const char* argument0);

/// The front end of an interactive run, whose program is found in or below `programFolder` and
/// started with `arguments` (those after the program's name) in place of this program: the
/// terminal when asked for, the desktop where there is a display, else the terminal when standard
/// input and output are one, else the desktop (which says that there is no display). It returns
/// only when it cannot start it: a front end that this build lacks is reported as such, one whose
/// program cannot be started with the system's reason; both return 1.
FrontEndRunner InteractiveFrontEnd(std::string programFolder, std::vector<std::string> arguments);

/// The main() of a front end's program: runs the command line on `frontEnd`.
int FrontEndProgramMain(int argc, char** argv, const FrontEndRunner& frontEnd);

}  // namespace mw
