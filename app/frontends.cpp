/*
 * Chooses between the desktop and the terminal program for an interactive run and turns the
 * current process into the chosen one. The runner from InteractiveFrontEnd looks both programs up
 * on disk, weighs them against the terminal and display checks, and passes the winner to
 * StartFrontEnd, which execs it and so returns only on failure. The display check connects to the
 * X or Wayland socket that the environment names, since a variable may outlive its server.
 * FrontEndProgramMain is the other end: the body of main() in a started program, which hands its
 * arguments and its own front end to RunCommandLine.
 */
#include "app/frontends.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "app/program.h"

namespace mw {
namespace {

/// The program of front end `name`, marrowind-NAME, or an empty path when this build has none.
std::filesystem::path FindFrontEnd(std::string_view name, const std::string& programFolder) {
  const std::string file = "marrowind-" + std::string(name);
  const std::filesystem::path folder(programFolder);
  // The folder of the program itself is tried first, so a front end there wins over one in the
  // installed folder.
  for (const std::filesystem::path& path :
       {folder / file, (folder / MW_INSTALLED_FRONT_END_FOLDER / file).lexically_normal()}) {
    // With an error code the check does not throw: a folder that cannot be examined counts as one
    // without the program.
    std::error_code error;
    if (std::filesystem::exists(path, error)) return path;
  }
  return {};
}

/// Becomes the program `path` of front end `name` (FindFrontEnd) with `arguments`; returns only
/// when it cannot.
int StartFrontEnd(std::string_view name, const std::filesystem::path& path,
                  const std::vector<std::string>& arguments, std::ostream& errors) {
  if (path.empty()) {
    errors << "marrowind: this build has no " << name
           << " front end; run a script with --script FILE\n";
    return 1;
  }
  // The array only borrows the characters of `path` and `arguments`, so both must stay unchanged
  // until execv. It begins with the program's path and must end with a null pointer.
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // A successful exec discards this process's memory, and with it output still held in the C
  // streams' buffers.
  std::fflush(nullptr);
  ::execv(path.c_str(), argv.data());
  // Reached only when execv failed. The number is copied at once because writing to the stream may
  // change errno.
  const int error = errno;
  errors << "marrowind: cannot start the " << name << " front end " << path.string() << ": "
         << std::strerror(error) << "\n";
  return 1;
}

// A variable that is set but empty counts as not set.
bool EnvironmentHas(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// The view points into the environment itself, so it holds only while the variable is not changed.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

#ifdef __unix__
/// Whether a stream socket connects to `address` within a second: a display server that does not
/// answer counts as none.
bool Connects(int family, const sockaddr* address, socklen_t size) {
  int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  bool connected = ::connect(fd, address, size) == 0;
  // A connection still under way is awaited for up to 1000 ms. The socket turns writable on
  // failure as well as on success, so SO_ERROR has to tell the two apart.
  if (!connected && errno == EINPROGRESS) {
    pollfd wait{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    connected = ::poll(&wait, 1, 1000) == 1 &&
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  ::close(fd);
  return connected;
}

/// Whether the local socket at `path` (a leading NUL: in the abstract namespace) connects.
bool LocalSocketConnects(std::string_view path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The strict bound leaves room for the NUL that ends a path; the zeroed structure supplies it.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  // The length counts just the bytes of the name: in the abstract namespace trailing zeros would
  // be part of it and name another socket.
  return Connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address),
                  static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size()));
}

/// Whether the X display named "[HOST]:NUMBER[.SCREEN]" answers.
bool XDisplayAnswers(std::string_view display) {
  // The last colon separates the number, as the host may contain colons itself.
  std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return false;
  std::string_view host = display.substr(0, colon);
  int number = 0;
  std::string_view rest = display.substr(colon + 1);
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
  if (error != std::errc() || number < 0) return false;
  if (host.empty() || host == "unix") {
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    return LocalSocketConnects(std::string(1, '\0') + socket) || LocalSocketConnects(socket);
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(std::string(host).c_str(), std::to_string(6000 + number).c_str(), &hints,
                    &found) != 0)
    return false;
  // The addresses are tried in turn until one answers, each with its own wait of up to a second.
  bool answers = false;
  for (addrinfo* at = found; at != nullptr && !answers; at = at->ai_next)
    answers = Connects(at->ai_family, at->ai_addr, at->ai_addrlen);
  ::freeaddrinfo(found);
  return answers;
}

/// Whether the Wayland display named `name` (a socket in $XDG_RUNTIME_DIR, or a path) answers.
bool WaylandDisplayAnswers(std::string_view name) {
  if (name.starts_with('/')) return LocalSocketConnects(name);
  std::string_view folder = Environment("XDG_RUNTIME_DIR");
  return !folder.empty() && LocalSocketConnects(std::string(folder) + "/" + std::string(name));
}
#endif

}  // namespace

bool HasDesktopDisplay() {
#ifdef __unix__
  // A platform of Qt's own that needs no display server (offscreen, vnc ...) is display enough.
  std::string_view platform = Environment("QT_QPA_PLATFORM");
  if (!platform.empty() && !platform.starts_with("xcb") && !platform.starts_with("wayland"))
    return true;
  return (EnvironmentHas("DISPLAY") && XDisplayAnswers(Environment("DISPLAY"))) ||
         (EnvironmentHas("WAYLAND_DISPLAY") &&
          WaylandDisplayAnswers(Environment("WAYLAND_DISPLAY")));
#else
  return true;
#endif
}

bool HasTerminal() {
  return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
}

std::string ProgramFolder(const char* argument0) {
  std::error_code error;
  // The link leads to the running executable however it was called; without it, argv[0] is taken
  // relative to the current folder.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argument0, error);
  return self.parent_path().string();
}

FrontEndRunner InteractiveFrontEnd(std::string programFolder, std::vector<std::string> arguments) {
  return [folder = std::move(programFolder), arguments = std::move(arguments)](
             const StartOptions& options, std::ostream& errors) {
    const std::filesystem::path desktop = FindFrontEnd("desktop", folder);
    const std::filesystem::path terminal = FindFrontEnd("terminal", folder);
    // A terminal that was asked for is started even when its path is empty, so that StartFrontEnd
    // reports it. The display is probed last, as that may wait on a socket: with no terminal
    // program or redirected input it is not probed here.
    if (options.terminal ||
        (!terminal.empty() && HasTerminal() && (desktop.empty() || !HasDesktopDisplay())))
      return StartFrontEnd("terminal", terminal, arguments, errors);
    return StartFrontEnd("desktop", desktop, arguments, errors);
  };
}

int FrontEndProgramMain(int argc, char** argv, const FrontEndRunner& frontEnd) {
  return RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), ProgramFolder(argv[0]),
                        std::cin, std::cout, std::cerr, frontEnd, nullptr);
}

}  // namespace mw
