// The ids of the User Settings page, of its comments and backups dialogs, and of their controls.
#pragma once

#include "resources/ids.h"

namespace mw::ids {

namespace user_page {
inline constexpr int kDialog = 11;
inline constexpr int kConfigEdit = 3;
inline constexpr int kConfigSelect = 4;
inline constexpr int kAutoexecEdit = 5;
inline constexpr int kAutoexecSelect = 6;
inline constexpr int kConfigField = 7;
inline constexpr int kAutoexecField = 8;
inline constexpr int kRefreshButton = ids::kRefreshCommand;
inline constexpr int kSaveSettingsButton = 10;
inline constexpr int kCommentsBox = 11;
inline constexpr int kBackupsButton = 12;
inline constexpr int kSetBackupsButton = 13;
}  // namespace user_page

namespace comments {
inline constexpr int kDialog = 15;
inline constexpr int kConfigCommentField = 3;
inline constexpr int kAutoexecCommentField = 4;
inline constexpr int kSampleGroup = 101;
}  // namespace comments

namespace backups {
inline constexpr int kDialog = 20;
inline constexpr int kConfigState = 3;
inline constexpr int kConfigDiff = 4;
inline constexpr int kConfigRestore = 5;
inline constexpr int kAutoexecState = 6;
inline constexpr int kAutoexecDiff = 7;
inline constexpr int kAutoexecRestore = 8;
}  // namespace backups

}  // namespace mw::ids
