// The ids of the Statements page and of its controls.
#pragma once

#include "resources/ids.h"

namespace mw::ids {

namespace statements {
inline constexpr int kDialog = 13;
inline constexpr int kConfigList = 3;
inline constexpr int kAutoexecList = 4;
inline constexpr int kMoveUpButton = 5;
inline constexpr int kMoveDownButton = 6;
inline constexpr int kEditedOnText = 7;
}  // namespace statements

}  // namespace mw::ids
