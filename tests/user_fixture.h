// What the tests of the User Settings page, the comments dialog, the Backups dialog and the About
// page share: the program with stand-ins for the nine configuration pages that record every load,
// and a change of the current folder, where the backup files go.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "app/programparts.h"
#include "framework/pageframework.h"
#include "resources/dialogs.h"

namespace mw::testing {

/// One line per load of a stand-in page, "<dialog id> <files in use>", and one line "in use
/// <files in use>" each time Enter is pressed on one: the files in use are the two paths.
inline std::vector<std::string> PageLog;

inline MRESULT wpRecordingPage(HWND window, unsigned message, MPARAM mp1, MPARAM) {
  std::string files = ConfigSysPath + " " + AutoexecPath;
  if (message == WM_INITDLG) PageLog.push_back(std::to_string(window->id) + " " + files);
  if (message == WM_COMMAND && SHORT1FROMMP(mp1) == DID_OK) PageLog.push_back("in use " + files);
  return 0;
}

/// Script lines that log the files in use and turn back to the User Settings page.
inline constexpr const char* kProbeFilesInUse = "page Shell\nkey enter\npage User Settings\n";

/// The program's templates, and an empty page for each configuration page.
inline const DialogTemplate* UserTestDialogs(int id) {
  static const auto kPages = [] {
    std::array<DialogTemplate, 11> pages{};
    for (int i = 0; i < 11; ++i)
      pages[static_cast<std::size_t>(i)] =
          DialogTemplate{i, "", {0, 0, 200, 140}, 0, "10.Helv", {}};
    return pages;
  }();
  if (id >= 2 && id <= 10) return &kPages[static_cast<std::size_t>(id)];
  return FindDialogTemplate(id);
}

/// The program's own windows with the nine configuration pages replaced by recording ones.
inline ProgramWindows UserTestWindows() {
  ProgramWindows windows = ProgramParts;
  windows.dialogs = UserTestDialogs;
  for (PageIndex page : GlobalPageOrder(&ProgramParts)) windows.pages[page].proc = wpRecordingPage;
  return windows;
}

/// Makes `folder` the current folder for as long as the object lives.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace mw::testing
