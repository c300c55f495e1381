/*
 * Fills a cache page with proposed settings, takes them back again, and checks the typed fields
 * before a save. It works from snapshots in the page's state: setByProgram tells text that the
 * program filled in from text the user typed, while undo and undoSetByProgram hold what stood
 * before the proposal. Both undo copies must be taken before the proposal changes a control, since
 * the Undo command restores that pair.
 */
#include "framework/cache_proposal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/messages.h"
#include "framework/pageframework.h"
#include "os/system.h"

namespace mw {
namespace {

/// The letters of the drives from C to Z that the drive map holds; A and B never count.
std::string PresentDrivesFromC() {
  std::uint32_t current = 0, drives = 0;
  DosQueryCurrentDisk(current, drives);
  std::string letters;
  // Bit 0 stands for A, so bits 2 to 25 are C to Z; a map of binary 1101 gives "CD".
  for (int drive = 2; drive < 26; ++drive)
    if ((drives >> drive) & 1u) letters += static_cast<char>('A' + drive);
  return letters;
}

}  // namespace

void BindCheckedFields(HWND page, std::span<const CheckedField> fields) {
  for (const CheckedField& field : fields) BindValueField(page, field.id, field.value);
}

bool RefusesTypedValue(HWND page, std::span<const CheckedField> fields,
                       const ControlSnapshot& setByProgram) {
  for (const CheckedField& field : fields) {
    const std::string text = WinQueryDlgItemText(page, field.id);
    // An untouched text in a form that the grammar knows still goes on to ValueError.
    if (ShowsTextSetByProgram(page, field.id, setByProgram) && !KnowsForm(field.value, text))
      continue;
    if (text.empty() && field.optional) continue;
    std::optional<std::string> error = ValueError(field.value, text);
    if (!error) continue;
    RefuseValue(page, field.id, field.ownText != nullptr ? std::string(field.ownText) : *error);
    return true;
  }
  return false;
}

void ProposeCacheSettings(HWND page, const CacheProposal& proposal) {
  if (WinQueryButtonCheckstate(page, proposal.enabled) == 0) return;
  CachePageState& state = StateOf<CachePageState>(page);
  state.undo = TakeSnapshot(page, proposal.undoControls);
  state.undoSetByProgram = state.setByProgram;
  std::uint32_t memory = 0;
  if (unsigned rc = DosQuerySysInfo(QSV_TOTPHYSMEM, memory); rc != NO_ERROR) {
    ShowError(page, "DosQuerySysInfo failure, rc == " + std::to_string(rc));
    return;
  }
  // Whole-number division: 67108864 bytes are 65536 KB, which proposes 3276.
  WinSetDlgItemText(page, proposal.size, std::to_string(memory / 1024 / 20));
  for (const ProposedText& fixed : proposal.fixedTexts)
    WinSetDlgItemText(page, fixed.id, fixed.text);
  WinCheckButton(page, proposal.lazyWrite, 1);
  WinSetDlgItemText(page, proposal.autocheck, PresentDrivesFromC());
  std::vector<int> proposed = {proposal.size, proposal.autocheck};
  for (const ProposedText& fixed : proposal.fixedTexts) proposed.push_back(fixed.id);
  // Must follow the filling of the fields, because it reads their texts back from the page.
  UpdateSnapshot(state.setByProgram, page, proposed);
  WinEnableControl(page, kUndoButton, true);
}

MRESULT UndoCacheProposal(HWND page, unsigned, MPARAM, MPARAM) {
  CachePageState& state = StateOf<CachePageState>(page);
  UndoPageAction(page, state.undo);
  state.setByProgram = state.undoSetByProgram;
  return 0;
}

}  // namespace mw
