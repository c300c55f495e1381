#include "platform/profile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/drivemap.h"
#include "platform/lines.h"
#include "platform/replace.h"

namespace mw {

/// The lines of the profile file as they stand, so that a write keeps everything it does not set.
class Profile {
 public:
  std::filesystem::path file;
  std::vector<std::string> lines;
};

namespace {

std::string_view TrimBlanks(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

/// The name of the section that `line` begins, if it is a section line "[name]".
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = TrimBlanks(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return TrimBlanks(line.substr(1, line.size() - 2));
}

/// The key of a key=value line; nullopt for section lines, comments and other lines.
std::optional<std::string_view> KeyOf(std::string_view line) {
  std::size_t equals = line.find('=');
  std::string_view start = TrimBlanks(line);
  if (equals == std::string_view::npos || start.empty() || start[0] == ';' || start[0] == '#' ||
      start[0] == '[')
    return std::nullopt;
  return TrimBlanks(line.substr(0, equals));
}

/// Where a key stands in the lines, and where a new key of its section would go.
struct Place {
  std::optional<std::size_t> keyLine;
  std::optional<std::size_t> sectionEnd;  ///< after the section's last line that is not blank
};

Place Find(const Profile& profile, std::string_view app, std::string_view key) {
  Place place;
  bool inSection = false;
  for (std::size_t i = 0; i < profile.lines.size(); ++i) {
    const std::string& line = profile.lines[i];
    if (auto section = SectionOf(line)) {
      // A section named twice is read as one; a new key goes after the last line of it.
      inSection = EqualIgnoringCase(*section, app);
      if (inSection && !place.sectionEnd) place.sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    auto lineKey = KeyOf(line);
    if (lineKey && EqualIgnoringCase(*lineKey, key)) {
      place.keyLine = i;
      return place;
    }
    if (!TrimBlanks(line).empty()) place.sectionEnd = i + 1;
  }
  return place;
}

std::optional<std::string> Value(HINI profile, std::string_view app, std::string_view key) {
  if (!profile) return std::nullopt;
  auto place = Find(*profile, app, key);
  if (!place.keyLine) return std::nullopt;
  const std::string& line = profile->lines[*place.keyLine];
  return line.substr(line.find('=') + 1);
}

bool FitsOnALine(std::string_view text) {
  return text.find_first_of("\r\n\x1a") == std::string_view::npos;
}

}  // namespace

HINI PrfOpenProfile(std::string_view programPath) {
  auto file = Drives().Resolve(programPath);
  if (!file) return nullptr;
  auto profile = std::make_unique<Profile>();
  profile->file = *file;
  LineReader reader;
  int error = reader.Open(*file);
  if (error == ENOENT) return profile.release();
  if (error != 0) return nullptr;
  for (std::string line; reader.Next(line);) profile->lines.push_back(line);
  if (reader.error() != 0) return nullptr;
  return profile.release();
}

std::string PrfQueryProfileString(HINI profile, std::string_view app, std::string_view key,
                                  std::string_view defaultValue) {
  return Value(profile, app, key).value_or(std::string(defaultValue));
}

int PrfQueryProfileInt(HINI profile, std::string_view app, std::string_view key, int defaultValue) {
  auto value = Value(profile, app, key);
  if (!value) return defaultValue;
  std::string_view text = TrimBlanks(*value);
  bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  long long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    number = std::min(number * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) number = -number;
  return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

bool PrfWriteProfileString(HINI profile, std::string_view app, std::string_view key,
                           std::string_view value) {
  if (!profile || !FitsOnALine(app) || !FitsOnALine(key) || !FitsOnALine(value) ||
      TrimBlanks(app) != app || TrimBlanks(key) != key || key.empty() ||
      key.find('=') != std::string_view::npos || app.find(']') != std::string_view::npos ||
      key[0] == ';' || key[0] == '#' || key[0] == '[')
    return false;
  std::vector<std::string> lines = profile->lines;
  std::string entry = std::string(key) + "=" + std::string(value);
  Place place = Find(*profile, app, key);
  // A key that already holds the value as it would be written needs no rewrite of the file.
  if (place.keyLine && lines[*place.keyLine] == entry) return true;
  if (place.keyLine) {
    lines[*place.keyLine] = entry;
  } else if (place.sectionEnd) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*place.sectionEnd), entry);
  } else {
    if (!lines.empty() && !TrimBlanks(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + std::string(app) + "]");
    lines.push_back(entry);
  }
  auto write = [&](OutputFile& out) {
    for (const std::string& line : lines)
      if (!out.Write(line) || !out.Write("\n")) return false;
    return true;
  };
  if (ReplaceFile(profile->file, write) != ReplaceResult::kReplaced) return false;
  profile->lines = std::move(lines);
  return true;
}

void PrfCloseProfile(HINI profile) {
  delete profile;
}

}  // namespace mw
