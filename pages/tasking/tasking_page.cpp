// The Tasking page edits three values as typed text (MAXWAIT=, TIMESLICE= and THREADS=) and the
// priority as a choice: Dynamic is the system's own behaviour without a PRIORITY statement, and
// Absolute writes PRIORITY=ABSOLUTE. A time slice of "default" likewise removes TIMESLICE=.
#include "pages/tasking/tasking_page.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/entries.h"
#include "framework/messages.h"
#include "framework/page_state.h"
#include "framework/pageframework.h"
#include "framework/settings.h"
#include "framework/value_grammar.h"
#include "pages/tasking/ids.h"
#include "resources/ids.h"

namespace mw {
namespace {

using namespace ids::tasking;

constexpr std::string_view kMaxWaitKey = "MAXWAIT=";
constexpr std::string_view kTimesliceKey = "TIMESLICE=";
constexpr std::string_view kThreadsKey = "THREADS=";
constexpr std::string_view kPriorityKey = "PRIORITY=";
constexpr std::string_view kAbsolute = "ABSOLUTE";
constexpr std::string_view kDefaultTimeslice = "default";

/// A text field of the page, its statement, what it shows when the statement has no value, and
/// the grammar of its value.
struct Field {
  int id;
  std::string_view key;
  std::string_view fallback;
  Value value;
};
/// The text fields in the order of the page, in which Load reads them and Save checks them.
constexpr Field kFields[] = {
    {kMaxWaitField, kMaxWaitKey, "3", Value::kMaxWait},
    {kTimesliceField, kTimesliceKey, kDefaultTimeslice, Value::kTimeslice},
    {kThreadsField, kThreadsKey, "64", Value::kThreads},
};

/// The controls that the optimize action sets and Undo puts back.
constexpr int kUndoControls[] = {kMaxWaitField, kTimesliceField, kThreadsField, kDynamicButton,
                                 kAbsoluteButton};
PageState& State(HWND page) {
  return StateOf<PageState>(page);
}

void SelectPriority(HWND page, bool absolute) {
  WinCheckButton(page, kDynamicButton, absolute ? 0 : 1);
  WinCheckButton(page, kAbsoluteButton, absolute ? 1 : 0);
}

bool Checked(HWND page, int id) {
  return WinQueryButtonCheckstate(page, id) != 0;
}

/// The priority as the page shows it.
std::string_view ShownPriority(HWND page) {
  if (Checked(page, kDynamicButton)) return "Dynamic";
  return Checked(page, kAbsoluteButton) ? "Absolute" : "";
}

MRESULT Load(HWND page, unsigned, MPARAM, MPARAM) {
  for (const Field& field : kFields) {
    BindValueField(page, field.id, field.value);
    EntryValue entry = GetEntryValue(ConfigSysPath, field.key);
    std::string shown = entry.value.empty() ? std::string(field.fallback) : entry.value;
    WinSetDlgItemText(page, field.id, shown);
    State(page).statements.Remember(ConfigSysPath, field.key, entry, shown);
  }
  EntryValue priority = GetEntryValue(ConfigSysPath, kPriorityKey);
  SelectPriority(page, ToUpperAscii(priority.value) == kAbsolute);
  State(page).statements.Remember(ConfigSysPath, kPriorityKey, priority, ShownPriority(page));
  return 0;
}

bool IsDefaultTimeslice(std::string_view text) {
  return text.empty() || ToUpperAscii(text) == ToUpperAscii(kDefaultTimeslice);
}

/// Writes one statement; a failure is shown, and false ends Save.
bool WriteStatement(HWND page, std::string_view key, std::string_view shown,
                    std::optional<std::string_view> value) {
  EngineResult result =
      State(page).statements.Write(ConfigSysPath, ConfigTempPath, key, shown, value);
  if (!result.empty()) ShowError(page, result);
  return result.empty();
}

MRESULT Save(HWND page, unsigned, MPARAM, MPARAM) {
  // Each value the user changed is checked against its statement's grammar, in the order of the
  // page, before anything is written; the default time slice is the statement's removal.
  for (const Field& field : kFields) {
    const std::string text = WinQueryDlgItemText(page, field.id);
    if (field.id == kTimesliceField && IsDefaultTimeslice(text)) continue;
    if (State(page).statements.Edited(ConfigSysPath, field.key, text) &&
        RefuseBadValue(page, field.id, field.value))
      return 0;
  }
  const std::string maxWait = WinQueryDlgItemText(page, kMaxWaitField);
  const std::string timeslice = WinQueryDlgItemText(page, kTimesliceField);
  const std::string threads = WinQueryDlgItemText(page, kThreadsField);
  if (!WriteStatement(page, kMaxWaitKey, maxWait, maxWait) ||
      !WriteStatement(page, kTimesliceKey, timeslice,
                      IsDefaultTimeslice(timeslice) ? std::nullopt
                                                    : std::optional<std::string_view>(timeslice)) ||
      !WriteStatement(page, kThreadsKey, threads, threads))
    return 0;
  // With neither choice selected the page has no priority to write.
  if (Checked(page, kDynamicButton))
    WriteStatement(page, kPriorityKey, ShownPriority(page), std::nullopt);
  else if (Checked(page, kAbsoluteButton))
    WriteStatement(page, kPriorityKey, ShownPriority(page), kAbsolute);
  return 0;
}

MRESULT Optimize(HWND page, unsigned, MPARAM, MPARAM) {
  State(page).undo = TakeSnapshot(page, kUndoControls);
  WinSetDlgItemText(page, kMaxWaitField, "3");
  WinSetDlgItemText(page, kTimesliceField, kDefaultTimeslice);
  WinSetDlgItemText(page, kThreadsField, "256");
  SelectPriority(page, false);
  WinEnableControl(page, kUndoButton, true);
  return 0;
}

constexpr CommandEntry kCommands[] = {
    {DID_OK, KeepPage},
    {DID_CANCEL, KeepPage},
    {kSaveCommand, Save},
    {kOptimizeCommand, Optimize},
    {kUndoButton, UndoFromSnapshot<PageState>},
};

}  // namespace

MRESULT wpTaskingPage(HWND window, unsigned message, MPARAM mp1, MPARAM mp2) {
  return DispatchMessage(kPageMessages<Load, kCommands>, window, message, mp1, mp2);
}

}  // namespace mw
