// The comments dialog: a dated remark stamped at the top of CONFIG.SYS and AUTOEXEC.BAT after a
// Save.
#pragma once

#include <string>

#include "os/system.h"
#include "windows/window.h"

namespace mw {

/// The dialog template of this window.
extern const DialogTemplate kCommentsDialogTemplate;

/// A date and time as the program writes them: month/day/year, hour:minute ("7/3/1994, 9:05").
std::string DateStamp(const DateTime& time);

/// The dialog procedure of the comments dialog (dialog 15, "Insert comments").
MRESULT CommentsDlgProc(HWND window, unsigned message, MPARAM mp1, MPARAM mp2);

}  // namespace mw
