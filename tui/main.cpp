// The terminal front end's program, which marrowind becomes for a run in the terminal.
#include "app/frontends.h"
#include "tui/terminal.h"

int main(int argc, char** argv) {
  return mw::FrontEndProgramMain(argc, argv, mw::RunTerminal);
}
