// The ids of the HPFS Cache page and of its controls.
#pragma once

#include "resources/ids.h"

namespace mw::ids {

namespace hpfs_cache {
inline constexpr int kDialog = 10;
inline constexpr int kLazyWriteBox = 3;
inline constexpr int kEnabledBox = 4;
inline constexpr int kCacheSizeField = 5;
inline constexpr int kAutocheckField = 7;
inline constexpr int kRecordSizeField = 8;
inline constexpr int kIfsFileField = 9;
inline constexpr int kMaxAgeField = 10;
inline constexpr int kDiskIdleField = 11;
inline constexpr int kBufferIdleField = 12;
inline constexpr int kCacheProgramField = 13;
}  // namespace hpfs_cache

}  // namespace mw::ids
