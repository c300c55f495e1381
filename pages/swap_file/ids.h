// The ids of the SwapFile page and of its controls.
#pragma once

#include "resources/ids.h"

namespace mw::ids {

namespace swap_file {
inline constexpr int kDialog = 4;
inline constexpr int kSwapPathField = 5;
}  // namespace swap_file

}  // namespace mw::ids
