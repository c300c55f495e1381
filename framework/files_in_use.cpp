#include "framework/files_in_use.h"

#include <string>

#include "framework/messages.h"
#include "framework/settings.h"
#include "platform/paths.h"

namespace mw {
namespace {

/// The paths of the files in use that could not be read, as they were named then.
std::string UnreadConfigSys;
std::string UnreadAutoexec;

}  // namespace

void NoteUnreadFiles(bool report) {
  UnreadConfigSys.clear();
  UnreadAutoexec.clear();
  for (auto [path, unread] :
       {std::pair{&ConfigSysPath, &UnreadConfigSys}, std::pair{&AutoexecPath, &UnreadAutoexec}}) {
    std::string reason = UnreadableReason(*path);
    if (reason.empty()) continue;
    *unread = *path;
    if (report) ShowError(nullptr, "Unable to read " + *path + ": " + reason + ".");
  }
}

bool FileUnread(std::string_view path) {
  return (!UnreadConfigSys.empty() && path == UnreadConfigSys && path == ConfigSysPath) ||
         (!UnreadAutoexec.empty() && path == UnreadAutoexec && path == AutoexecPath);
}

}  // namespace mw
