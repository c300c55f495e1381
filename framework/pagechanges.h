// What a page showed when it was last loaded, so that the program can tell whether it shows
// changes that are not saved.
#pragma once

#include "os/system.h"
#include "windows/frontend.h"
#include "windows/window.h"

namespace mw {

/// Sends the page its initialisation message, which loads it from the files, and remembers what
/// it shows then.
void ReloadPage(HWND page);
/// Remembers what the page shows now as what its Load showed.
void RememberLoadedState(HWND page);
/// Whether the page shows a value other than what its last Load showed: a text, a check or a
/// list that the user changed (by hand or through the page's optimize action) and did not save.
bool PageShowsChanges(HWND page);

/// Notes the end of a Save of every page at `time`: complete when it wrote all it was asked to.
void NoteSave(bool complete, const DateTime& time);
/// The work state of the program's pages: the configuration pages that show changes not saved,
/// and the time of the last complete Save until a page shows a change again. The window layer's
/// source of the work state.
WorkState PagesWorkState();

}  // namespace mw
