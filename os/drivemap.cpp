#include "os/drivemap.h"

#include <algorithm>
#include <string>
#include <vector>

#include "os/change.h"
#include "os/filesystem.h"
#include "os/system.h"

namespace mw {
namespace {

std::optional<std::size_t> DriveIndex(char letter) {
  char upper = UpperAscii(letter);
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  return static_cast<std::size_t>(upper - 'A');
}

/// `folder` and `name` joined by a separator, as the host writes a path.
std::string Joined(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path.append(name);
}

}  // namespace

void DriveMap::Map(char letter, std::filesystem::path hostFolder) {
  if (auto index = DriveIndex(letter)) roots_[*index] = std::move(hostFolder);
  lookups_ = {};
}

void DriveMap::Clear() {
  roots_.fill(std::nullopt);
  lookups_ = {};
}

bool DriveMap::IsMapped(char letter) const {
  auto index = DriveIndex(letter);
  return index && roots_[*index].has_value();
}

std::uint32_t DriveMap::LogicalDrives() const {
  std::uint32_t drives = 0;
  for (std::size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i]) drives |= std::uint32_t{1} << i;
  return drives;
}

std::optional<std::filesystem::path> DriveMap::Resolve(std::string_view programPath) const {
  if (!HasDriveLetter(programPath)) {
    std::string host(programPath);
    for (char& c : host)
      if (c == '\\') c = '/';
    return std::filesystem::path(host);
  }
  auto index = DriveIndex(programPath[0]);
  if (!roots_[*index]) return std::nullopt;
  // Within one view a path resolves as its names matched the first time.
  Lookups& lookups = LookupsOfView();
  if (auto found = lookups.resolved.find(std::string(programPath)); found != lookups.resolved.end())
    return found->second;

  // A drive has no current folder of its own: "C:X" and "C:\X" both start at the root.
  std::vector<std::string> names;
  std::string_view rest = programPath.substr(2);
  while (!rest.empty()) {
    std::size_t end = rest.find_first_of("\\/");
    std::string_view name = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    names.emplace_back(name);
  }
  std::string host = roots_[*index]->native();
  for (const std::string& name : names) host = Joined(host, MatchName(host, name));
  std::filesystem::path resolved(std::move(host));
  if (lookups.view != 0) lookups.resolved.emplace(programPath, resolved);
  return resolved;
}

DriveMap::Lookups& DriveMap::LookupsOfView() const {
  // Outside a step and a FileView the files may change from one lookup to the next.
  const std::uint64_t view = Changes().CurrentView();
  if (view == 0 || view != lookups_.view) lookups_ = {view, {}, {}, {}};
  return lookups_;
}

/// The name itself when it exists, else the first entry of the folder (in sorted order, so that
/// the choice does not depend on the directory's order) that equals it without regard to case,
/// else the name as given for a file that does not exist yet.
std::string DriveMap::MatchName(const std::string& folder, const std::string& name) const {
  Lookups& lookups = LookupsOfView();
  const std::string path = Joined(folder, name);
  auto [match, added] = lookups.matches.try_emplace(path, name);
  if (!added) return match->second;
  FileStatus status;
  if (Changes().HostStatLinkOnce(path, &status) == 0) return match->second;
  auto [listed, unread] = lookups.folders.try_emplace(folder);
  if (unread)
    for (std::string& entry : FolderNames(folder)) {
      auto first = listed->second.try_emplace(ToUpperAscii(entry), entry).first;
      if (entry < first->second) first->second = std::move(entry);
    }
  if (auto found = listed->second.find(ToUpperAscii(name)); found != listed->second.end())
    match->second = found->second;
  return match->second;
}

std::string DriveMap::Letters(char first) {
  return std::string(1, UpperAscii(first)) + "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

std::optional<std::string> DriveMap::ProgramPath(const std::filesystem::path& hostPath,
                                                 char first) const {
  std::filesystem::path file = hostPath.lexically_normal();
  for (char letter : Letters(first)) {
    auto index = DriveIndex(letter);
    if (!index || !roots_[*index]) continue;
    std::filesystem::path relative = file.lexically_relative(roots_[*index]->lexically_normal());
    if (relative.empty() || *relative.begin() == "..") continue;
    std::string path = std::string(1, letter) + ":\\";
    if (relative != ".") path += relative.string();
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }
  return std::nullopt;
}

std::optional<char> DriveMap::DriveOfRoot(const std::filesystem::path& hostFolder,
                                          char first) const {
  std::optional<std::string> path = ProgramPath(hostFolder, first);
  if (!path || path->size() != 3) return std::nullopt;
  return path->front();
}

DriveMap& Drives() {
  static DriveMap drives;
  return drives;
}

std::string ToUpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

bool HasDriveLetter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' && DriveIndex(path[0]).has_value();
}

std::string ProgramPathOf(const std::filesystem::path& hostPath) {
  return Drives()
      .ProgramPath(hostPath, static_cast<char>('A' + HostSystem().bootDrive - 1))
      .value_or(hostPath.string());
}

FileDialogStart FileDialogStartOf(std::string_view initialName) {
  std::size_t slash = initialName.find_last_of("\\/");
  std::string_view folder = slash == std::string_view::npos ? "" : initialName.substr(0, slash + 1);
  std::string_view pattern =
      slash == std::string_view::npos ? initialName : initialName.substr(slash + 1);
  // Without a folder the dialog opens in the root of the boot drive, where the files it edits are.
  std::string bootRoot =
      std::string(1, static_cast<char>('A' + HostSystem().bootDrive - 1)) + ":\\";
  return {Drives().Resolve(folder.empty() ? bootRoot : folder), std::string(pattern)};
}

}  // namespace mw
