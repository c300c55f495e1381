// The texts of the engine's failures: what each kind of operation says at each step at which it
// can fail ("" where it cannot fail there).
#pragma once

#include <array>

#include "engine/failures.h"

namespace mw {

/// The text of each failure point, in the order of FailurePoint.
using Messages = std::array<const char*, kFailurePointCount>;

/// DeleteEntry.
inline constexpr Messages kDeleteEntryMessages = {
    "Error",
    "Error opening temp file for writing.",
    "Error during write of Temp file.",
    "",
    "Error Opening temp file for reading.",
    "Error deleting entry from file.",
    "Error during write of File.",
};
/// SetEntry, SetStatement, InsertEntry, SetHpfsIfsEntry, InsertHpfsIfsEntry and SetCacheRunEntry.
inline constexpr Messages kSetMessages = {
    "Error", "Error", "Error during write of Temp file.", "Error writing new entry to temp file.",
    "Error", "Error", "Error writing entry to file.",
};
/// DeleteHpfsIfsEntry and DeleteCacheRunEntry.
inline constexpr Messages kDeleteMessages = {
    "Error", "Error", "Error during write of Temp file.", "",
    "Error", "Error", "Error during write of File.",
};
/// CopyFileLines, which fails at the first three steps only.
inline constexpr Messages kCopyMessages = {
    "Error", "Error opening temp file for writing.", "Error writing line to file.", "", "", "", "",
};

}  // namespace mw
