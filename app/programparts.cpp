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
#include "resources/ids.h"
#include "user/about.h"
#include "user/comments.h"
#include "user/user_page.h"

namespace mw {

const ProgramWindows ProgramParts = {
    .dialogs = FindDialogTemplate,
    .pages = {{
        {"Shell", ids::shell::kDialog, wpShellPage},
        {"Startup", ids::startup::kDialog, wpStartupPage},
        {"Task Settings", ids::tasking::kDialog, wpTaskingPage},
        {"Paths", ids::paths::kDialog, wpPathSettingsPage},
        {"System", ids::system_page::kDialog, wpSystemPage},
        {"SwapFile", ids::swap_file::kDialog, wpSwapFilePage},
        {"FAT Cache", ids::fat_cache::kDialog, wpFATSettingsPage},
        {"HPFS Cache", ids::hpfs_cache::kDialog, wpHPFSSettingsPage},
        {"DOS Settings", ids::dos_settings::kDialog, wpDOSSettingsPage},
        {"User Settings", ids::user_page::kDialog, wpUserPage},
        {"About", ids::about::kDialog, wpAboutPage},
    }},
    .commentsDialog = CommentsDlgProc,
};

}  // namespace mw
