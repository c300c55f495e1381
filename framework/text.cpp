/*
 * Stateless helpers that convert, trim and cut text and wrap the file dialog and the start of a
 * session.
 */
#include "framework/text.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "windows/session.h"

namespace mw {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

int TextToInt(std::string_view text) {
  // As atoi reads it, but a number beyond the range of int gives the nearest int rather than
  // an undefined value.
  long long value = std::strtoll(std::string(text).c_str(), nullptr, 10);
  // strtoll itself stops at the ends of long long, so a number of any length clamps to the correct
  // side: 99999999999 gives INT_MAX.
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::string& TrimBlanks(std::string& text) {
  std::size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  // Stopping at `first` makes a text of blanks only come out empty instead of giving a negative
  // length.
  std::size_t last = text.size();
  while (last > first && IsBlank(text[last - 1])) --last;
  text = text.substr(first, last - first);
  return text;
}

std::string SliceText(std::string_view text, std::size_t start, std::size_t end) {
  // substr throws when `start` is past the text, but cuts an `end` that is: "ABCDE" from 3 to 9
  // gives "DE".
  if (end <= start || start >= text.size()) return {};
  return std::string(text.substr(start, end - start));
}

bool SelectFileDialog(HWND owner, std::string_view title, std::string& path) {
  std::optional<std::string> chosen = WinFileDlg(owner, title, path);
  if (!chosen) return false;
  path = *chosen;
  return true;
}

bool StartEditor(std::string_view commandLine) {
  std::size_t blank = commandLine.find(' ');
  // Without a blank, `blank + 1` would wrap to 0 and pass the whole line as arguments.
  if (blank == std::string_view::npos) return DosStartSession(commandLine, {});
  std::string arguments(commandLine.substr(blank + 1));
  return DosStartSession(commandLine.substr(0, blank), TrimBlanks(arguments));
}

}  // namespace mw
