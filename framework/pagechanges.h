// What a page showed when it was last loaded, so that the program can tell whether it shows
// changes that are not saved.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "framework/settings.h"
#include "os/change.h"
#include "os/filesystem.h"
#include "os/system.h"
#include "windows/frontend.h"
#include "windows/window.h"

namespace mw {

/// Sends the page its initialisation message, which loads it from the files, and remembers what
/// it shows then.
void ReloadPage(HWND page);
/// Remembers what the page shows now as what its Load showed.
void RememberLoadedState(HWND page);
/// Whether the page shows a value other than what its last Load showed: a text, a check or a
/// list that the user changed (by hand or through the page's optimize action) and did not save.
bool PageShowsChanges(HWND page);

/// Notes the files in use as the pages loaded them just now, so that the next Save can tell
/// whether another program changed them since.
void NoteLoadedFiles();

/// What one Save of every page did to the files in use, so that the pages that saved can take
/// what they wrote as what they loaded (TakeSavedState) rather than load the files again.
class SaveRecord {
 public:
  /// Made within the step, before the pages save.
  SaveRecord();
  /// Sends `page` the Save command and notes which of the files in use its Save changed; the
  /// page's answer.
  MRESULT Save(PageIndex page);
  /// Last within the step, before it ends: notes the versions of the files that it is to write.
  void Close();
  /// Once the step is written: what it wrote is what the pages show, unless another program
  /// changed a file in use since they loaded it, a file could not be read, or the step made one.
  void Written() const;

 private:
  /// CONFIG.SYS and AUTOEXEC.BAT on the host, when their drives are mapped.
  std::array<std::optional<std::filesystem::path>, 2> hosts_;
  /// The number of the staged version of each file (0: none).
  std::array<std::uint64_t, 2> StagedNow();
  /// For each page, the files that its Save changed (bit 0 CONFIG.SYS, bit 1 AUTOEXEC.BAT).
  std::vector<unsigned> changed_;
  /// What the step staged of each file, and each as the step found it on the disk.
  std::array<std::optional<FileVersion>, 2> staged_;
  std::array<std::optional<FileStatus>, 2> found_;  ///< nothing: not there
};

/// After a Save whose record was Written: `page`, which saved, shows each statement that it wrote
/// as a Load would show what the file holds now, and takes what it shows as what it loaded; false,
/// changing nothing, when it is to load the files again: another page's Save changed what it
/// shows, its own code wrote a statement that only its Load shows, or it shows a change that it
/// did not write.
bool TakeSavedState(PageIndex page);
/// Whether the last Save was Written and its record not forgotten since: the files in use read
/// as the pages loaded them, but for what the Save wrote.
bool SavedStateKnown();
/// Forgets the last Save: from now on the pages load the files (ReloadPage).
void ForgetSavedState();

/// Notes the end of a Save of every page at `time`: complete when it wrote all it was asked to.
void NoteSave(bool complete, const DateTime& time);
/// The work state of the program's pages: the configuration pages that show changes not saved,
/// and the time of the last complete Save until a page shows a change again. The window layer's
/// source of the work state.
WorkState PagesWorkState();

}  // namespace mw
