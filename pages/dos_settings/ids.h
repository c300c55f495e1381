// The ids of the DOS Settings page and of its controls.
#pragma once

#include "resources/ids.h"

namespace mw::ids {

namespace dos_settings {
inline constexpr int kDialog = 9;
inline constexpr int kPathList = 3;
inline constexpr int kPromptField = 4;
inline constexpr int kUndeleteBox = 5;
inline constexpr int kDosKeyBox = 6;
inline constexpr int kRamSizeField = 8;
inline constexpr int kFilesField = 9;
inline constexpr int kDosHighBox = 10;
inline constexpr int kUmbBox = 11;
inline constexpr int kBreakBox = 12;
inline constexpr int kAddPath = 981;
inline constexpr int kRemovePath = 982;
}  // namespace dos_settings

}  // namespace mw::ids
