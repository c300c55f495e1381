// The ids of the Shell page and of its controls.
#pragma once

#include "resources/ids.h"

namespace mw::ids {

namespace shell {
inline constexpr int kDialog = 5;
inline constexpr int kWorkplaceShellField = 3;
inline constexpr int kComspecField = 4;
}  // namespace shell

}  // namespace mw::ids
