// The help table: which help panel serves each window of the program.
#pragma once

#include <vector>

namespace mw {

/// One row of the help table: a window id, its help subtable and its extended help panel.
struct HelpTableEntry {
  int window;
  int subtable;
  int panel;
};

/// The help table of the program, resource 1.
std::vector<HelpTableEntry> HelpTable();

}  // namespace mw
