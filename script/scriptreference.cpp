/*
 * Writes the reference tables of the program's windows, as Markdown or as roff for a manual page,
 * by joining two sources. The ids, kinds and labels come from the dialog templates by way of
 * DescribeControls, which also serves the script's describe command, so the two agree. What a
 * control does comes from a table kept by hand and looked up by window and control id.
 * WriteControlTables picks the windows and their order, and WriteTable prints one window and asks
 * UseOf for the last column.
 */
#include "script/scriptreference.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "app/programparts.h"
#include "pages/dos_settings/ids.h"
#include "pages/fat_cache/ids.h"
#include "pages/hpfs_cache/ids.h"
#include "pages/paths/ids.h"
#include "pages/shell/ids.h"
#include "pages/startup/ids.h"
#include "pages/statements/ids.h"
#include "pages/swap_file/ids.h"
#include "pages/system/ids.h"
#include "pages/tasking/ids.h"
#include "pages/user/ids.h"
#include "resources/ids.h"
#include "script/scriptrunner.h"

namespace mw {
namespace {

/// What a control of a window edits or does, where its label does not say it all.
struct ControlUse {
  // The id of the window, or kEveryWindow. It is needed beside the control id because those repeat
  // between windows: 3 is a list in the statements window and a button in the window of user
  // settings.
  int dialog;
  int control;
  // Plain text, since WriteTable passes it through Cell or Roff for the format being written. A
  // backslash typed here as an escape would come out doubled in the Markdown source.
  std::string_view use;
};

namespace main_window = ids::main_window;
namespace shell = ids::shell;
namespace startup = ids::startup;
namespace tasking = ids::tasking;
namespace paths = ids::paths;
namespace system_page = ids::system_page;
namespace swap_file = ids::swap_file;
namespace fat_cache = ids::fat_cache;
namespace hpfs_cache = ids::hpfs_cache;
namespace dos_settings = ids::dos_settings;
namespace user_page = ids::user_page;
namespace add_path = ids::add_path;
namespace comments = ids::comments;
namespace backups = ids::backups;
namespace statements = ids::statements;

/// The window of a row that holds for every window.
constexpr int kEveryWindow = 0;

/// In CONFIG.SYS unless it says AUTOEXEC.BAT.
constexpr ControlUse kUses[] = {
    {statements::kDialog, ids::kUndoButton, "puts back the lines as Load showed them"},
    {kEveryWindow, ids::kUndoButton, "puts back what the page's optimize action changed"},
    {main_window::kDialog, main_window::kNotebook, "the notebook of pages, turned by page TEXT"},
    {main_window::kDialog, main_window::kSaveButton,
     "saves every page, then User Settings: one step"},
    {main_window::kDialog, main_window::kUndoLastButton,
     "undoes the latest optimize action not yet undone"},
    {main_window::kDialog, main_window::kExitButton,
     "ends the program; asks first about changes not saved"},
    {main_window::kDialog, main_window::kRestartButton,
     "reloads every page from the files, after asking"},
    {main_window::kDialog, main_window::kUndoAllButton, "undoes every optimize action"},
    {main_window::kDialog, main_window::kPageButton, "optimizes the page on top"},
    {main_window::kDialog, main_window::kGlobalButton, "optimizes every page"},
    {main_window::kDialog, main_window::kHelpButton, "help for the page on top"},
    {shell::kDialog, shell::kWorkplaceShellField, "SET RUNWORKPLACE="},
    {shell::kDialog, shell::kComspecField, "SET COMSPEC="},
    {startup::kDialog, startup::kProgramsBox, "PROGRAMS in SET AUTOSTART="},
    {startup::kDialog, startup::kTaskListBox, "TASKLIST in SET AUTOSTART="},
    {startup::kDialog, startup::kFoldersBox, "FOLDERS in SET AUTOSTART="},
    {startup::kDialog, startup::kConnectionsBox, "CONNECTIONS in SET AUTOSTART="},
    {startup::kDialog, startup::kYesButton, "SET RESTARTOBJECTS=YES"},
    {startup::kDialog, startup::kNoButton, "SET RESTARTOBJECTS=NO"},
    {startup::kDialog, startup::kStartupFoldersButton, "SET RESTARTOBJECTS=STARTUPFOLDERSONLY"},
    {startup::kDialog, startup::kRebootOnlyBox, "REBOOTONLY in SET RESTARTOBJECTS="},
    {tasking::kDialog, tasking::kMaxWaitField, "MAXWAIT="},
    {tasking::kDialog, tasking::kTimesliceField, "TIMESLICE="},
    {tasking::kDialog, tasking::kThreadsField, "THREADS="},
    {tasking::kDialog, tasking::kDynamicButton, "PRIORITY=DYNAMIC"},
    {tasking::kDialog, tasking::kAbsoluteButton, "PRIORITY=ABSOLUTE"},
    {paths::kDialog, paths::kProgramPathList, "SET PATH=, one path per item"},
    {paths::kDialog, paths::kAddProgramPath, "inserts a path before the selected one (dialog 19)"},
    {paths::kDialog, paths::kRemoveProgramPath, "removes the selected path"},
    {paths::kDialog, paths::kLibraryPathList, "LIBPATH=, one path per item"},
    {paths::kDialog, paths::kAddLibraryPath, "inserts a path before the selected one (dialog 19)"},
    {paths::kDialog, paths::kRemoveLibraryPath, "removes the selected path"},
    {paths::kDialog, paths::kDataPathList, "SET DPATH=, one path per item"},
    {paths::kDialog, paths::kAddDataPath, "inserts a path before the selected one (dialog 19)"},
    {paths::kDialog, paths::kRemoveDataPath, "removes the selected path"},
    {system_page::kDialog, system_page::kBuffersField, "BUFFERS="},
    {system_page::kDialog, system_page::kPromptField, "SET PROMPT="},
    {system_page::kDialog, system_page::kProtectOnlyBox, "PROTECTONLY=YES or NO"},
    {system_page::kDialog, system_page::kPriorityDiskIoBox, "PRIORITY_DISK_IO=YES or NO"},
    {system_page::kDialog, system_page::kKeysBox, "SET KEYS=ON or OFF"},
    {system_page::kDialog, system_page::kUndeleteBox, "SET DELDIR=, from REM SET DELDIR="},
    {swap_file::kDialog, swap_file::kSwapPathField,
     "SWAPPATH=, its whole value: folder, minimum free space, size (KB)"},
    {fat_cache::kDialog, fat_cache::kEnabledBox, "DISKCACHE= on or off"},
    {fat_cache::kDialog, fat_cache::kSizeField, "the size in DISKCACHE="},
    {fat_cache::kDialog, fat_cache::kThresholdField, "the threshold in DISKCACHE="},
    {fat_cache::kDialog, fat_cache::kAutocheckField, "AC: in DISKCACHE="},
    {fat_cache::kDialog, fat_cache::kLazyWriteBox, "LW in DISKCACHE="},
    {hpfs_cache::kDialog, hpfs_cache::kEnabledBox, "the cache's IFS= and RUN= on or off"},
    {hpfs_cache::kDialog, hpfs_cache::kIfsFileField, "the driver of the HPFS IFS="},
    {hpfs_cache::kDialog, hpfs_cache::kCacheProgramField, "the program of the cache's RUN="},
    {hpfs_cache::kDialog, hpfs_cache::kCacheSizeField, "/CACHE: in IFS="},
    {hpfs_cache::kDialog, hpfs_cache::kRecordSizeField, "/CRECL: in IFS="},
    {hpfs_cache::kDialog, hpfs_cache::kAutocheckField, "/AUTOCHECK: in IFS="},
    {hpfs_cache::kDialog, hpfs_cache::kMaxAgeField, "/MAXAGE: in RUN="},
    {hpfs_cache::kDialog, hpfs_cache::kDiskIdleField, "/DISKIDLE: in RUN="},
    {hpfs_cache::kDialog, hpfs_cache::kBufferIdleField, "/BUFFERIDLE: in RUN="},
    {hpfs_cache::kDialog, hpfs_cache::kLazyWriteBox, "/LAZY:OFF in RUN= when cleared"},
    {dos_settings::kDialog, dos_settings::kFilesField, "FILES="},
    {dos_settings::kDialog, dos_settings::kRamSizeField, "RMSIZE="},
    {dos_settings::kDialog, dos_settings::kPathList, "PATH of AUTOEXEC.BAT, one path per item"},
    {dos_settings::kDialog, dos_settings::kAddPath,
     "inserts a path before the selected one (dialog 19)"},
    {dos_settings::kDialog, dos_settings::kRemovePath, "removes the selected path"},
    {dos_settings::kDialog, dos_settings::kPromptField, "PROMPT of AUTOEXEC.BAT"},
    {dos_settings::kDialog, dos_settings::kDosHighBox, "HIGH or LOW in DOS="},
    {dos_settings::kDialog, dos_settings::kUmbBox, "UMB or NOUMB in DOS="},
    {dos_settings::kDialog, dos_settings::kBreakBox, "BREAK=ON or OFF"},
    {dos_settings::kDialog, dos_settings::kUndeleteBox, "SET DELDIR= of AUTOEXEC.BAT"},
    {dos_settings::kDialog, dos_settings::kDosKeyBox, "DOSKEY of AUTOEXEC.BAT"},
    {user_page::kDialog, user_page::kConfigField, "the CONFIG.SYS to edit (profile)"},
    {user_page::kDialog, user_page::kAutoexecField, "the AUTOEXEC.BAT to edit (profile)"},
    {user_page::kDialog, user_page::kCommentsBox, "whether the comments dialog follows a Save"},
    {add_path::kDialog, add_path::kNewPathField, "the path to insert, up to its first ';'"},
    {comments::kDialog, comments::kSampleGroup, "shows how the comment line will read"},
    {backups::kDialog, backups::kConfigState, "when the backup of CONFIG.SYS was made"},
    {backups::kDialog, backups::kConfigRestore, "puts the backup of CONFIG.SYS back, after asking"},
    {backups::kDialog, backups::kConfigDiff, "how CONFIG.SYS differs from its backup (read only)"},
    {backups::kDialog, backups::kAutoexecState, "when the backup of AUTOEXEC.BAT was made"},
    {backups::kDialog, backups::kAutoexecRestore,
     "puts the backup of AUTOEXEC.BAT back, after asking"},
    {backups::kDialog, backups::kAutoexecDiff,
     "how AUTOEXEC.BAT differs from its backup (read only)"},
    {statements::kDialog, statements::kConfigList,
     "every line of CONFIG.SYS; mark 3 N off puts REM before line N, on takes it away"},
    {statements::kDialog, statements::kAutoexecList, "every line of AUTOEXEC.BAT, as above"},
    {statements::kDialog, statements::kMoveUpButton,
     "moves the selected line above the nearest line this page edits"},
    {statements::kDialog, statements::kMoveDownButton,
     "moves the selected line below the nearest line this page edits"},
    {statements::kDialog, statements::kEditedOnText, "the page that edits the selected line"},
    {comments::kDialog, comments::kConfigCommentField, "a REM line put at the top of CONFIG.SYS"},
    {comments::kDialog, comments::kAutoexecCommentField,
     "a REM line put at the top of AUTOEXEC.BAT"},
};

// Finds the first row that fits, so the order of kUses decides when two do. The Undo button of the
// statements window fits its own row and the one for every window, and gets the text about Load
// because that row stands first. A new exception for a window must likewise go above the general
// row.
std::string_view UseOf(int dialog, int control) {
  const ControlUse* use = std::ranges::find_if(kUses, [&](const ControlUse& row) {
    // A row for every window matches on the control id alone, so that id has to mean the same in
    // each window that uses it, unless the window has an earlier row of its own.
    return (row.dialog == dialog || row.dialog == kEveryWindow) && row.control == control;
  });
  // A control without a row gets an empty text, and WriteTable then shows its label alone. The
  // view points into a string literal of the table, so it stays valid after the return.
  return use != std::end(kUses) ? use->use : "";
}

/// Text for a Markdown table cell.
std::string Cell(std::string_view text) {
  std::string out;
  for (char c : text) {
    // These characters would end the cell or start emphasis or code, and a backslash would escape
    // what follows it. PRIORITY_DISK_IO=YES or NO becomes PRIORITY\_DISK\_IO=YES or NO.
    if (c == '|' || c == '\\' || c == '*' || c == '_' || c == '`') out += '\\';
    out += c;
  }
  return out;
}

// Prints one window in template order. The id serves both the heading and the lookup in kUses, so
// it must be the number by which the rows know the window.
void WriteTable(std::ostream& output, ReferenceFormat format, int id, std::string_view title,
                const DialogTemplate& dialog) {
  // Controls with kNoId are already left out here. A label text among them survives only as the
  // label of the field that follows it.
  std::vector<ControlDescription> controls = DescribeControls(dialog);
  if (format == ReferenceFormat::kMarkdown) {
    // The blank line before the heading ends the table of the window before, and the one after it
    // keeps the heading apart from its own table. The colon in the rule row aligns the ids to the
    // right.
    output << "\n### " << title << " (window " << id << ")\n\n"
           << "| id | kind | label | what it edits or does |\n|---:|---|---|---|\n";
    // Every row writes all four cells, even when the label or the use is empty, because a missing
    // cell would shift the columns.
    for (const ControlDescription& control : controls)
      output << "| " << control.id << " | " << control.kind << " | " << Cell(control.label) << " | "
             << Cell(UseOf(id, control.id)) << " |\n";
    return;
  }
  // Each window becomes a subsection. The quotes keep the title and the window number together as
  // one argument of the request.
  output << ".SS \"" << Roff(title) << " (window " << id << ")\"\n";
  for (const ControlDescription& control : controls) {
    // A roff request must begin its line, hence the line ends between the pieces. .TP 6 starts a
    // paragraph indented by 6, the id in bold is its tag, and the kind begins the text beside it.
    // The Refresh button of the user settings gets the tag 9 and a text that begins with button
    // and the quoted label.
    output << ".TP 6\n.B " << control.id << "\n" << control.kind;
    // The quote marks are roff escapes, so they are written outside the Roff call, which is given
    // only the plain label.
    if (!control.label.empty()) output << " \\(lq" << Roff(control.label) << "\\(rq";
    // With no use the colon is dropped as well, so the text ends after the kind or the label.
    if (std::string_view use = UseOf(id, control.id); !use.empty()) output << ": " << Roff(use);
    output << "\n";
  }
}

}  // namespace

// Returns no status, so a caller has to test the stream afterwards, as the manual program does
// when it flushes std::cout.
void WriteControlTables(std::ostream& output, ReferenceFormat format) {
  // Gives the template for a window id. The calls below dereference the result directly, so only
  // ids that this lookup knows may be named in this function.
  const DialogLookup find = ProgramParts.dialogs;
  WriteTable(output, format, ids::main_window::kDialog, "Main window",
             *find(ids::main_window::kDialog));
  // A page is titled by its tab text, the same text that the script command page compares with.
  // The template's own title can be empty, as that of the user settings is.
  for (const PageInfo& page : ProgramParts.pages)
    WriteTable(output, format, page.dialog->id, page.tabText, *page.dialog);
  // The loop above covers only pages, so a dialog appears in the reference only if its id is
  // listed here.
  for (int dialog : {ids::add_path::kDialog, ids::comments::kDialog, ids::backups::kDialog})
    WriteTable(output, format, dialog, find(dialog)->title, *find(dialog));
}

}  // namespace mw
