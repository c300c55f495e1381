// Small helpers that pages share: text conversion, trimming and slicing, the file dialog and the
// start of an editor.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "windows/window.h"

namespace mw {

/// The integer value of a decimal text as the C library's atoi reads it; 0 without digits.
int TextToInt(std::string_view text);
/// Removes blanks and tabs from both ends of `text` and returns it.
std::string& TrimBlanks(std::string& text);
/// The characters of `text` from `start` up to, not including, `end`; empty when end <= start.
/// The span is not cut: a value longer than a line of the file stays whole.
std::string SliceText(std::string_view text, std::size_t start, std::size_t end);
/// The file dialog with a title; `path` holds the initial file name (a filter such as
/// "CONFIG.*") and receives the chosen full path. False, and `path` unchanged, on Cancel.
bool SelectFileDialog(HWND owner, std::string_view title, std::string& path);
/// Starts the program named before the first blank of `commandLine` with the rest, trimmed, as
/// its arguments; true when it was started.
bool StartEditor(std::string_view commandLine);

}  // namespace mw
