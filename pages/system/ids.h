// The ids of the System page and of its controls.
#pragma once

#include "resources/ids.h"

namespace mw::ids {

namespace system_page {
inline constexpr int kDialog = 7;
inline constexpr int kBuffersField = 3;
inline constexpr int kProtectOnlyBox = 5;
inline constexpr int kPriorityDiskIoBox = 7;
inline constexpr int kKeysBox = 8;
inline constexpr int kUndeleteBox = 9;
inline constexpr int kPromptField = 10;
}  // namespace system_page

}  // namespace mw::ids
