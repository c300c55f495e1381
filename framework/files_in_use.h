// Whether the files in use could be read: a page shows defaults for a file that could not be
// read, and a Save neither checks nor writes the values it shows for that file. And whether a
// file that the pages loaded is still there.
#pragma once

#include <string_view>

#include "windows/window.h"

namespace mw {

/// Notes which of the files in use (CONFIG.SYS and AUTOEXEC.BAT) are there, and which of those
/// cannot be read, before the pages load them. With `report`, each file that cannot be read is
/// shown in an error box: "Unable to read C:\CONFIG.SYS: REASON."
void NoteUnreadFiles(bool report);
/// After the pages loaded the files in use: each that a lookup of theirs could not read (an I/O
/// error) is taken as one that cannot be read, and shown so in an error box.
void NoteLoadErrors();
/// Forgets the errors that lookups met reading the files in use so far: they are not those of
/// what follows.
void ForgetReadErrors();
/// The error box of the step in progress for a file in use that a lookup of its could not read:
/// "Unable to read C:\CONFIG.SYS: REASON."; false, and no box, when there is none.
bool ReportReadErrors(HWND owner);
/// Whether `path` is a file in use that could not be read when the pages last loaded it.
bool FileUnread(std::string_view path);
/// Whether `path` is a file in use that was there when the pages last loaded it and is gone now:
/// another program removed or renamed it.
bool FileRemovedSinceLoad(std::string_view path);

}  // namespace mw
