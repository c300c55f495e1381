// The HPFS Cache page edits two statements:
//   IFS=FILE [/CACHE:SIZE] [/CRECL:RECORD] [/AUTOCHECK:DRIVES]
//   RUN=PROGRAM /MAXAGE:MS /DISKIDLE:MS /BUFFERIDLE:MS [/LAZY:OFF]
// Load shows every option whole; Save checks and rewrites a statement only when the user changed
// one of its controls since Load, so that a Save without changes leaves both lines exactly as they
// stand.
#include "pages/hpfs_cache/hpfs_cache_page.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/entries.h"
#include "framework/cache_proposal.h"
#include "framework/control_snapshot.h"
#include "framework/messages.h"
#include "framework/pageframework.h"
#include "framework/settings.h"
#include "framework/statement_binding.h"
#include "framework/statement_table.h"
#include "framework/text.h"
#include "pages/hpfs_cache/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::hpfs_cache;

/// The entry fields of the page.
constexpr std::array kFields = {kIfsFileField,    kCacheProgramField, kCacheSizeField,
                                kRecordSizeField, kAutocheckField,    kMaxAgeField,
                                kDiskIdleField,   kBufferIdleField};
/// The controls that the Enabled check box switches on and off, and that Undo puts back.
constexpr std::array kCacheControls = {kIfsFileField,    kCacheProgramField, kCacheSizeField,
                                       kRecordSizeField, kAutocheckField,    kMaxAgeField,
                                       kDiskIdleField,   kBufferIdleField,   kLazyWriteBox};
/// The controls that Load disables when there is no HPFS statement.
constexpr std::array kIfsControls = {kIfsFileField, kCacheSizeField, kRecordSizeField,
                                     kAutocheckField, kLazyWriteBox};
/// The two statements, and the controls that show each of them while the cache is enabled. The
/// HPFS statement is the IFS= line of the HPFS driver, the cache statement the RUN= line of the
/// cache program.
const std::string_view kIfsKey = KeyOf(RowOf(Statement::kHpfsIfs));
const std::string_view kRunKey = KeyOf(RowOf(Statement::kCacheRun));
constexpr std::array kIfsStatementControls = {kIfsFileField, kCacheSizeField, kRecordSizeField,
                                              kAutocheckField};
constexpr std::array kRunStatementControls = {kCacheProgramField, kMaxAgeField, kDiskIdleField,
                                              kBufferIdleField, kLazyWriteBox};

/// The longest file name the user can type into the IFS file and cache program fields.
constexpr std::size_t kFileNameLimit = 144;
/// The widths to which Save cuts what the user typed into the file names.
constexpr std::size_t kIfsFileWidth = 154, kCacheProgramWidth = 183;

/// An option of the IFS statement: its key, the short form the file system also reads (none:
/// empty), its field and the width Save cuts a typed text to.
struct IfsOption {
  const char* key;
  const char* shortKey;
  int field;
  std::size_t width;
};
constexpr IfsOption kIfsOptions[] = {
    {"CACHE:", "C:", kCacheSizeField, 4},
    {"CRECL:", "", kRecordSizeField, 4},
    {"AUTOCHECK:", "", kAutocheckField, 24},
};

/// An option of the cache statement with what the page shows when the statement lacks it, and
/// when there is no cache statement at all.
struct RunOption {
  const char* key;
  int field;
  const char* whenAbsent;
  const char* withoutStatement;
};
constexpr RunOption kRunOptions[] = {
    {"MAXAGE:", kMaxAgeField, "5000", "5000"},
    {"DISKIDLE:", kDiskIdleField, "1000", "1000"},
    {"BUFFERIDLE:", kBufferIdleField, "500", "1000"},
};
constexpr std::size_t kRunOptionWidth = 183;

/// The number and drive fields of each statement, which Save checks in the order of the page; an
/// option of the HPFS statement left empty is left out.
constexpr CheckedField kIfsCheckedFields[] = {
    {kCacheSizeField, Value::kHpfsCacheSize, true, nullptr},
    {kRecordSizeField, Value::kHpfsRecordLength, true, "Record Length must be between 2 and 64."},
    {kAutocheckField, Value::kHpfsDrives, true, nullptr},
};
constexpr CheckedField kRunCheckedFields[] = {
    {kMaxAgeField, Value::kMaxAge, false, nullptr},
    {kDiskIdleField, Value::kDiskIdle, false, nullptr},
    {kBufferIdleField, Value::kBufferIdle, false, nullptr},
};
constexpr const char* kDefaultCacheProgram = "\\OS2\\CACHE.EXE";

