// The ids of the FAT Cache page and of its controls.
#pragma once

#include "resources/ids.h"

namespace mw::ids {

namespace fat_cache {
inline constexpr int kDialog = 2;
inline constexpr int kLazyWriteBox = 3;
inline constexpr int kEnabledBox = 4;
inline constexpr int kSizeField = 5;
inline constexpr int kThresholdField = 6;
inline constexpr int kAutocheckField = 7;
}  // namespace fat_cache

}  // namespace mw::ids
