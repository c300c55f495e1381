// What the dialog templates share, and the main window's template.
#pragma once

#include "resources/ids.h"
#include "windows/window.h"

namespace mw {

/// The Undo button that the pages with an optimize action carry at their lower right.
inline constexpr ControlTemplate kUndoButtonTemplate = {
    WindowClass::Button, ids::kUndoButton, "Undo", {170, 2, 27, 9}, WS_DISABLED, "8.Helv"};

/// The main window's template.
extern const DialogTemplate kMainDialogTemplate;

}  // namespace mw
