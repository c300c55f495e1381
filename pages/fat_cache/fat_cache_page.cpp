// The FAT Cache page edits DISKCACHE=SIZE[,LW][,THRESHOLD][,AC:DRIVES]. Load shows every item
// whole; Save checks and rewrites the statement only when the user changed the page since Load, so
// that a Save without changes leaves the line exactly as it stands.
#include "pages/fat_cache/fat_cache_page.h"

#include <array>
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
#include "os/drivemap.h"
#include "pages/fat_cache/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::fat_cache;

/// The controls that the Enabled check box switches on and off.
constexpr std::array kCacheControls = {kSizeField, kThresholdField, kAutocheckField, kLazyWriteBox};

/// The widths to which Save cuts what the user typed.
constexpr std::size_t kSizeWidth = 5, kThresholdWidth = 5, kAutocheckWidth = 26;
/// The fields that Save checks, in the order of the page; a threshold or drives left empty leave
/// their item out.
constexpr CheckedField kCheckedFields[] = {
    {kSizeField, Value::kFatCacheSize, false, nullptr},
    {kThresholdField, Value::kFatCacheThreshold, true, nullptr},
    {kAutocheckField, Value::kFatCacheDrives, true, nullptr},
};

using PageState = CachePageState;

PageState& State(HWND page) {
  return StateOf<PageState>(page);
}

void EnableCacheControls(HWND page, bool enable) {
  for (int id : kCacheControls) WinEnableControl(page, id, enable);
}

/// How the page shows the statement: switched off, or the state of its controls.
std::string Shown(HWND page) {
  if (WinQueryButtonCheckstate(page, kEnabledBox) == 0) return "off";
  return ShownState(page, kCacheControls);
}

/// Shows the items of a DISKCACHE= value. LW may stand anywhere; the threshold is the item after
/// the comma that follows LW (or after the first comma) when it begins with a number other than
/// 0; the drives run from AC: to the end of the value.
void ShowValue(HWND page, const std::string& value) {
  WinSetDlgItemText(page, kSizeField, value.substr(0, value.find(',')));
  std::string upper = ToUpperAscii(value);
  std::size_t lazyWrite = upper.find("LW");
  WinCheckButton(page, kLazyWriteBox, lazyWrite != std::string::npos);
  std::size_t comma = upper.find(',', lazyWrite == std::string::npos ? 0 : lazyWrite);
  std::string threshold = "default";
  if (comma != std::string::npos && TextToInt(upper.substr(comma + 1)) != 0)
    threshold = SliceText(upper, comma + 1, std::min(upper.find(',', comma + 1), upper.size()));
  std::size_t autocheck = upper.find("AC:");
  WinSetDlgItemText(page, kAutocheckField,
                    autocheck == std::string::npos ? "" : upper.substr(autocheck + 3));
  WinSetDlgItemText(page, kThresholdField, threshold);
  WinCheckButton(page, kEnabledBox, 1);
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  BindCheckedFields(page, kCheckedFields);
  for (int id : {kSizeField, kThresholdField, kAutocheckField}) WinSetDlgItemText(page, id, "");
  WinCheckButton(page, kLazyWriteBox, 0);
  WinCheckButton(page, kEnabledBox, 0);
  EnableCacheControls(page, true);
  const StatementRow& row = RowOf(Statement::kDiskCache);
  const EntryValue entry = ReadStatement(row);
  if (entry.value.empty())
    EnableCacheControls(page, false);
  else
    ShowValue(page, entry.value);
  State(page).setByProgram = TakeSnapshot(page, kCacheControls);
  State(page).statements.Remember(ConfigSysPath, KeyOf(row), entry, Shown(page));
  return 0;
}

/// The statement is checked and written only when the user changed it.
MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  LoadedStatements& statements = State(page).statements;
  const StatementRow& row = RowOf(Statement::kDiskCache);
  if (!statements.Edited(ConfigSysPath, KeyOf(row), Shown(page))) return 0;
  if (WinQueryButtonCheckstate(page, kEnabledBox) == 0) {
    // Only a cache that the user switched off is removed.
    WriteStatement(page, statements, row, Shown(page), std::nullopt,
                   "Error deleting the FAT cache settings from CONFIG.SYS file.");
    return 0;
  }
  std::string size = FieldTextForSave(page, kSizeField, State(page).setByProgram, kSizeWidth);
  std::string threshold =
      FieldTextForSave(page, kThresholdField, State(page).setByProgram, kThresholdWidth);
  std::string autocheck =
      FieldTextForSave(page, kAutocheckField, State(page).setByProgram, kAutocheckWidth);
  if (size.empty()) {
    RefuseValue(page, kSizeField, "FAT Cache Size field cannot be blank.");
    return 0;
  }
  if (RefusesTypedValue(page, kCheckedFields, State(page).setByProgram)) return 0;
  std::string value = size;
  if (WinQueryButtonCheckstate(page, kLazyWriteBox) != 0) value += ",LW";
  if (TextToInt(threshold) != 0) value += "," + threshold;
  if (!autocheck.empty()) value += ",AC:" + autocheck;
  WriteStatement(page, statements, row, Shown(page), value,
                 "Error writing the FAT cache settings to CONFIG.SYS file.");
  return 0;
}

constexpr ProposedText kProposedTexts[] = {{kThresholdField, "32"}};

constexpr CacheProposal kProposal = {
    .enabled = kEnabledBox,
    .size = kSizeField,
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
    EnableCacheControls(page, WinQueryButtonCheckstate(page, kEnabledBox) != 0);
  return 0;
}

}  // namespace

MRESULT wpFATSettingsPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(
      kPageMessages<Load, kSettingsPageCommands<Save, Optimize, UndoCacheProposal>, Control>,
      window, message, mp1, mp2);
}

}  // namespace mw
