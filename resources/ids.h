// The ids that every window shares and those of the main window, one namespace per window: each
// number is written once, and the templates, the windows' procedures, the page table and the
// tests all take it from here. A page's own ids stand in its folder (pages/NAME/ids.h).
#pragma once

namespace mw::ids {

/// The Help push button of the dialogs; it sends WM_HELP.
inline constexpr int kHelpButton = 998;
/// The Undo push button of the pages with an optimize action, and the command it sends.
inline constexpr int kUndoButton = 980;
/// The command that reloads the pages from the files: the User Settings page's Refresh button
/// sends it.
inline constexpr int kRefreshCommand = 9;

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

}  // namespace mw::ids
