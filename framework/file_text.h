// Values of the start-up files as the pages show them: the files hold bytes of the code page that
// CONFIG.SYS declares, the windows hold UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace mw {

/// The code page of the files: the first number of CONFIG.SYS's CODEPAGE=, else 437.
int FilesCodePage();
/// A value of the files, decoded from their code page, to be shown.
std::string ShownText(std::string_view bytes);
/// What a page shows, as bytes of the files' code page. Typing is held to the characters of that
/// code page (HoldTypingToCodePage), and what Load showed came from it; a text that is not UTF-8
/// goes as it stands.
std::string FileText(std::string_view shown);

}  // namespace mw
