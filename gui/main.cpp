// The desktop front end's program, which marrowind becomes for a run on the desktop.
#include "app/frontends.h"
#include "gui/desktop.h"

int main(int argc, char** argv) {
  return mw::FrontEndProgramMain(argc, argv, mw::RunDesktop);
}
