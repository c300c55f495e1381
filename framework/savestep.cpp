#include "framework/savestep.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/files_in_use.h"
#include "framework/messages.h"
#include "framework/settings.h"
#include "os/drivemap.h"

namespace mw {

std::vector<std::filesystem::path> StepFolders() {
  // One look at the files, which the folders and the files of the step share.
  FileView view;
  std::vector<std::filesystem::path> folders;
  // The folder of CONFIG.SYS comes first: the journal of a step goes beside it.
  if (auto config = Drives().Resolve(ConfigSysPath)) folders.push_back(config->parent_path());
  // The folder of the temporary files is looked up itself: looking up a file that is not there
  // reads its whole folder for the name in another case.
  if (auto temporaries =
          Drives().Resolve(ConfigTempPath.substr(0, ConfigTempPath.find_last_of("\\/") + 1)))
    folders.push_back(*temporaries);
  for (const std::filesystem::path& file : StepFiles()) folders.push_back(file.parent_path());
  return folders;
}

std::vector<std::filesystem::path> StepFiles() {
  std::vector<std::filesystem::path> files;
  for (std::string_view path :
       {std::string_view(ConfigSysPath), std::string_view(AutoexecPath), ConfigBackupPath,
        AutoexecBackupPath, std::string_view(ProfilePath)})
    if (auto host = Drives().Resolve(path)) files.push_back(*host);
  return files;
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

SaveStep::SaveStep()
    : outermost_(!Changes().InStep()),
      step_(StepFolders()),
      replacementsAtStart_(Changes().ReplacementCount()) {
  // A step within another is part of that one. What lookups met before the step is not the
  // step's to report.
  if (!outermost_) return;
  ForgetReadErrors();
  Answers& answers = AnswersGiven();
  const bool again = std::exchange(answers.again, false);
  if (!again) answers.given.clear();
  BeginStepFailures(again);
}

SaveStep::~SaveStep() {
  if (outermost_) AnswersGiven().again = Changes().StepStale();
}

bool SaveStep::Stale() const {
  return Changes().StepStale();
}

bool AskInStep(HWND owner, std::string_view title, std::string_view text,
               DefaultAnswer defaultAnswer) {
  std::string question = std::string(title) + "\n" + std::string(text);
  for (const auto& [asked, answer] : AnswersGiven().given)
    if (asked == question) return answer;
  bool answer = false;
  {
    LocksReleased released;
    answer = AskQuestion(owner, title, text, defaultAnswer);
  }
  AnswersGiven().given.emplace_back(question, answer);
  return answer;
}

bool SaveStep::End(HWND owner) {
  // What the step's lookups could not read they did not see: the step would write over it.
  if (outermost_ && ReportReadErrors(owner)) return false;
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
