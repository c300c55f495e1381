// The page table: the program's own dialog templates, pages and comments dialog.
#pragma once

#include "framework/pageframework.h"

namespace mw {

/// The program's own windows.
extern const ProgramWindows ProgramParts;

}  // namespace mw
