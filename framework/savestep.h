// The steps of the user's that write the files: each is one change of the files (see
// platform/change.h), which ends with one error box when it cannot be written.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/change.h"
#include "platform/window.h"

namespace mw {

/// The folders that hold what a step may write: the root of drive C: (the engine's temporary
/// files) and the folders of the files being edited, of their backups and of the profile.
std::vector<std::filesystem::path> StepFolders();

/// A step that writes the files being edited, their backups or the profile, holding the locks of
/// StepFolders().
class SaveStep {
 public:
  SaveStep();
  /// Ends the step; false, after an error box owned by `owner`, when nothing of it was written.
  bool End(HWND owner);
  /// After End: whether the step replaced a file.
  bool Wrote() const { return ReplacementCount() != replacementsAtStart_; }

 private:
  ChangeStep step_;
  std::uint64_t replacementsAtStart_;
};

}  // namespace mw