using PageState = CachePageState;

PageState& State(HWND page) {
  return StateOf<PageState>(page);
}

/// What the file holds of the HPFS statement and of the cache statement, which lookups of their
/// own find.
EntryValue HpfsStatement(std::string_view file, std::string_view) {
  std::string value = GetHpfsIfsValue(file);
  return {value, !value.empty()};
}
EntryValue CacheStatement(std::string_view file, std::string_view) {
  std::string value = GetCacheRunValue(file);
  return {value, !value.empty()};
}

void EnableControls(HWND page, std::span<const int> ids, bool enable) {
  for (int id : ids) WinEnableControl(page, id, enable);
}

/// How the page shows a statement: switched off, or the state of the controls that show it.
std::string Shown(HWND page, std::span<const int> statementControls) {
  if (WinQueryButtonCheckstate(page, kEnabledBox) == 0) return "off";
  return ShownState(page, statementControls);
}

/// The first word of a statement value: its program or driver file.
std::string FirstWord(const std::string& value) {
  return value.substr(0, value.find(' '));
}

bool IsNotBlank(unsigned char c) {
  return c != ' ';
}
/// ASCII only, whatever the locale of the front end.
bool IsLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

/// Where an option stands in a statement's value: its text runs from `text` to `end`; `start` is
/// where its key begins.
struct OptionPlace {
  std::size_t start, text, end;
};

/// The first `key` in `value`, or else "/" + `shortKey` (when there is one), with its text as far
/// as `belongs` holds; none when neither occurs.
std::optional<OptionPlace> FindOption(const std::string& value, std::string_view key,
                                      std::string_view shortKey, bool (*belongs)(unsigned char)) {
  std::size_t start = value.find(key), length = key.size();
  if (start == std::string::npos && !shortKey.empty()) {
    start = value.find("/" + std::string(shortKey));
    if (start != std::string::npos) ++start;
    length = shortKey.size();
  }
  if (start == std::string::npos) return std::nullopt;
  std::size_t end = start + length;
  while (end < value.size() && belongs(static_cast<unsigned char>(value[end]))) ++end;
  return OptionPlace{start, start + length, end};
}

/// The text of an option (FindOption) in `value`, or `absent` when it does not occur.
std::string OptionValue(const std::string& value, std::string_view key, std::string_view shortKey,
                        bool (*belongs)(unsigned char), const char* absent) {
  const std::optional<OptionPlace> place = FindOption(value, key, shortKey, belongs);
  return place ? value.substr(place->text, place->end - place->text) : absent;
}

/// `value` with an option (FindOption) given `text` where the value holds it, in the form it
/// holds it; else the option added at the end as "/" + `key` + `text`. An option without text is
/// left out, unless `keepEmpty`. Every other part of the value stays as it stands.
std::string WithOption(std::string value, std::string_view key, std::string_view shortKey,
                       bool (*belongs)(unsigned char), const std::string& text, bool keepEmpty) {
  const std::optional<OptionPlace> place = FindOption(value, key, shortKey, belongs);
  if (!place && text.empty() && !keepEmpty) return value;
  if (!place) return value + (value.ends_with(' ') ? "/" : " /") + std::string(key) + text;
  if (!text.empty() || keepEmpty) return value.replace(place->text, place->end - place->text, text);
  // The option goes with its slash and the blanks before it.
  std::size_t from = place->start;
  if (from > 0 && value[from - 1] == '/') --from;
  while (from > 0 && value[from - 1] == ' ') --from;
  return value.erase(from, place->end - from);
}

/// `value` with its first word, its program or driver file, replaced by `file`.
std::string WithFile(const std::string& value, const std::string& file) {
  return file + value.substr(FirstWord(value).size());
}

void ShowIfsValue(HWND page, const std::string& value) {
  WinSetDlgItemText(page, kIfsFileField, FirstWord(value));
  for (const IfsOption& option : kIfsOptions)
    WinSetDlgItemText(page, option.field,
                      OptionValue(value, option.key, option.shortKey, IsNotBlank, ""));
}

