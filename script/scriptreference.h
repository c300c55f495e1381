// The reference of the windows a script drives: per page and dialog, each control's id, kind and
// label, taken from the templates, and the statement it edits.
#pragma once

#include <iosfwd>

namespace mw {

enum class ReferenceFormat { kMarkdown, kManualPage };

/// Writes one table per window: the main window, the pages in page order, then the dialogs.
void WriteControlTables(std::ostream& output, ReferenceFormat format);

}  // namespace mw
