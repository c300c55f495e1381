// What the FAT and HPFS cache pages share: their state, the check of their number and drive
// fields, and the optimize action, which proposes a cache size from the machine's memory, the
// drives to check at start-up, lazy writing on, and the page's own fixed values.
#pragma once

#include <span>

#include "framework/control_snapshot.h"
#include "framework/page_state.h"
#include "framework/value_grammar.h"
#include "windows/window.h"

namespace mw {

/// The state of a cache page, in its window.
struct CachePageState : StatementPageState {
  /// The fields as the program last filled them (Load, the optimize action), so that Save cuts
  /// only what the user typed.
  ControlSnapshot setByProgram;
  /// What the last optimize action replaced, for Undo: the controls, and setByProgram.
  ControlSnapshot undo;
  ControlSnapshot undoSetByProgram;
};

/// A number or drive field of a cache statement, which Save checks against its value's grammar.
struct CheckedField {
  int id;
  Value value;
  bool optional;        ///< empty, the statement leaves its option out
  const char* ownText;  ///< the page's own refusal of a value (null: the grammar's)
};
/// Makes each of `fields` take only the characters of its value as the user types.
void BindCheckedFields(HWND page, std::span<const CheckedField> fields);
/// Refuses the first of `fields`, in their order, whose value its grammar does not take; true
/// when it refused one. A field that still shows what `setByProgram` holds for it, in a form
/// that the grammar does not know, is the file's value that the user left alone: never checked.
bool RefusesTypedValue(HWND page, std::span<const CheckedField> fields,
                       const ControlSnapshot& setByProgram);

/// A text that the proposal puts into a field as it stands.
struct ProposedText {
  int id;
  const char* text;
};

/// The controls of a cache page that the proposal reads and fills.
struct CacheProposal {
  int enabled;                        ///< nothing is proposed while this check box is unchecked
  int size;                           ///< gets the total memory in kilobytes divided by 20
  int autocheck;                      ///< gets the letters of the present drives from C to Z
  int lazyWrite;                      ///< gets checked
  std::span<const int> undoControls;  ///< what Undo puts back
  std::span<const ProposedText> fixedTexts;  ///< the page's own values
};

/// The page's optimize action: keeps what Undo puts back in the page's state, proposes the
/// settings, which Save keeps whole as texts the program set, and enables the Undo button. When
/// the memory size is not known it shows why and proposes nothing; Undo then puts back the page as
/// it stands, and the Undo button stays as it is.
void ProposeCacheSettings(HWND page, const CacheProposal& proposal);
/// The Undo command of a cache page.
MRESULT UndoCacheProposal(HWND page, unsigned, MPARAM, MPARAM);

}  // namespace mw