void ShowRunValue(HWND page, const std::string& value) {
  if (value.empty()) {
    WinSetDlgItemText(page, kCacheProgramField, kDefaultCacheProgram);
    for (const RunOption& option : kRunOptions)
      WinSetDlgItemText(page, option.field, option.withoutStatement);
    WinCheckButton(page, kLazyWriteBox, 1);
    return;
  }
  WinSetDlgItemText(page, kCacheProgramField, FirstWord(value));
  WinCheckButton(page, kLazyWriteBox, value.find("LAZY:OFF") == std::string::npos);
  for (const RunOption& option : kRunOptions)
    WinSetDlgItemText(page, option.field,
                      OptionValue(value, option.key, "", IsLetterOrDigit, option.whenAbsent));
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  WinSetTextLimit(page, kIfsFileField, kFileNameLimit);
  WinSetTextLimit(page, kCacheProgramField, kFileNameLimit);
  BindCheckedFields(page, kIfsCheckedFields);
  BindCheckedFields(page, kRunCheckedFields);
  for (int id : kFields) WinSetDlgItemText(page, id, "");
  WinCheckButton(page, kLazyWriteBox, 0);
  WinCheckButton(page, kEnabledBox, 0);
  EnableControls(page, kCacheControls, true);
  const std::string ifs = GetHpfsIfsValue(ConfigSysPath);
  std::string run;
  if (ifs.empty()) {
    // Without an HPFS statement the cache statement is not read.
    EnableControls(page, kIfsControls, false);
  } else {
    ShowIfsValue(page, ifs);
    run = GetCacheRunValue(ConfigSysPath);
    ShowRunValue(page, run);
    WinCheckButton(page, kEnabledBox, 1);
  }
  State(page).setByProgram = TakeSnapshot(page, kFields);
  // Save compares the cache statement with what the file held at Load, also when Load did not
  // show it.
  const EntryValue runHeld =
      ifs.empty() ? CacheStatement(ConfigSysPath, kRunKey) : EntryValue{run, !run.empty()};
  State(page).statements.Remember(ConfigSysPath, kIfsKey, EntryValue{ifs, !ifs.empty()},
                                  Shown(page, kIfsStatementControls), HpfsStatement);
  State(page).statements.Remember(ConfigSysPath, kRunKey, runHeld,
                                  Shown(page, kRunStatementControls), CacheStatement);
  return 0;
}

/// The value of the IFS statement from the fields, written into the one the file holds so that
/// the options the page does not show stay.
std::string IfsValue(HWND page, const std::string& ifsFile) {
  std::string value = WithFile(GetHpfsIfsValue(ConfigSysPath), ifsFile);
  for (const IfsOption& option : kIfsOptions) {
    std::string text = FieldTextForSave(page, option.field, State(page).setByProgram, option.width);
    value = WithOption(value, option.key, option.shortKey, IsNotBlank, text, false);
  }
  return value;
}

/// Writes the IFS statement, unless it stays as another program wrote it; false when Save has to
/// end.
bool SaveIfsStatement(HWND page, const std::string& value) {
  LoadedStatements& statements = State(page).statements;
  const std::string shown = Shown(page, kIfsStatementControls);
  if (!MayWrite(statements, ConfigSysPath, kIfsKey, shown)) return true;
  const EngineResult result = GetHpfsIfsValue(ConfigSysPath).empty()
                                  ? InsertHpfsIfsEntry(ConfigSysPath, ConfigTempPath, value)
                                  : SetHpfsIfsEntry(ConfigSysPath, ConfigTempPath, value);
  if (!result) {
    statements.Written(ConfigSysPath, kIfsKey, shown, HpfsStatement(ConfigSysPath, kIfsKey));
    return true;
  }
  ShowError(page, "Error writing the HPFS cache settings to CONFIG.SYS file.");
  return false;
}

