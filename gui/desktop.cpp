#include "gui/desktop.h"

#include <QApplication>

#include "app/frontends.h"
#include "gui/qtfrontend.h"

namespace mw {

int RunDesktop(const StartOptions& options, std::ostream& errors) {
  if (!HasDesktopDisplay()) {
    errors << "marrowind: no display to open the desktop on (neither DISPLAY nor WAYLAND_DISPLAY "
              "names one that answers); to run without one, give a script with --script FILE\n";
    return 1;
  }
  // Qt keeps the arguments for the application's lifetime; the program's own were parsed already.
  static int argc = 1;
  static char name[] = "marrowind";
  static char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  QApplication::setApplicationName("Marrowind");
  QGuiApplication::setDesktopFileName("marrowind");
  gui::QtFrontEnd frontEnd;
  return gui::RunOnQt(options, frontEnd);
}

}  // namespace mw
