#include "framework/files_in_use.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/messages.h"
#include "framework/settings.h"
#include "os/change.h"
#include "os/drivemap.h"
#include "os/paths.h"

namespace mw {
namespace {

/// The paths of the files in use that could not be read, and of those that were there, as they
/// were named then.
std::string UnreadConfigSys;
std::string UnreadAutoexec;
std::string LoadedConfigSys;
std::string LoadedAutoexec;

/// The error that a lookup met reading the file at a program path since the last call; 0 for none.
int ReadErrorOf(std::string_view path) {
  // Most lookups meet no error: the path need not be looked up then.
  if (!ReadErrorsNoted()) return 0;
  std::optional<std::filesystem::path> host = Drives().Resolve(path);
  return host ? TakeReadError(*host) : 0;
}

std::string UnreadText(std::string_view path, std::string_view reason) {
  return "Unable to read " + std::string(path) + ": " + std::string(reason) + ".";
}

}  // namespace

void NoteLoadErrors() {
  // A file already taken as one that cannot be read was reported as such.
  for (auto [path, unread] :
       {std::pair{&ConfigSysPath, &UnreadConfigSys}, std::pair{&AutoexecPath, &UnreadAutoexec}})
    if (int error = ReadErrorOf(*path); error != 0 && !FileUnread(*path)) {
      *unread = *path;
      ShowError(nullptr, UnreadText(*path, std::strerror(error)));
    }
}

bool ReportReadErrors(HWND owner) {
  bool reported = false;
  for (const std::string* path : {&ConfigSysPath, &AutoexecPath})
    if (int error = ReadErrorOf(*path); error != 0 && !reported && !FileUnread(*path)) {
      ShowError(owner, UnreadText(*path, std::strerror(error)));
      reported = true;
    }
  return reported;
}

void ForgetReadErrors() {
  for (const std::string* path : {&ConfigSysPath, &AutoexecPath}) ReadErrorOf(*path);
}

void NoteUnreadFiles(bool report) {
  // One look at each file, which every test below shares.
  FileView view;
  ForgetReadErrors();
  UnreadConfigSys.clear();
  UnreadAutoexec.clear();
  LoadedConfigSys = FileExists(ConfigSysPath) ? ConfigSysPath : std::string();
  LoadedAutoexec = FileExists(AutoexecPath) ? AutoexecPath : std::string();
  for (auto [path, unread] :
       {std::pair{&ConfigSysPath, &UnreadConfigSys}, std::pair{&AutoexecPath, &UnreadAutoexec}}) {
    std::string reason = UnreadableReason(*path);
    if (reason.empty()) continue;
    *unread = *path;
    if (report) ShowError(nullptr, UnreadText(*path, reason));
  }
}

bool FileRemovedSinceLoad(std::string_view path) {
  const bool loaded = (!LoadedConfigSys.empty() && path == LoadedConfigSys) ||
                      (!LoadedAutoexec.empty() && path == LoadedAutoexec);
  return loaded && !FileExists(path);
}

bool FileUnread(std::string_view path) {
  return (!UnreadConfigSys.empty() && path == UnreadConfigSys && path == ConfigSysPath) ||
         (!UnreadAutoexec.empty() && path == UnreadAutoexec && path == AutoexecPath);
}

}  // namespace mw
