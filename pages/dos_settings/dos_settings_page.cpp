// The DOS settings page edits statements of both start-up files: FILES=, RMSIZE=, BREAK= and DOS=
// of CONFIG.SYS, and the search path, the prompt, SET DELDIR= and DOSKEY of AUTOEXEC.BAT. The
// search path is a path list; Undelete takes the value of SET DELDIR= from the commented statement
// REM SET DELDIR=. Save rewrites only the statements that the user changed since Load.
#include "pages/dos_settings/dos_settings_page.h"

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
#include "framework/settings.h"
#include "framework/text.h"
#include "framework/value_grammar.h"
#include "pages/dos_settings/ids.h"
#include "pages/paths/pathlist.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::dos_settings;

/// What the user may type into an entry field; a longer value read from a file is kept whole.
constexpr std::size_t kFieldLimit = 255;
constexpr int kFewestFiles = 20;
constexpr int kMostFiles = 255;

constexpr std::string_view kFilesKey = "FILES=";
constexpr std::string_view kRamSizeKey = "RMSIZE=";
constexpr std::string_view kBreakKey = "BREAK=";
constexpr std::string_view kDosKey = "DOS=";
/// The forms in which AUTOEXEC.BAT sets the search path: the page edits the first line of any of
/// them, in its own form, and adds a missing one in the first.
constexpr std::string_view kPathForms[] = {"PATH ", "PATH=", "SET PATH="};
constexpr std::string_view kPathKey = kPathForms[0];
constexpr std::string_view kPromptLookupKey = "PROMPT";
constexpr std::string_view kPromptKey = "PROMPT ";
constexpr std::string_view kSetPromptKey = "SET PROMPT=";
constexpr std::string_view kDelDirKey = "SET DELDIR=";
/// The commented statement that holds the value Undelete puts into SET DELDIR=.
constexpr std::string_view kDelDirTemplateKey = "REM SET DELDIR=";
constexpr std::string_view kDosKeyKey = "DOSKEY";
constexpr std::string_view kLoadHighDosKeyKey = "LOADHIGH DOSKEY";

constexpr std::string_view kNoPath = "No path";
constexpr std::string_view kDefaultPrompt = "$i$p$g";
constexpr std::string_view kDefaultRamSize = "640";
constexpr std::string_view kDefaultDelDir = "C:DELETE,512; REM Add more to this line if needed.";

/// What Undo puts back: the three fields and the five check boxes.
constexpr int kUndoControls[] = {kFilesField, kPromptField, kRamSizeField, kDosHighBox,
                                 kUmbBox,     kUndeleteBox, kDosKeyBox,    kBreakBox};

/// One of the two start-up files with its temporary file.
struct StartupFile {
  const std::string& path;
  std::string_view temp;
};
const StartupFile kConfigSys = {ConfigSysPath, ConfigTempPath};
const StartupFile kAutoexec = {AutoexecPath, AutoexecTempPath};

PageState& State(HWND page) {
  return StateOf<PageState>(page);
}

/// What AUTOEXEC.BAT holds of the search path, in any of its forms.
EntryValue PathStatement(std::string_view file, std::string_view) {
  return GetStatementValue(file, kPathForms);
}

bool Checked(HWND page, int id) {
  return WinQueryButtonCheckstate(page, id) != 0;
}

/// How a check box shows its statement, to tell whether the user changed it since Load.
std::string_view CheckShown(HWND page, int id) {
  return Checked(page, id) ? "checked" : "unchecked";
}

std::string BreakValue(HWND page) {
  return Checked(page, kBreakBox) ? "ON" : "OFF";
}

std::string DosValue(HWND page) {
  return std::string(Checked(page, kDosHighBox) ? "HIGH" : "LOW") +
         (Checked(page, kUmbBox) ? ",UMB" : ",NOUMB");
}

