#include "app/frontends.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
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

}  // namespace

bool HasDesktopDisplay() {
#ifdef __unix__
  return EnvironmentHas("DISPLAY") || EnvironmentHas("WAYLAND_DISPLAY") ||
         EnvironmentHas("QT_QPA_PLATFORM");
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
