// The program's profile: an INI text file of sections ("[MW]") holding key=value lines, each
// value stored exactly as given. A write changes the lines of the keys it sets and keeps every
// other byte of the file (sections, comments, line ends); it saves the whole file at once, safely,
// and only when the file changes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace mw {

class Profile;
/// An open profile; null stands for a profile that could not be opened.
using HINI = Profile*;

/// Opens the profile at a program or host path. A file that does not exist opens as a new,
/// empty profile; null when the file cannot be read (a folder, no permission, an unmapped drive).
HINI PrfOpenProfile(std::string_view programPath);
/// The value of `key` in section `app`, or `defaultValue` when it is absent or `profile` is null.
std::string PrfQueryProfileString(HINI profile, std::string_view app, std::string_view key,
                                  std::string_view defaultValue);
/// The value of `key` read as a decimal integer (leading blanks and a sign allowed, reading stops
/// at the first other character, 0 when there is no digit), or `defaultValue` when it is absent.
int PrfQueryProfileInt(HINI profile, std::string_view app, std::string_view key, int defaultValue);
/// Sets `key` in section `app` to `value` and saves the file, keeping every other line. False
/// when `profile` is null, a name or the value cannot be stored on one line, or saving fails.
bool PrfWriteProfileString(HINI profile, std::string_view app, std::string_view key,
                           std::string_view value);
/// A key and the value to store under it.
struct ProfileEntry {
  std::string_view key;
  std::string_view value;
};
/// Sets every key of `entries` in section `app`, in order, and saves the file once; the file is
/// left alone when every key already holds its value. False when `profile` is null, a name or a
/// value cannot be stored on one line (then nothing is set), or saving fails.
bool PrfWriteProfileStrings(HINI profile, std::string_view app,
                            std::span<const ProfileEntry> entries);
/// Closes the profile; a null profile is ignored.
void PrfCloseProfile(HINI profile);

}  // namespace mw
