// The editor start and the file dialog, which the front end carries out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "windows/window.h"

namespace mw {

/// Starts a program in a session of its own; true when it was started.
bool DosStartSession(std::string_view program, std::string_view inputs);
/// The standard file dialog with a title and the initial file name; the chosen full path, or
/// nothing when it was cancelled.
std::optional<std::string> WinFileDlg(HWND owner, std::string_view title,
                                      std::string_view initialName);

}  // namespace mw
