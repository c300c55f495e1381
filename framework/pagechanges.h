// What a page showed when it was last loaded, so that the program can tell whether it shows
// changes that are not saved.
#pragma once

#include "platform/window.h"

namespace mw {

/// Sends the page its initialisation message, which loads it from the files, and remembers what
/// it shows then.
void ReloadPage(HWND page);
/// Remembers what the page shows now as what its Load showed.
void RememberLoadedState(HWND page);
/// Whether the page shows a value other than what its last Load showed: a text, a check or a
/// list that the user changed (by hand or through the page's optimize action) and did not save.
bool PageShowsChanges(HWND page);

}  // namespace mw
