// The ids of the Task Settings page and of its controls.
#pragma once

#include "resources/ids.h"

namespace mw::ids {

namespace tasking {
inline constexpr int kDialog = 8;
inline constexpr int kMaxWaitField = 3;
inline constexpr int kDynamicButton = 4;
inline constexpr int kThreadsField = 5;
inline constexpr int kAbsoluteButton = 6;
inline constexpr int kTimesliceField = 7;
}  // namespace tasking

}  // namespace mw::ids
