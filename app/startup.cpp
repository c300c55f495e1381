#include "app/startup.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/mainwindow.h"
#include "engine/entries.h"
#include "framework/bootdrive.h"
#include "framework/codepage.h"
#include "framework/files_in_use.h"
#include "framework/help.h"
#include "framework/messages.h"
#include "framework/pagechanges.h"
#include "framework/savestep.h"
#include "framework/text.h"
#include "os/change.h"
#include "os/drivemap.h"
#include "os/filesystem.h"
#include "os/paths.h"
#include "os/profile.h"
#include "os/system.h"
#include "resources/ids.h"
#include "windows/help.h"

namespace mw {
namespace {

constexpr int kHelpTable = 1;
constexpr const char* kApplication = "MW";

std::string BesideProgram(const std::string& folder, const char* name) {
  return (std::filesystem::path(folder) / name).string();
}

/// Settles the files to edit and the comments switch from the command line and the profile.
void ReadSettings(const StartOptions& options) {
  std::uint32_t drive = 0;
  if (DosQuerySysInfo(QSV_BOOT_DRIVE, drive) == NO_ERROR) {
    ConfigSysPath[0] = BootDriveLetter(drive);
    AutoexecPath[0] = BootDriveLetter(drive);
  }
  DefaultConfigSysPath = ConfigSysPath;
  DefaultAutoexecPath = AutoexecPath;
  HINI profile = PrfOpenProfile(ProfilePath);
  DrivesFromCommandLine = options.drivesGiven;
  // The drive map that the program made for a CONFIG.SYS the user opened serves while the
  // command line names neither drives nor a file.
  if (profile && !options.drivesGiven && !options.configSys) UseRememberedDriveMap(profile);
  if (options.configSys)
    ConfigSysPath = *options.configSys;
  else if (profile)
    ConfigSysPath = PrfQueryProfileString(profile, kApplication, "CONFIG.SYS", ConfigSysPath);
  if (options.autoexec)
    AutoexecPath = *options.autoexec;
  else if (profile)
    AutoexecPath = PrfQueryProfileString(profile, kApplication, "AUTOEXEC.BAT", AutoexecPath);
  CommentsEnabled = profile ? PrfQueryProfileInt(profile, kApplication, "Enable Comments", 1) : 1;
  PrfCloseProfile(profile);
}

/// Destroys the help instance and deletes the engine's temporary files (a dry run made none).
void CleanUp() {
  if (HelpInstance != nullptr) WinDestroyHelpInstance(HelpInstance);
  HelpInstance = nullptr;
  if (Changes().dryRun()) return;
  // One look at the files, which the test and the removal of each share.
  FileView view;
  for (std::string_view temporary : {ConfigTempPath, AutoexecTempPath})
    if (FileExists(temporary))
      if (auto host = Drives().Resolve(temporary)) Files().Remove(kNoFolder, host->string());
}

/// Finishes or drops what an earlier run cut off in the folders and the files of a step, which
/// are looked up in one look at the files.
std::vector<std::string> RecoverEarlierChanges(std::vector<std::string>* unfinished) {
  std::vector<std::filesystem::path> folders, files;
  {
    FileView view;
    folders = StepFolders();
    files = StepFiles();
  }
  return Changes().RecoverChanges(folders, files, unfinished);
}

/// The box that tells which files a change cut off earlier was not finished for.
std::string UnfinishedChangeText(const std::vector<std::string>& files) {
  std::string names = files.front();
  for (std::size_t i = 1; i < files.size(); ++i)
    names += (i + 1 == files.size() ? " and " : ", ") + files[i];
  return files.size() == 1 ? "A Save that was cut off was not finished for " + names +
                                 ", which was changed since. The file was left as it is."
                           : "A Save that was cut off was not finished for " + names +
                                 ", which were changed since. The files were left as they are.";
}

}  // namespace

char BootDriveLetter(std::uint32_t drive) {
  return drive >= 1 && drive <= 7 ? static_cast<char>('A' + drive - 1) : 'C';
}

int RunMarrowind(const StartOptions& options, FrontEnd& frontEnd, const ProgramWindows& windows) {
  ResetSettings();
  ProfilePath = options.profilePath.empty() ? BesideProgram(options.programFolder, "MW.INI")
                                            : options.profilePath;
  ReadSettings(options);
  // A dry run changes nothing on the disk, not even to finish what an earlier run left. A change
  // that recovery could not finish is a run that failed.
  int status = 0;
  std::vector<std::string> unfinished;
  // From the start on, a step that must wait for another instance says so while it waits.
  Changes().SetLockWaitListener([&frontEnd](bool waiting) {
    frontEnd.ShowWaitNotice(waiting ? "Waiting for another Marrowind to finish saving..." : "");
  });
  struct ListenerEnd {
    ~ListenerEnd() { Changes().SetLockWaitListener(nullptr); }
  } listenerEnd;
  if (!Changes().dryRun())
    for (const std::string& message : RecoverEarlierChanges(&unfinished)) {
      if (options.errors != nullptr) *options.errors << "marrowind: " << message << "\n";
      status = 1;
    }

  WinInitialize(frontEnd, windows.dialogs);
  // A run starts with no Save behind it.
  NoteSave(false, DosGetDateTime());
  WinSetWorkStateSource(PagesWorkState);
  if (!unfinished.empty()) ShowWarning(nullptr, UnfinishedChangeText(unfinished));
  Changes().SetReplacementListener(
      [&frontEnd](const std::string& name) { frontEnd.FileReplaced(name); });
  // The pages load one state of the files, which the tests of the files before share; the user
  // who chooses a file sees the files as they are then.
  std::optional<FileView> view(std::in_place);
  // Without a CONFIG.SYS to edit, the user is first offered to open one; one that is there but
  // cannot be read is reported instead.
  if (std::string chosen = "CONFIG.*";
      !FileExists(ConfigSysPath) && UnreadableReason(ConfigSysPath).empty()) {
    view.reset();
    const bool selected = SelectFileDialog(nullptr, "Open CONFIG.SYS", chosen);
    view.emplace();
    if (selected) {
      ConfigSysPath = OpenConfigSys(chosen);
    } else if (options.configSysRequired) {
      // A mistyped name would otherwise show empty pages and be remembered in the profile.
      WinTerminate();
      Changes().SetReplacementListener(nullptr);
      if (options.errors != nullptr)
        *options.errors << "marrowind: CONFIG.SYS not found: " << ConfigSysPath << "\n";
      return 2;
    }
  }
  NoteUnreadFiles(true);
  HoldTypingToCodePage(GetEntryValue(ConfigSysPath, "CODEPAGE=").value);
  HWND mainWindow = WinLoadDlg(nullptr, nullptr, MainDlgProc, ids::main_window::kDialog, &windows);
  view.reset();
  NoteLoadErrors();
  std::string helpLibrary = options.helpLibraryPath.empty()
                                ? BesideProgram(options.programFolder, "MW.HLP")
                                : options.helpLibraryPath;
  HelpInstance = CreateHelp(kHelpTable, "Marrowind", helpLibrary);
  if (HelpInstance == nullptr)
    ShowError(nullptr, "Unable to initialize Help!");
  else
    WinAssociateHelpInstance(HelpInstance, mainWindow);
  try {
    WinProcessDlg(mainWindow);
  } catch (...) {
    // A run that stops on an error (a script line that cannot be carried out) leaves nothing of
    // ours behind, but no window hears of the end: the pages store nothing more.
    CleanUp();
    WinAbandon();
    Changes().SetReplacementListener(nullptr);
    throw;
  }
  CleanUp();
  WinTerminate();
  Changes().SetReplacementListener(nullptr);
  return status;
}

}  // namespace mw
