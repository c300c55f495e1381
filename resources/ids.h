// The ids of the program's windows and of their controls, one namespace per window: each number
// is written here once, and the templates, the windows' procedures, the help table, the page
// table and the tests all take it from here.
#pragma once

namespace mw::ids {

/// The Help push button of the dialogs; it sends WM_HELP.
inline constexpr int kHelpButton = 998;
/// The Undo push button of the pages with an optimize action, and the command it sends.
inline constexpr int kUndoButton = 980;

namespace main_window {
inline constexpr int kDialog = 1;
inline constexpr int kNotebook = 2;
inline constexpr int kSaveButton = 990;
inline constexpr int kUndoLastButton = 992;
inline constexpr int kExitButton = 993;
inline constexpr int kRestartButton = 994;
inline constexpr int kUndoAllButton = 995;
inline constexpr int kPageButton = 996;
inline constexpr int kGlobalButton = 997;
inline constexpr int kHelpButton = ids::kHelpButton;
}  // namespace main_window

namespace fat_cache {
inline constexpr int kDialog = 2;
inline constexpr int kLazyWriteBox = 3;
inline constexpr int kEnabledBox = 4;
inline constexpr int kSizeField = 5;
inline constexpr int kThresholdField = 6;
inline constexpr int kAutocheckField = 7;
}  // namespace fat_cache

namespace startup {
inline constexpr int kDialog = 3;
inline constexpr int kProgramsBox = 3;
inline constexpr int kTaskListBox = 4;
inline constexpr int kFoldersBox = 5;
inline constexpr int kConnectionsBox = 6;
inline constexpr int kYesButton = 7;
inline constexpr int kNoButton = 8;
inline constexpr int kStartupFoldersButton = 9;
inline constexpr int kRebootOnlyBox = 10;
}  // namespace startup

namespace swap_file {
inline constexpr int kDialog = 4;
inline constexpr int kSwapPathField = 5;
}  // namespace swap_file

namespace shell {
inline constexpr int kDialog = 5;
inline constexpr int kWorkplaceShellField = 3;
inline constexpr int kComspecField = 4;
}  // namespace shell

namespace paths {
inline constexpr int kDialog = 6;
inline constexpr int kProgramPathList = 3;
inline constexpr int kLibraryPathList = 4;
inline constexpr int kDataPathList = 5;
inline constexpr int kAddProgramPath = 981;
inline constexpr int kRemoveProgramPath = 982;
inline constexpr int kAddLibraryPath = 983;
inline constexpr int kRemoveLibraryPath = 984;
inline constexpr int kAddDataPath = 985;
inline constexpr int kRemoveDataPath = 986;
}  // namespace paths

namespace system_page {
inline constexpr int kDialog = 7;
inline constexpr int kBuffersField = 3;
inline constexpr int kProtectOnlyBox = 5;
inline constexpr int kPriorityDiskIoBox = 7;
inline constexpr int kKeysBox = 8;
inline constexpr int kUndeleteBox = 9;
inline constexpr int kPromptField = 10;
}  // namespace system_page

namespace tasking {
inline constexpr int kDialog = 8;
inline constexpr int kMaxWaitField = 3;
inline constexpr int kDynamicButton = 4;
inline constexpr int kThreadsField = 5;
inline constexpr int kAbsoluteButton = 6;
inline constexpr int kTimesliceField = 7;
}  // namespace tasking

namespace dos_settings {
inline constexpr int kDialog = 9;
inline constexpr int kPathList = 3;
inline constexpr int kPromptField = 4;
inline constexpr int kUndeleteBox = 5;
inline constexpr int kDosKeyBox = 6;
inline constexpr int kRamSizeField = 8;
inline constexpr int kFilesField = 9;
inline constexpr int kDosHighBox = 10;
inline constexpr int kUmbBox = 11;
inline constexpr int kBreakBox = 12;
inline constexpr int kAddPath = 981;
inline constexpr int kRemovePath = 982;
}  // namespace dos_settings

namespace hpfs_cache {
inline constexpr int kDialog = 10;
inline constexpr int kLazyWriteBox = 3;
inline constexpr int kEnabledBox = 4;
inline constexpr int kCacheSizeField = 5;
inline constexpr int kAutocheckField = 7;
inline constexpr int kRecordSizeField = 8;
inline constexpr int kIfsFileField = 9;
inline constexpr int kMaxAgeField = 10;
inline constexpr int kDiskIdleField = 11;
inline constexpr int kBufferIdleField = 12;
inline constexpr int kCacheProgramField = 13;
}  // namespace hpfs_cache

namespace user_page {
inline constexpr int kDialog = 11;
inline constexpr int kConfigEdit = 3;
inline constexpr int kConfigSelect = 4;
inline constexpr int kAutoexecEdit = 5;
inline constexpr int kAutoexecSelect = 6;
inline constexpr int kConfigField = 7;
inline constexpr int kAutoexecField = 8;
inline constexpr int kRefreshButton = 9;
inline constexpr int kSaveSettingsButton = 10;
inline constexpr int kCommentsBox = 11;
inline constexpr int kBackupsButton = 12;
inline constexpr int kSetBackupsButton = 13;
}  // namespace user_page

namespace statements {
inline constexpr int kDialog = 13;
inline constexpr int kConfigList = 3;
inline constexpr int kAutoexecList = 4;
inline constexpr int kMoveUpButton = 5;
inline constexpr int kMoveDownButton = 6;
inline constexpr int kEditedOnText = 7;
}  // namespace statements

namespace about {
inline constexpr int kDialog = 12;
}  // namespace about

namespace comments {
inline constexpr int kDialog = 15;
inline constexpr int kConfigCommentField = 3;
inline constexpr int kAutoexecCommentField = 4;
inline constexpr int kSampleGroup = 101;
}  // namespace comments

namespace add_path {
inline constexpr int kDialog = 19;
inline constexpr int kNewPathField = 3;
}  // namespace add_path

namespace backups {
inline constexpr int kDialog = 20;
inline constexpr int kConfigState = 3;
inline constexpr int kConfigDiff = 4;
inline constexpr int kConfigRestore = 5;
inline constexpr int kAutoexecState = 6;
inline constexpr int kAutoexecDiff = 7;
inline constexpr int kAutoexecRestore = 8;
}  // namespace backups

}  // namespace mw::ids
