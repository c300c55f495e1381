// Values of the start-up files as the pages show them: the files hold bytes of the code page that
// CONFIG.SYS declares, the windows hold UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace mw {

/// A value of the files, decoded from their code page, to be shown.
std::string ShownText(std::string_view bytes);
/// What a page shows, as bytes of the files' code page; when the code page lacks one of its
/// characters, an error box on `page` says so, and there is nothing to write.
std::optional<std::string> FileText(HWND page, std::string_view shown);

}  // namespace mw
