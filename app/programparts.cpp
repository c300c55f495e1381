#include "app/programparts.h"

#include "pages/dos_settings_page.h"
#include "pages/fat_cache_page.h"
#include "pages/hpfs_cache_page.h"
#include "pages/paths_page.h"
#include "pages/shell_page.h"
#include "pages/startup_page.h"
#include "pages/statements_page.h"
#include "pages/swap_file_page.h"
#include "pages/system_page.h"
#include "pages/tasking_page.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "user/about_page.h"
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
        {"Statements", ids::statements::kDialog, wpStatementsPage},
        {"About", ids::about::kDialog, wpAboutPage},
    }},
    .commentsDialog = CommentsDlgProc,
};

}  // namespace mw
