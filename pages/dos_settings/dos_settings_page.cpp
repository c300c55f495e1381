// The DOS settings page edits statements of both start-up files: FILES=, RMSIZE=, BREAK= and DOS=
// of CONFIG.SYS, and the search path, the prompt, SET DELDIR= and DOSKEY of AUTOEXEC.BAT. The
// search path is a path list; Undelete takes the value of SET DELDIR= from the commented statement
// REM SET DELDIR=. Save rewrites only the statements that the user changed since Load.
#include "pages/dos_settings/dos_settings_page.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/entries.h"
#include "framework/file_text.h"
#include "framework/files_in_use.h"
#include "framework/messages.h"
#include "framework/page_state.h"
#include "framework/pageframework.h"
#include "framework/pathlist.h"
#include "framework/settings.h"
#include "framework/statement_binding.h"
#include "framework/statement_table.h"
#include "framework/text.h"
#include "framework/value_grammar.h"
#include "os/drivemap.h"
#include "pages/dos_settings/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::dos_settings;

/// What the user may type into an entry field; a longer value read from a file is kept whole.
constexpr std::size_t kFieldLimit = 255;
constexpr int kFewestFiles = 20;
constexpr int kMostFiles = 255;

constexpr std::string_view kNoPath = "No path";
constexpr std::string_view kDefaultPrompt = "$i$p$g";
constexpr std::string_view kDefaultDelDir = "C:DELETE,512; REM Add more to this line if needed.";

constexpr Binding kFiles = {Statement::kFiles, kFilesField, Shows::kText};
constexpr Binding kRamSize = {Statement::kRamSize, kRamSizeField, Shows::kText, "640"};
constexpr Binding kBreak = {Statement::kBreak, kBreakBox, Shows::kCheck, "", "ON", "OFF"};
/// The search path of AUTOEXEC.BAT: the page edits the first line of any of its forms, in its own
/// form, and adds a missing one in the first.
constexpr Binding kPath = {Statement::kDosPath, kPathList, Shows::kPathList, kNoPath};
/// The statements that the page shows as its bindings do, in the order Load reads them.
constexpr Binding kBindings[] = {kFiles, kPath, kRamSize, kBreak};
/// Undelete and DOSKey are on or off by the presence of their statements.
constexpr Binding kUndelete = {Statement::kDosDelDir, kUndeleteBox, Shows::kCheck};
constexpr Binding kDosKey = {Statement::kDosKey, kDosKeyBox, Shows::kCheck};

/// What Undo puts back: the three fields and the five check boxes.
constexpr int kUndoControls[] = {kFilesField, kPromptField, kRamSizeField, kDosHighBox,
                                 kUmbBox,     kUndeleteBox, kDosKeyBox,    kBreakBox};

PageState& State(HWND page) {
  return StateOf<PageState>(page);
}

bool Checked(HWND page, int id) {
  return WinQueryButtonCheckstate(page, id) != 0;
}

std::string DosValue(HWND page) {
  return std::string(Checked(page, kDosHighBox) ? "HIGH" : "LOW") +
         (Checked(page, kUmbBox) ? ",UMB" : ",NOUMB");
}

/// Whether a line of `row`, in any of its forms or of its other keys, stands in its file.
bool Present(const StatementRow& row) {
  if (ReadStatement(row).matched) return true;
  const std::span<const std::string_view> others = ReadTooOf(row);
  return std::any_of(others.begin(), others.end(), [&](std::string_view key) {
    return GetEntryValue(PathOf(row.file), key).matched;
  });
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  LoadedStatements& statements = State(page).statements;
  for (int field : {kFilesField, kPromptField, kRamSizeField})
    WinSetTextLimit(page, field, kFieldLimit);
  LoadBindings(page, statements, kBindings);

  // SET PROMPT= wins over PROMPT; either counts as the prompt the file holds.
  const StatementRow& promptRow = RowOf(Statement::kDosPrompt);
  const std::string_view promptLine = ReadTooOf(promptRow)[0], setPrompt = ReadTooOf(promptRow)[1];
  std::string prompt = GetEntryArgs(AutoexecPath, promptLine);
  const std::string setPromptValue = GetEntryValue(AutoexecPath, setPrompt).value;
  if (!setPromptValue.empty()) prompt = setPromptValue;
  const std::string shownPrompt = prompt.empty() ? std::string(kDefaultPrompt) : ShownText(prompt);
  WinSetDlgItemText(page, kPromptField, shownPrompt);
  statements.Remember(AutoexecPath, KeyOf(promptRow),
                      ReadStatement(promptRow).matched || !setPromptValue.empty(), shownPrompt);

  // The file always holds what these boxes show.
  WinCheckButton(page, kUndeleteBox,
                 ReadStatement(RowOf(kUndelete.statement)).value.empty() ? 0 : 1);
  statements.Remember(AutoexecPath, KeyOf(RowOf(kUndelete.statement)), true,
                      ShownBy(page, kUndelete));
  WinCheckButton(page, kDosKeyBox, Present(RowOf(kDosKey.statement)) ? 1 : 0);
  statements.Remember(AutoexecPath, KeyOf(RowOf(kDosKey.statement)), true, ShownBy(page, kDosKey));

  const StatementRow& dosRow = RowOf(Statement::kDos);
  const EntryValue dos = ReadStatement(dosRow);
  const std::string dosValue = ToUpperAscii(dos.value);
  WinCheckButton(page, kDosHighBox, dosValue.find("HIGH") != std::string::npos ? 1 : 0);
  WinCheckButton(page, kUmbBox, dosValue.find(",UMB") != std::string::npos ? 1 : 0);
  statements.Remember(ConfigSysPath, KeyOf(dosRow), dos, DosValue(page));
  return 0;
}