/// Shows `text` (bytes of the files) in field `id`, or `fallback` when it is empty; returns what
/// the field shows.
std::string SetField(HWND page, int id, const std::string& text, std::string_view fallback) {
  std::string shown = text.empty() ? std::string(fallback) : ShownText(text);
  WinSetDlgItemText(page, id, shown);
  return shown;
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  for (int field : {kFilesField, kPromptField, kRamSizeField})
    WinSetTextLimit(page, field, kFieldLimit);
  BindValueField(page, kFilesField, Value::kFiles);
  BindValueField(page, kRamSizeField, Value::kRamSize);

  const EntryValue files = GetEntryValue(ConfigSysPath, kFilesKey);
  State(page).statements.Remember(ConfigSysPath, kFilesKey, files,
                                  SetField(page, kFilesField, files.value, ""));

  const EntryValue path = PathStatement(AutoexecPath, kPathKey);
  FillPathList(page, kPathList, path.value);
  if (path.value.empty()) WinSetDlgItemText(page, kPathList, kNoPath);
  State(page).statements.Remember(AutoexecPath, kPathKey, path, PathListShown(page, kPathList),
                                  PathStatement);

  // SET PROMPT= wins over PROMPT; either counts as the prompt the file holds.
  std::string prompt = GetEntryArgs(AutoexecPath, kPromptLookupKey);
  const std::string setPrompt = GetEntryValue(AutoexecPath, kSetPromptKey).value;
  if (!setPrompt.empty()) prompt = setPrompt;
  State(page).statements.Remember(
      AutoexecPath, kPromptKey,
      GetEntryValue(AutoexecPath, kPromptKey).matched || !setPrompt.empty(),
      SetField(page, kPromptField, prompt, kDefaultPrompt));

  const EntryValue ramSize = GetEntryValue(ConfigSysPath, kRamSizeKey);
  State(page).statements.Remember(ConfigSysPath, kRamSizeKey, ramSize,
                                  SetField(page, kRamSizeField, ramSize.value, kDefaultRamSize));

  // Undelete and DOSKey are on or off by the presence of their statements, so the file always
  // holds what the box shows.
  WinCheckButton(page, kUndeleteBox, GetEntryValue(AutoexecPath, kDelDirKey).value.empty() ? 0 : 1);
  State(page).statements.Remember(AutoexecPath, kDelDirKey, true, CheckShown(page, kUndeleteBox));
  const bool dosKey = GetEntryValue(AutoexecPath, kDosKeyKey).matched ||
                      GetEntryValue(AutoexecPath, kLoadHighDosKeyKey).matched;
  WinCheckButton(page, kDosKeyBox, dosKey ? 1 : 0);
  State(page).statements.Remember(AutoexecPath, kDosKeyKey, true, CheckShown(page, kDosKeyBox));

  const EntryValue dos = GetEntryValue(ConfigSysPath, kDosKey);
  const std::string dosValue = ToUpperAscii(dos.value);
  WinCheckButton(page, kDosHighBox, dosValue.find("HIGH") != std::string::npos ? 1 : 0);
  WinCheckButton(page, kUmbBox, dosValue.find(",UMB") != std::string::npos ? 1 : 0);
  State(page).statements.Remember(ConfigSysPath, kDosKey, dos, DosValue(page));

  const EntryValue breakOn = GetEntryValue(ConfigSysPath, kBreakKey);
  WinCheckButton(page, kBreakBox, ToUpperAscii(breakOn.value) == "ON" ? 1 : 0);
  State(page).statements.Remember(ConfigSysPath, kBreakKey, breakOn, BreakValue(page));
  return 0;
}

/// Shows a failure of the engine; false ends Save.
bool Succeeded(HWND page, const EngineResult& result) {
  if (!result.empty()) ShowError(page, result);
  return result.empty();
}

