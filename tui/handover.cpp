#include "tui/handover.h"

// The system's wait.h goes before the library's headers, which bring in the kernel's.
// clang-format off
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <final/final.h>
// clang-format on

#include <cerrno>
#include <cstdio>

extern char** environ;

namespace mw::tui {
namespace {

void Send(std::initializer_list<finalcut::Termcap> capabilities) {
  for (finalcut::Termcap capability : capabilities)
    if (const char* text = finalcut::FTermcap::strings[int(capability)].string)
      finalcut::FTermcap::paddingPrint(text, 1);
  std::fflush(stdout);
}

}  // namespace

int RunInTerminal(const std::vector<std::string>& command) {
  auto* application = finalcut::FApplication::getApplicationObject();
  auto& mouse = finalcut::FMouseControl::getInstance();
  mouse.disable();
  Send({finalcut::Termcap::t_exit_ca_mode, finalcut::Termcap::t_cursor_normal,
        finalcut::Termcap::t_keypad_local});
  // The library's terminal modes, to be had again as they were.
  termios modes{};
  bool saved = tcgetattr(STDIN_FILENO, &modes) == 0;
  finalcut::FTermios::restoreTTYsettings();

  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  int status = -1;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
    int waited = 0;
    while (waitpid(child, &waited, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(waited) ? WEXITSTATUS(waited) : 128;
  }

  // Waiting for the output to drain, the call may be interrupted by a signal.
  while (saved && tcsetattr(STDIN_FILENO, TCSAFLUSH, &modes) != 0 && errno == EINTR) {
  }
  Send({finalcut::Termcap::t_enter_ca_mode, finalcut::Termcap::t_keypad_xmit,
        finalcut::Termcap::t_cursor_invisible, finalcut::Termcap::t_clear_screen});
  mouse.enable();
  if (application != nullptr) application->redraw();
  return status;
}

}  // namespace mw::tui
