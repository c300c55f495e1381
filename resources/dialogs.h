// The program's dialog templates, found by dialog id.
#pragma once

#include "resources/ids.h"
#include "windows/window.h"

namespace mw {

/// The template of dialog `id`, or null when the program has none.
const DialogTemplate* FindDialogTemplate(int id);

/// The Undo button that the pages with an optimize action carry at their lower right.
inline constexpr ControlTemplate kUndoButtonTemplate = {
    WindowClass::Button, ids::kUndoButton, "Undo", {170, 2, 27, 9}, WS_DISABLED, "8.Helv"};

/// The templates that the resources hold, one per dialog.
extern const DialogTemplate kMainDialogTemplate;         // 1
extern const DialogTemplate kFatCacheDialogTemplate;     // 2
extern const DialogTemplate kStartupDialogTemplate;      // 3
extern const DialogTemplate kSwapFileDialogTemplate;     // 4
extern const DialogTemplate kShellDialogTemplate;        // 5
extern const DialogTemplate kPathsDialogTemplate;        // 6
extern const DialogTemplate kSystemDialogTemplate;       // 7
extern const DialogTemplate kTaskingDialogTemplate;      // 8
extern const DialogTemplate kStatementsDialogTemplate;   // 13
extern const DialogTemplate kDosSettingsDialogTemplate;  // 9
extern const DialogTemplate kHpfsCacheDialogTemplate;    // 10
extern const DialogTemplate kUserDialogTemplate;         // 11
extern const DialogTemplate kAboutDialogTemplate;        // 12
extern const DialogTemplate kCommentsDialogTemplate;     // 15
extern const DialogTemplate kAddPathDialogTemplate;      // 19
extern const DialogTemplate kBackupsDialogTemplate;      // 20

}  // namespace mw
