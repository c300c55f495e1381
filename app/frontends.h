// The interactive front ends, each with a widget library of its own, loaded only when a run
// chooses it.
//
// The marrowind program holds everything below the front ends (this folder, the pages, the
// framework, the engine, the platform layer with the script runner) and exports its symbols.
// Each interactive front end is a module of its own that the program loads with dlopen when a
// run opens it: marrowind-desktop.so with Qt, marrowind-terminal.so with FINAL CUT. A module
// resolves the program's functions and data from the program itself, so that there is one copy
// of them, and `--version` or a script run loads no widget library at all. A module lies beside
// the program in the build folder, and in ../lib/marrowind beside an installed one; a build
// without a front end simply has no module for it.
//
// A front end is a module when it has
// - an entry function of the shape of FrontEndRunner, declared extern "C" in namespace mw so that
//   the program finds it by its plain name (gui/desktop.h: `RunDesktop`),
// - its row in kFrontEndModules (app/frontends.cpp): its name, which names the module file, and
//   the name of its entry,
// - its line `mw_front_end_module(NAME LAYER WIDGET_LIBRARIES...)` in CMakeLists.txt,
// and InteractiveFrontEnd says when a run chooses it.
#pragma once

#include <functional>
#include <ostream>
#include <string>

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

/// The front end of an interactive run, loaded from its module in or below `programFolder`: the
/// terminal when asked for, the desktop where there is a display, else the terminal when standard
/// input and output are one, else the desktop (which says that there is no display). A front end
/// that this build lacks is reported as such, one that cannot be loaded with the loader's reason;
/// both return 1.
FrontEndRunner InteractiveFrontEnd(std::string programFolder);

}  // namespace mw
