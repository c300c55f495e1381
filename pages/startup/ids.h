// The ids of the Startup page and of its controls.
#pragma once

#include "resources/ids.h"

namespace mw::ids {

namespace startup {
inline constexpr int kDialog = 3;
inline constexpr int kProgramsBox = 3;
inline constexpr int kTaskListBox = 4;
inline constexpr int kFoldersBox = 5;
inline constexpr int kConnectionsBox = 6;
inline constexpr int kYesButton = 7;
inline constexpr int kNoButton = 8;
inline constexpr int kStartupFoldersButton = 9;
inline constexpr int kRebootOnlyBox = 10;
}  // namespace startup

}  // namespace mw::ids
