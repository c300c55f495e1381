// The page table: the program's own dialog templates, pages and comments dialog.
#pragma once

#include "framework/pageframework.h"

namespace mw {

/// The program's own windows: the page table, one row per page.
extern const ProgramWindows ProgramParts;
/// The template of dialog `id`, or null when the program has none.
const DialogTemplate* FindDialogTemplate(int id);

}  // namespace mw
