// The ids of the About page and of its controls.
#pragma once

#include "resources/ids.h"

namespace mw::ids {

namespace about {
inline constexpr int kDialog = 12;
}  // namespace about

}  // namespace mw::ids
