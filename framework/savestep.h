// The steps of the user's that write the files: each is one change of the files (see
// os/change.h), which ends with one error box when it cannot be written.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "framework/messages.h"
#include "os/change.h"
#include "windows/window.h"

namespace mw {

/// The folders that hold what a step may write: the root of drive C: (the engine's temporary
/// files) and the folders of the files being edited, of their backups and of the profile.
std::vector<std::filesystem::path> StepFolders();
/// The host files that a step may write, as the program names them: the files being edited,
/// their backups and the profile.
std::vector<std::filesystem::path> StepFiles();

/// A step that writes the files being edited, their backups or the profile, holding the locks of
/// StepFolders().
class SaveStep {
 public:
  SaveStep();
  ~SaveStep();
  SaveStep(const SaveStep&) = delete;
  SaveStep& operator=(const SaveStep&) = delete;
  /// Whether a file changed while a question was open (AskInStep): the step writes nothing and is
  /// to be run again; the questions asked in it are then answered as they were.
  bool Stale() const;
  /// Ends the step; false, after an error box owned by `owner`, when nothing of it was written:
  /// the end failed, or a lookup of the step's could not read a file it edits.
  bool End(HWND owner);
  /// After End: whether the step replaced a file.
  bool Wrote() const { return Changes().ReplacementCount() != replacementsAtStart_; }

 private:
  bool outermost_;  ///< not begun within another step, of which it is then a part
  Transaction step_;
  std::uint64_t replacementsAtStart_;
};

/// Asks a question about what the step in progress is to write, with its locks released (see
/// LocksReleased), so that an open question keeps no other instance waiting. In a step run again
/// after one went stale, a question asked in that one gets the same answer without being asked.
/// Enter gives `defaultAnswer`, No for a question whose Yes writes over another program's work.
bool AskInStep(HWND owner, std::string_view title, std::string_view text,
               DefaultAnswer defaultAnswer = DefaultAnswer::Yes);

}  // namespace mw
