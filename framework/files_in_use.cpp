#include "framework/files_in_use.h"

#include <string>

#include "framework/messages.h"
#include "framework/settings.h"
#include "platform/paths.h"

namespace mw {
namespace {

/// The paths of the files in use that could not be read, and of those that were there, as they
/// were named then.
std::string UnreadConfigSys;
std::string UnreadAutoexec;
std::string LoadedConfigSys;
std::string LoadedAutoexec;

}  // namespace

void NoteUnreadFiles(bool report) {
  UnreadConfigSys.clear();
  UnreadAutoexec.clear();
  LoadedConfigSys = FileExists(ConfigSysPath) ? ConfigSysPath : std::string();
  LoadedAutoexec = FileExists(AutoexecPath) ? AutoexecPath : std::string();
  for (auto [path, unread] :
       {std::pair{&ConfigSysPath, &UnreadConfigSys}, std::pair{&AutoexecPath, &UnreadAutoexec}}) {
    std::string reason = UnreadableReason(*path);
    if (reason.empty()) continue;
    *unread = *path;
    if (report) ShowError(nullptr, "Unable to read " + *path + ": " + reason + ".");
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
