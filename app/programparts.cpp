/*
 * Builds the constant tables that tie each notebook page to its dialog template, window procedure,
 * help panel, save order and edited files, and gathers them into one object that start-up takes by
 * default. Dialogs that are not pages sit in a separate list. The object carries a lookup function
 * which itself reads the object's page list, then the separate list, so a dialog id is resolved
 * the same way for both kinds.
 */
#include "app/programparts.h"

#include <iterator>

#include "framework/pathlist.h"
#include "pages/about/about_page.h"
#include "pages/about/ids.h"
#include "pages/dos_settings/dos_settings_page.h"
#include "pages/dos_settings/ids.h"
#include "pages/fat_cache/fat_cache_page.h"
#include "pages/fat_cache/ids.h"
#include "pages/hpfs_cache/hpfs_cache_page.h"
#include "pages/hpfs_cache/ids.h"
#include "pages/paths/ids.h"
#include "pages/paths/paths_page.h"
#include "pages/shell/ids.h"
#include "pages/shell/shell_page.h"
#include "pages/startup/ids.h"
#include "pages/startup/startup_page.h"
#include "pages/statements/ids.h"
#include "pages/statements/statements_page.h"
#include "pages/swap_file/ids.h"
#include "pages/swap_file/swap_file_page.h"
#include "pages/system/ids.h"
#include "pages/system/system_page.h"
#include "pages/tasking/ids.h"
#include "pages/tasking/tasking_page.h"
#include "pages/user/backups.h"
#include "pages/user/comments.h"
#include "pages/user/ids.h"
#include "pages/user/user_page.h"
#include "resources/dialogs.h"

namespace mw {
namespace {

constexpr EditedFiles kConfigSys = EditedFiles::kConfigSys;
constexpr EditedFiles kBothFiles = EditedFiles::kConfigSysAndAutoexec;
constexpr EditedFiles kNoFile = EditedFiles::kNone;

/// The dialogs that are not pages.
const DialogTemplate* const kDialogs[] = {&kMainDialogTemplate, &kCommentsDialogTemplate,
                                          &kAddPathDialogTemplate, &kBackupsDialogTemplate};

/// The page table, one row per page in the order of the notebook's tabs. The User Settings page
/// is saved on its own after the others, and the About page edits nothing.
constexpr PageInfo kPages[] = {
    // tab text, template, procedure, help panel, save order, Global, files
    {"Shell", &kShellDialogTemplate, wpShellPage, ids::shell::kDialog, 1, true, kConfigSys},
    {"Startup", &kStartupDialogTemplate, wpStartupPage, ids::startup::kDialog, 2, true, kConfigSys},
    {"Task Settings", &kTaskingDialogTemplate, wpTaskingPage, ids::tasking::kDialog, 5, true,
     kConfigSys},
    {"Paths", &kPathsDialogTemplate, wpPathSettingsPage, ids::paths::kDialog, 3, true, kConfigSys},
    {"System", &kSystemDialogTemplate, wpSystemPage, ids::system_page::kDialog, 4, true,
     kConfigSys},
    {"SwapFile", &kSwapFileDialogTemplate, wpSwapFilePage, ids::swap_file::kDialog, 6, true,
     kConfigSys},
    {"FAT Cache", &kFatCacheDialogTemplate, wpFATSettingsPage, ids::fat_cache::kDialog, 7, true,
     kConfigSys},
    {"HPFS Cache", &kHpfsCacheDialogTemplate, wpHPFSSettingsPage, ids::hpfs_cache::kDialog, 8, true,
     kConfigSys},
    {"DOS Settings", &kDosSettingsDialogTemplate, wpDOSSettingsPage, ids::dos_settings::kDialog, 9,
     true, kBothFiles},
    {"User Settings", &kUserDialogTemplate, wpUserPage, ids::user_page::kDialog, 0, false,
     kBothFiles},
    {"Statements", &kStatementsDialogTemplate, wpStatementsPage, ids::statements::kDialog, 10,
     false, kBothFiles},
    {"About", &kAboutDialogTemplate, wpAboutPage, ids::about::kDialog, 0, false, kNoFile},
};

}  // namespace

// The header's extern declaration gives this const object external linkage; without it the name
// would be local to this file. Only the address of the lookup is stored here, so the two may refer
// to each other. The designated initializers must keep the order in which ProgramWindows declares
// its members.
const ProgramWindows ProgramParts = {
    .dialogs = FindDialogTemplate,
    .pages = {std::begin(kPages), std::end(kPages)},
    .commentsDialog = CommentsDlgProc,
};

// Searches linearly and returns the first match, so ids must be unique across both lists: a page
// would hide another dialog with the same id. The main dialog's id, for example, passes all twelve
// pages and then matches the first entry of kDialogs.
const DialogTemplate* FindDialogTemplate(int id) {
  // This reads ProgramParts whichever ProgramWindows a run was given, so pages of another table
  // are not found here.
  for (const PageInfo& page : ProgramParts.pages)
    if (page.dialog->id == id) return page.dialog;
  for (const DialogTemplate* dialog : kDialogs)
    if (dialog->id == id) return dialog;
  return nullptr;
}

}  // namespace mw
