#include "app/programparts.h"

#include "pages/dos_settings.h"
#include "pages/fat_cache.h"
#include "pages/hpfs_cache.h"
#include "pages/paths.h"
#include "pages/shell.h"
#include "pages/startup_page.h"
#include "pages/swap_file.h"
#include "pages/system_page.h"
#include "pages/tasking.h"
#include "resources/dialogs.h"
#include "user/about.h"
#include "user/comments.h"
#include "user/user_page.h"

namespace mw {

const ProgramWindows ProgramParts = {
    .dialogs = FindDialogTemplate,
    .pages = {{
        {"Shell", 5, wpShellPage},
        {"Startup", 3, wpStartupPage},
        {"Task Settings", 8, wpTaskingPage},
        {"Paths", 6, wpPathSettingsPage},
        {"System", 7, wpSystemPage},
        {"SwapFile", 4, wpSwapFilePage},
        {"FAT Cache", 2, wpFATSettingsPage},
        {"HPFS Cache", 10, wpHPFSSettingsPage},
        {"DOS Settings", 9, wpDOSSettingsPage},
        {"User Settings", 11, wpUserPage},
        {"About", 12, wpAboutPage},
    }},
    .commentsDialog = CommentsDlgProc,
};

}  // namespace mw
