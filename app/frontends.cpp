#include "app/frontends.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace mw {
namespace {

struct ModuleRow {
  std::string_view name;
  const char* entry;
};

constexpr std::array kFrontEndModules = {
    ModuleRow{"desktop", "RunDesktop"},
    ModuleRow{"terminal", "RunTerminal"},
};

using Entry = int(const StartOptions& options, std::ostream& errors);

const ModuleRow& Module(std::string_view name) {
  for (const ModuleRow& row : kFrontEndModules)
    if (row.name == name) return row;
  std::abort();
}

/// The module file of front end `name`, or an empty path when this build has none.
std::filesystem::path FindModule(std::string_view name, const std::string& programFolder) {
  const std::string file = "marrowind-" + std::string(name) + MW_MODULE_SUFFIX;
  const std::filesystem::path folder(programFolder);
  for (const std::filesystem::path& path :
       {folder / file, folder / MW_INSTALLED_MODULE_FOLDER / file}) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) return path;
  }
  return {};
}

int RunModule(std::string_view name, const std::string& programFolder, const StartOptions& options,
              std::ostream& errors) {
  const std::filesystem::path path = FindModule(name, programFolder);
  if (path.empty()) {
    errors << "marrowind: this build has no " << name
           << " front end; run a script with --script FILE\n";
    return 1;
  }
  // The module stays loaded until the program ends: its libraries clean up at exit.
  void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  auto* entry =
      module != nullptr ? reinterpret_cast<Entry*>(dlsym(module, Module(name).entry)) : nullptr;
  if (entry == nullptr) {
    errors << "marrowind: cannot load the " << name << " front end: " << dlerror() << "\n";
    return 1;
  }
  return entry(options, errors);
}

bool EnvironmentHas(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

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
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return Connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address),
                  static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size()));
}

/// Whether the X display named "[HOST]:NUMBER[.SCREEN]" answers.
bool XDisplayAnswers(std::string_view display) {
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

FrontEndRunner InteractiveFrontEnd(std::string programFolder) {
  return [folder = std::move(programFolder)](const StartOptions& options, std::ostream& errors) {
    const bool desktop = !FindModule("desktop", folder).empty();
    const bool terminal = !FindModule("terminal", folder).empty();
    if (options.terminal || (terminal && HasTerminal() && (!desktop || !HasDesktopDisplay())))
      return RunModule("terminal", folder, options, errors);
    return RunModule("desktop", folder, options, errors);
  };
}

}  // namespace mw