bool SaveUndelete(HWND page) {
  LoadedStatements& statements = State(page).statements;
  const StatementRow& delDir = RowOf(kUndelete.statement);
  const std::string shown = ShownBy(page, kUndelete);
  if (FileUnread(AutoexecPath) || !Edited(page, statements, kUndelete)) return true;
  if (!Checked(page, kUndeleteBox))
    return WriteStatement(page, statements, delDir, shown, std::nullopt);
  // An active statement stays as the file holds it; only a missing one is made from the
  // commented statement.
  if (!ReadStatement(delDir).value.empty()) return true;
  std::string value = ReadStatement(RowOf(Statement::kDosDelDirTemplate)).value;
  if (value.empty()) {
    ShowWarning(page,
                "REM SET DELDIR statement not found in AUTOEXEC.BAT file; Please see online help.");
    value = kDefaultDelDir;
  }
  return WriteStatement(page, statements, delDir, shown, value);
}

MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  // The values of a file that could not be read are defaults, and a value the user left alone is
  // the file's: neither is checked nor written.
  LoadedStatements& statements = State(page).statements;
  const std::string files = WinQueryDlgItemText(page, kFilesField);
  const bool filesWritten = !FileUnread(ConfigSysPath) && Edited(page, statements, kFiles);
  if (filesWritten && TextToInt(files) > kMostFiles) {
    RefuseValue(page, kFilesField, "FILES field value too high. The maximum is 255.");
    return 0;
  }
  if (filesWritten && TextToInt(files) < kFewestFiles) {
    RefuseValue(page, kFilesField, "FILES field value too low. The minimum is 20.");
    return 0;
  }
  // A path that does not fit its line refuses the whole page before anything is written.
  if (RefusesBinding(page, statements, kRamSize) || RefusesBinding(page, statements, kPath))
    return 0;

  const std::string promptShown = WinQueryDlgItemText(page, kPromptField);
  const std::optional<std::string_view> dosKey =
      Checked(page, kDosKeyBox) ? std::optional<std::string_view>("") : std::nullopt;
  const std::string dosValue = DosValue(page);
  if (!WriteBinding(page, statements, kFiles) || !WriteBinding(page, statements, kPath) ||
      !WriteStatement(page, statements, RowOf(Statement::kDosPrompt), promptShown,
                      FileText(promptShown)) ||
      !WriteBinding(page, statements, kRamSize) || !WriteBinding(page, statements, kBreak) ||
      !WriteStatement(page, statements, RowOf(kDosKey.statement), ShownBy(page, kDosKey), dosKey) ||
      !SaveUndelete(page))
    return 0;
  WriteStatement(page, statements, RowOf(Statement::kDos), dosValue, dosValue);
  return 0;
}

MRESULT Optimize(HWND page, unsigned, MPARAM, MPARAM) {
  State(page).undo = TakeSnapshot(page, kUndoControls);
  WinSetDlgItemText(page, kFilesField, "30");
  WinSetDlgItemText(page, kRamSizeField, "512");
  WinCheckButton(page, kDosHighBox, 0);
  WinCheckButton(page, kUmbBox, 0);
  WinCheckButton(page, kBreakBox, 1);
  WinEnableControl(page, kUndoButton, true);
  return 0;
}

constexpr CommandEntry kCommands[] = {
    {DID_OK, KeepPage},
    {DID_CANCEL, KeepPage},
    {kSaveCommand, Save},
    {kAddPath, InsertPathCommand<kPathList>},
    {kRemovePath, RemovePathCommand<kPathList>},
    {kOptimizeCommand, Optimize},
    {kUndoButton, UndoFromSnapshot<PageState>},
};

}  // namespace

MRESULT wpDOSSettingsPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kPageMessages<Load, kCommands>, window, message, mp1, mp2);
}

}  // namespace mw
