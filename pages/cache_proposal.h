// What the FAT and HPFS cache pages share: their state, and the optimize action, which proposes a
// cache size from the machine's memory, the drives to check at start-up, lazy writing on, and the
// page's own fixed values.
#pragma once

#include <span>

#include "pages/control_snapshot.h"
#include "pages/loaded_statements.h"
#include "platform/window.h"

namespace mw {

/// The state of a cache page, in its window.
struct CachePageState : WindowData {
  /// The statements as Load showed them, so that Save leaves alone those the user did not change.
  LoadedStatements statements;
  /// The fields as the last Load set them, so that Save cuts only what the user typed.
  ControlSnapshot loaded;
  /// What the last optimize action replaced, for Undo.
  ControlSnapshot undo;
};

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

/// The page's optimize action: keeps the undo controls in `undo`, proposes the settings and
/// enables the Undo button. When the memory size is not known it shows why and proposes nothing;
/// `undo` then holds the controls as they stand and the Undo button stays as it is.
void ProposeCacheSettings(HWND page, const CacheProposal& proposal, ControlSnapshot& undo);

}  // namespace mw
