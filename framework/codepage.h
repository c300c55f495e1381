// The code page of the start-up files: their text is bytes of the code page that CONFIG.SYS
// declares, and what the user types (UTF-8 in the windows) is written in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mw {

/// The code page of files whose CONFIG.SYS holds `codePages` after "CODEPAGE=" (as "850,437"):
/// its first number; 437 when there is none.
int FileCodePage(std::string_view codePages);
/// `text`, in UTF-8, as bytes of code page `codePage` (ASCII stays as it is in every one; a text
/// that is not UTF-8 is taken as bytes of the code page already); nothing when the code page
/// lacks one of its characters, or is not known.
std::optional<std::string> ToCodePage(std::string_view text, int codePage);
/// Holds what the user types to the characters of the code page of files whose CONFIG.SYS holds
/// `codePages` after "CODEPAGE=" (FileCodePage): the others are dropped as they are typed.
void HoldTypingToCodePage(std::string_view codePages);
/// `bytes` of code page `codePage` in UTF-8, to be shown; the bytes as they stand when they are
/// not text of that code page (ToCodePage gives them back so).
std::string FromCodePage(std::string_view bytes, int codePage);

}  // namespace mw
