// The ids of the Paths page, of its Add/Modify Path dialog, and of their controls.
#pragma once

#include "resources/ids.h"

namespace mw::ids {

namespace paths {
inline constexpr int kDialog = 6;
inline constexpr int kProgramPathList = 3;
inline constexpr int kLibraryPathList = 4;
inline constexpr int kDataPathList = 5;
inline constexpr int kAddProgramPath = 981;
inline constexpr int kRemoveProgramPath = 982;
inline constexpr int kAddLibraryPath = 983;
inline constexpr int kRemoveLibraryPath = 984;
inline constexpr int kAddDataPath = 985;
inline constexpr int kRemoveDataPath = 986;
}  // namespace paths

namespace add_path {
inline constexpr int kDialog = 19;
inline constexpr int kNewPathField = 3;
}  // namespace add_path

}  // namespace mw::ids
