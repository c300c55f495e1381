#include "os/profile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "os/change.h"
#include "os/drivemap.h"
#include "os/filesystem.h"
#include "os/lines.h"

namespace mw {

/// One line of the profile file: its text and its line end ("\r\n", "\n", or none at the end of
/// the file), byte for byte.
struct ProfileLine {
  std::string text;
  std::string end;
  bool operator==(const ProfileLine&) const = default;
};

/// The lines of the profile file as they stand, so that a write keeps every byte it does not set.
class Profile {
 public:
  std::filesystem::path file;
  std::string name;  ///< the file as the program names it
  std::vector<ProfileLine> lines;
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

Place Find(const std::vector<ProfileLine>& lines, std::string_view app, std::string_view key) {
  Place place;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i].text;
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
  auto place = Find(profile->lines, app, key);
  if (!place.keyLine) return std::nullopt;
  const std::string& line = profile->lines[*place.keyLine].text;
  return line.substr(line.find('=') + 1);
}

bool FitsOnALine(std::string_view text) {
  return text.find_first_of("\r\n\x1a") == std::string_view::npos;
}

bool Storable(std::string_view app, std::string_view key, std::string_view value) {
  return FitsOnALine(app) && FitsOnALine(key) && FitsOnALine(value) && TrimBlanks(app) == app &&
         TrimBlanks(key) == key && !key.empty() && key.find('=') == std::string_view::npos &&
         app.find(']') == std::string_view::npos && key[0] != ';' && key[0] != '#' && key[0] != '[';
}

/// Inserts a line with `text` before line `at`, ending it as the line before it ends (or as the
/// file's lines end); a last line without a line end gets one first.
void InsertLine(std::vector<ProfileLine>& lines, std::size_t at, std::string text) {
  auto withEnd = std::find_if(lines.begin(), lines.end(),
                              [](const ProfileLine& line) { return !line.end.empty(); });
  std::string end = at > 0 && !lines[at - 1].end.empty() ? lines[at - 1].end
                    : withEnd != lines.end()             ? withEnd->end
                                                         : "\n";
  if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = end;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), {std::move(text), end});
}

/// Sets `key` of section `app` in `lines`: its line's text changes, or a new line is added at the
/// end of the section, or a new section at the end of the file.
void SetKey(std::vector<ProfileLine>& lines, std::string_view app, std::string_view key,
            std::string_view value) {
  std::string entry = std::string(key) + "=" + std::string(value);
  Place place = Find(lines, app, key);
  if (place.keyLine) {
    lines[*place.keyLine].text = std::move(entry);
  } else if (place.sectionEnd) {
    InsertLine(lines, *place.sectionEnd, std::move(entry));
  } else {
    if (!lines.empty() && !TrimBlanks(lines.back().text).empty())
      InsertLine(lines, lines.size(), "");
    InsertLine(lines, lines.size(), "[" + std::string(app) + "]");
    InsertLine(lines, lines.size(), std::move(entry));
  }
}

/// Replaces the profile file with `lines`: every write of the profile goes through here.
bool SaveProfile(const Profile& profile, const std::vector<ProfileLine>& lines) {
  auto write = [&](OutputFile& out) {
    for (const ProfileLine& line : lines)
      if (!out.Write(line.text) || !out.Write(line.end)) return false;
    return true;
  };
  return Changes().ReplaceFile(profile.file, profile.name, write) == ReplaceResult::kReplaced;
}

/// The profile file as the program last read it from the disk, held open so that no other file
/// can take its identity meanwhile.
struct ReadProfile {
  std::filesystem::path file;
  FileStatus status;
  int fd = -1;
  std::vector<ProfileLine> lines;
};

ReadProfile& LastRead() {
  static ReadProfile last;
  return last;
}

/// Splits `content` into the lines of a profile.
void SplitLines(const std::string& content, std::vector<ProfileLine>& lines) {
  for (std::size_t start = 0; start < content.size();) {
    std::size_t newline = content.find('\n', start);
    std::size_t end = newline == std::string::npos ? content.size() : newline;
    bool crlf = newline != std::string::npos && end > start && content[end - 1] == '\r';
    lines.push_back(
        {content.substr(start, end - start - (crlf ? 1 : 0)), newline == std::string::npos ? ""
                                                              : crlf                       ? "\r\n"
                                                                                           : "\n"});
    start = newline == std::string::npos ? content.size() : newline + 1;
  }
}

/// Reads the lines of an open file.
int ReadLinesOf(int fd, std::vector<ProfileLine>& lines) {
  std::string content;
  if (int error = ReadWholeFile(fd, content); error != 0) return error;
  SplitLines(content, lines);
  return 0;
}

/// Reads the lines of a regular file, or of the staged version of it that a step wrote; 0 or an
/// errno value (anything but a regular file is refused, so that a device or a FIFO can neither
/// fill the memory nor block). The file last read is read again only when it is another file
/// now, or changed since (its status tells).
int ReadLines(const std::filesystem::path& file, std::vector<ProfileLine>& lines) {
  if (Changes().StagedVersion(file)) {
    std::string content;
    if (int error = Changes().ReadCurrentVersion(file, content); error != 0) return error;
    SplitLines(content, lines);
    return 0;
  }
  // Looked at before it is read: a change after the look makes the next open read it again.
  FileStatus status;
  const int looked = Files().Stat(file, &status);
  ReadProfile& last = LastRead();
  if (looked == 0 && last.fd >= 0 && last.file == file && last.status == status) {
    lines = last.lines;
    return 0;
  }
  if (looked == ENOENT) return looked;
  int fd = -1;
  if (int error = Files().OpenRead(file, &fd); error != 0) return error;
  if (int error = ReadLinesOf(fd, lines); error != 0 || looked != 0) {
    Files().Close(fd);
    return error;
  }
  if (last.fd >= 0) Files().Close(last.fd);
  last = {file, status, fd, lines};
  return 0;
}

}  // namespace

HINI PrfOpenProfile(std::string_view programPath) {
  auto file = Drives().Resolve(programPath);
  if (!file) return nullptr;
  auto profile = std::make_unique<Profile>();
  profile->file = *file;
  profile->name = programPath;
  int error = ReadLines(*file, profile->lines);
  if (error == ENOENT) return profile.release();
  if (error != 0) return nullptr;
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

bool PrfWriteProfileStrings(HINI profile, std::string_view app,
                            std::span<const ProfileEntry> entries) {
  if (!profile) return false;
  for (const ProfileEntry& entry : entries)
    if (!Storable(app, entry.key, entry.value)) return false;
  std::vector<ProfileLine> lines = profile->lines;
  for (const ProfileEntry& entry : entries) SetKey(lines, app, entry.key, entry.value);
  // Keys that already hold their values as they would be written need no rewrite of the file.
  if (lines == profile->lines) return true;
  if (!SaveProfile(*profile, lines)) return false;
  profile->lines = std::move(lines);
  return true;
}

bool PrfWriteProfileString(HINI profile, std::string_view app, std::string_view key,
                           std::string_view value) {
  const ProfileEntry entry = {key, value};
  return PrfWriteProfileStrings(profile, app, {&entry, 1});
}

void PrfCloseProfile(HINI profile) {
  delete profile;
}

}  // namespace mw