/// Writes key + `value` (removes the statement without a value) unless the page still shows it
/// as Load found it, or its file could not be read.
bool WriteStatement(HWND page, const StartupFile& file, std::string_view key,
                    std::string_view shown, std::optional<std::string_view> value,
                    std::span<const std::string_view> forms = {}) {
  if (FileUnread(file.path)) return true;
  return Succeeded(page,
                   State(page).statements.Write(file.path, file.temp, key, shown, value, forms));
}

bool SaveUndelete(HWND page) {
  const std::string_view shown = CheckShown(page, kUndeleteBox);
  if (FileUnread(AutoexecPath) || !State(page).statements.Edited(AutoexecPath, kDelDirKey, shown))
    return true;
  if (!Checked(page, kUndeleteBox))
    return WriteStatement(page, kAutoexec, kDelDirKey, shown, std::nullopt);
  // An active statement stays as the file holds it; only a missing one is made from the
  // commented statement.
  if (!GetEntryValue(AutoexecPath, kDelDirKey).value.empty()) return true;
  std::string value = GetEntryValue(AutoexecPath, kDelDirTemplateKey).value;
  if (value.empty()) {
    ShowWarning(page,
                "REM SET DELDIR statement not found in AUTOEXEC.BAT file; Please see online help.");
    value = kDefaultDelDir;
  }
  return WriteStatement(page, kAutoexec, kDelDirKey, shown, value);
}

MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  // The values of a file that could not be read are defaults, and a value the user left alone is
  // the file's: neither is checked nor written.
  const std::string files = WinQueryDlgItemText(page, kFilesField);
  const bool filesWritten =
      !FileUnread(ConfigSysPath) && State(page).statements.Edited(ConfigSysPath, kFilesKey, files);
  if (filesWritten && TextToInt(files) > kMostFiles) {
    RefuseValue(page, kFilesField, "FILES field value too high. The maximum is 255.");
    return 0;
  }
  if (filesWritten && TextToInt(files) < kFewestFiles) {
    RefuseValue(page, kFilesField, "FILES field value too low. The minimum is 20.");
    return 0;
  }
  const std::string ramSize = WinQueryDlgItemText(page, kRamSizeField);
  if (!FileUnread(ConfigSysPath) &&
      State(page).statements.Edited(ConfigSysPath, kRamSizeKey, ramSize) &&
      RefuseBadValue(page, kRamSizeField, Value::kRamSize))
    return 0;
  const std::string pathShown = PathListShown(page, kPathList);
  const std::string path = FileText(JoinPathList(page, kPathList));
  // A path that does not fit its line refuses the whole page before anything is written.
  if (!FileUnread(AutoexecPath) &&
      State(page).statements.Edited(AutoexecPath, kPathKey, pathShown) &&
      !PathStatementMayGrow(page, kPathKey, path, PathStatement(AutoexecPath, kPathKey)))
    return 0;

  const std::string promptShown = WinQueryDlgItemText(page, kPromptField);
  const std::string prompt = FileText(promptShown);
  const std::string breakValue = BreakValue(page);
  const std::string dosValue = DosValue(page);
  const std::optional<std::string_view> dosKey =
      Checked(page, kDosKeyBox) ? std::optional<std::string_view>("") : std::nullopt;
  if (!WriteStatement(page, kConfigSys, kFilesKey, files, files) ||
      !WriteStatement(page, kAutoexec, kPathKey, pathShown, path, kPathForms) ||
      !WriteStatement(page, kAutoexec, kPromptKey, promptShown, prompt) ||
      !WriteStatement(page, kConfigSys, kRamSizeKey, ramSize, ramSize) ||
      !WriteStatement(page, kConfigSys, kBreakKey, breakValue, breakValue) ||
      !WriteStatement(page, kAutoexec, kDosKeyKey, CheckShown(page, kDosKeyBox), dosKey) ||
      !SaveUndelete(page))
    return 0;
  WriteStatement(page, kConfigSys, kDosKey, dosValue, dosValue);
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
