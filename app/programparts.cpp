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
        {kTabTexts[kShellPage], ids::shell::kDialog, wpShellPage},
        {kTabTexts[kStartupPage], ids::startup::kDialog, wpStartupPage},
        {kTabTexts[kTaskingPage], ids::tasking::kDialog, wpTaskingPage},
        {kTabTexts[kPathsPage], ids::paths::kDialog, wpPathSettingsPage},
        {kTabTexts[kSystemPage], ids::system_page::kDialog, wpSystemPage},
        {kTabTexts[kSwapFilePage], ids::swap_file::kDialog, wpSwapFilePage},
        {kTabTexts[kFatCachePage], ids::fat_cache::kDialog, wpFATSettingsPage},
        {kTabTexts[kHpfsCachePage], ids::hpfs_cache::kDialog, wpHPFSSettingsPage},
        {kTabTexts[kDosSettingsPage], ids::dos_settings::kDialog, wpDOSSettingsPage},
        {kTabTexts[kUserPage], ids::user_page::kDialog, wpUserPage},
        {kTabTexts[kStatementsPage], ids::statements::kDialog, wpStatementsPage},
        {kTabTexts[kAboutPage], ids::about::kDialog, wpAboutPage},
    }},
    .commentsDialog = CommentsDlgProc,
};

}  // namespace mw
