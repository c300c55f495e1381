#include "framework/savestep.h"

#include <cstring>
#include <string>

#include "framework/messages.h"
#include "framework/settings.h"
#include "platform/drivemap.h"

namespace mw {

std::vector<std::filesystem::path> StepFolders() {
  std::vector<std::filesystem::path> folders;
  // The folder of the temporary files is looked up itself: looking up a file that is not there
  // reads its whole folder for the name in another case.
  if (auto temporaries =
          Drives().Resolve(ConfigTempPath.substr(0, ConfigTempPath.find_last_of("\\/") + 1)))
    folders.push_back(*temporaries);
  for (std::string_view path : {std::string_view(ConfigSysPath), std::string_view(AutoexecPath),
                                ConfigBackupPath, std::string_view(ProfilePath)})
    if (auto host = Drives().Resolve(path)) folders.push_back(host->parent_path());
  return folders;
}

SaveStep::SaveStep() : step_(StepFolders()), replacementsAtStart_(ReplacementCount()) {}

bool SaveStep::End(HWND owner) {
  std::optional<ChangeFailure> failure = step_.Commit();
  if (!failure) return true;
  ShowError(owner, "Unable to save " + failure->file + ": " + std::strerror(failure->error) +
                       ". Nothing of this change was written.");
  return false;
}

}  // namespace mw