/// Writes the cache statement, unless it stays as another program wrote it.
void SaveRunStatement(HWND page, const std::string& cacheProgram) {
  LoadedStatements& statements = State(page).statements;
  const std::string shown = Shown(page, kRunStatementControls);
  if (!MayWrite(statements, ConfigSysPath, kRunKey, shown)) return;
  // Written into the value the file holds, so that the options the page does not show stay.
  std::string value = WithFile(GetCacheRunValue(ConfigSysPath), cacheProgram);
  for (const RunOption& option : kRunOptions)
    value = WithOption(
        value, option.key, "", IsLetterOrDigit,
        FieldTextForSave(page, option.field, State(page).setByProgram, kRunOptionWidth), true);
  const bool lazyOff = value.find("LAZY:OFF") != std::string::npos;
  if (WinQueryButtonCheckstate(page, kLazyWriteBox) == 0)
    value = WithOption(value, "LAZY:", "", IsLetterOrDigit, "OFF", true);
  else if (lazyOff)
    value = WithOption(value, "LAZY:", "", IsLetterOrDigit, "", false);
  if (SetCacheRunEntry(ConfigSysPath, ConfigTempPath, value))
    ShowError(page, "Error writing the LazyWrite info to the CONFIG.SYS file.");
  else
    statements.Written(ConfigSysPath, kRunKey, shown, CacheStatement(ConfigSysPath, kRunKey));
}

/// A statement is checked, on all its fields, and written only when the user changed it.
MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  LoadedStatements& statements = State(page).statements;
  const std::string ifsShown = Shown(page, kIfsStatementControls);
  const bool ifsEdited = statements.Edited(ConfigSysPath, kIfsKey, ifsShown);
  const std::string runShown = Shown(page, kRunStatementControls);
  const bool runEdited = statements.Edited(ConfigSysPath, kRunKey, runShown);
  if (WinQueryButtonCheckstate(page, kEnabledBox) == 0) {
    // Only a cache that the user switched off is removed, with its cache statement.
    if (!ifsEdited || !MayWrite(statements, ConfigSysPath, kIfsKey, ifsShown)) return 0;
    if (DeleteHpfsIfsEntry(ConfigSysPath, ConfigTempPath)) {
      ShowError(page, "Error deleting the HPFS settings from CONFIG.SYS file.");
      return 0;
    }
    statements.Written(ConfigSysPath, kIfsKey, ifsShown, {});
    if (DeleteCacheRunEntry(ConfigSysPath, ConfigTempPath))
      ShowError(page, "Error deleting the LazyWrite settings from CONFIG.SYS file.");
    else
      statements.Written(ConfigSysPath, kRunKey, runShown, {});
    return 0;
  }
  std::string ifsFile =
      FieldTextForSave(page, kIfsFileField, State(page).setByProgram, kIfsFileWidth);
  std::string cacheProgram =
      FieldTextForSave(page, kCacheProgramField, State(page).setByProgram, kCacheProgramWidth);
  if (ifsEdited && ifsFile.empty()) {
    ShowError(page, "IFS File field cannot be blank.");
    return 0;
  }
  if (runEdited && cacheProgram.empty()) {
    ShowError(page, "Cache file field cannot be blank.");
    return 0;
  }
  if ((ifsEdited && RefusesTypedValue(page, kIfsCheckedFields, State(page).setByProgram)) ||
      (runEdited && RefusesTypedValue(page, kRunCheckedFields, State(page).setByProgram)))
    return 0;
  if (ifsEdited && !SaveIfsStatement(page, IfsValue(page, ifsFile))) return 0;
  if (runEdited) SaveRunStatement(page, cacheProgram);
  return 0;
}

constexpr ProposedText kProposedTexts[] = {
    {kRecordSizeField, "64"},
    {kMaxAgeField, "30000"},
    {kDiskIdleField, "15000"},
    {kBufferIdleField, "10000"},
};

constexpr CacheProposal kProposal = {
    .enabled = kEnabledBox,
    .size = kCacheSizeField,
    .autocheck = kAutocheckField,
    .lazyWrite = kLazyWriteBox,
    .undoControls = kCacheControls,
    .fixedTexts = kProposedTexts,
};

MRESULT Optimize(HWND page, unsigned, MPARAM, MPARAM) {
  ProposeCacheSettings(page, kProposal);
  return 0;
}

MRESULT Control(HWND page, unsigned, MPARAM mp1, MPARAM) {
  if (SHORT1FROMMP(mp1) == kEnabledBox && SHORT2FROMMP(mp1) == BN_CLICKED)
    EnableControls(page, kCacheControls, WinQueryButtonCheckstate(page, kEnabledBox) != 0);
  return 0;
}

}  // namespace

MRESULT wpHPFSSettingsPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(
      kPageMessages<Load, kSettingsPageCommands<Save, Optimize, UndoCacheProposal>, Control>,
      window, message, mp1, mp2);
}

}  // namespace mw
