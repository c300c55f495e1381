#include "framework/savestep.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

namespace {

/// The questions asked in the steps that went stale since the last step that did not, with their
/// answers, for the step run again.
struct Answers {
  std::vector<std::pair<std::string, bool>> given;
  bool again = false;  ///< the last step went stale
};

Answers& AnswersGiven() {
  static Answers answers;
  return answers;
}

}  // namespace

SaveStep::SaveStep() : step_(StepFolders()), replacementsAtStart_(ReplacementCount()) {
  if (!std::exchange(AnswersGiven().again, false)) AnswersGiven().given.clear();
}

SaveStep::~SaveStep() {
  AnswersGiven().again = StepStale();
}

bool SaveStep::Stale() const {
  return StepStale();
}

bool AskInStep(HWND owner, std::string_view title, std::string_view text) {
  std::string question = std::string(title) + "\n" + std::string(text);
  for (const auto& [asked, answer] : AnswersGiven().given)
    if (asked == question) return answer;
  bool answer = false;
  {
    LocksReleased released;
    answer = AskQuestion(owner, title, text);
  }
  AnswersGiven().given.emplace_back(question, answer);
  return answer;
}

bool SaveStep::End(HWND owner) {
  std::optional<ChangeFailure> failure = step_.Commit();
  if (!failure) return true;
  if (failure->lock)
    ShowError(owner, "Unable to save: the folder " + ProgramPathOf(failure->file) +
                         " cannot be locked against another Marrowind: " +
                         std::strerror(failure->error) + ". Nothing of this change was written.");
  else
    ShowError(owner, "Unable to save " + failure->file + ": " + std::strerror(failure->error) +
                         ". Nothing of this change was written.");
  return false;
}

}  // namespace mw
