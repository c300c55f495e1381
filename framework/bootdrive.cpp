/*
 * Turns a chosen file path into a program path, mapping drive letters to its folder when needed,
 * and carries the drive map to and from a profile. OwnDriveMap ties the two halves together: it is
 * set once a map is made or restored here, and until then DriveMapSettings returns nothing.
 * DriveMapSettings writes nothing itself; it returns the entries that differ from the profile.
 */
#include "framework/bootdrive.h"

#include <filesystem>

#include "framework/settings.h"
#include "os/drivemap.h"
#include "os/system.h"

namespace mw {
namespace {

constexpr const char* kApplication = "MW";
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

char BootLetter() {
  // Drives count from 1: 3 gives 'A' + 3 - 1, which is 'C'.
  return static_cast<char>('A' + HostSystem().bootDrive - 1);
}

/// The profile key that remembers the folder of a drive: "Drive C".
std::string DriveKey(char letter) {
  return std::string("Drive ") + letter;
}

/// The host path of a program path or host path, whole and absolute; nullopt on a drive that is
/// not mapped.
std::optional<std::filesystem::path> AbsoluteHostPath(std::string_view path) {
  std::optional<std::filesystem::path> host = Drives().Resolve(path);
  if (!host) return std::nullopt;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(*host, error);
  // When no absolute path can be made, the resolved one serves. Normalizing folds "." and ".." by
  // text alone, without looking at the disk.
  return (error ? *host : absolute).lexically_normal();
}

}  // namespace

std::string OpenConfigSys(std::string_view chosen) {
  std::optional<std::filesystem::path> file = AbsoluteHostPath(chosen);
  if (!file || !file->has_filename()) return std::string(chosen);
  std::filesystem::path folder = file->parent_path();
  std::string name = file->filename().string();
  if (std::optional<char> drive = Drives().DriveOfRoot(folder, BootLetter()))
    return std::string(1, *drive) + ":\\" + name;
  // Drives given on the command line are not remapped; a file outside them keeps the path as
  // chosen.
  if (DrivesFromCommandLine)
    return Drives().ProgramPath(*file, BootLetter()).value_or(std::string(chosen));
  // Both letters get the folder: with boot drive 4, C and D show it and the result begins with
  // "D:\".
  Drives().Map('C', folder);
  Drives().Map(BootLetter(), folder);
  OwnDriveMap = true;
  return std::string(1, BootLetter()) + ":\\" + name;
}

std::vector<std::pair<std::string, std::string>> DriveMapSettings(HINI profile) {
  std::vector<std::pair<std::string, std::string>> settings;
  if (!OwnDriveMap) return settings;
  for (char letter : kLetters) {
    std::optional<std::filesystem::path> root =
        Drives().IsMapped(letter) ? Drives().Resolve(std::string(1, letter) + ":\\") : std::nullopt;
    std::string key = DriveKey(letter);
    // A drive that is no longer mapped is forgotten: its key is emptied where it was set.
    std::string value = root ? root->string() : "";
    // A letter neither mapped nor remembered compares empty with empty, so it adds no entry.
    if (value != PrfQueryProfileString(profile, kApplication, key, ""))
      settings.emplace_back(key, value);
  }
  return settings;
}

void UseRememberedDriveMap(HINI profile) {
  DriveMap remembered;
  bool any = false;
  for (char letter : kLetters) {
    std::string folder = PrfQueryProfileString(profile, kApplication, DriveKey(letter), "");
    if (folder.empty()) continue;
    remembered.Map(letter, folder);
    any = true;
  }
  if (!any) return;
  // The remembered map replaces the current one whole, so letters it lacks are no longer mapped.
  Drives() = remembered;
  OwnDriveMap = true;
}

std::string EditedFilesTitle() {
  std::string title = "Marrowind - ";
  std::optional<std::filesystem::path> file = AbsoluteHostPath(ConfigSysPath);
  std::optional<std::string> path = file ? Drives().ProgramPath(*file, BootLetter()) : std::nullopt;
  if (!path) return title + ConfigSysPath;
  // The first three characters are the drive's root, such as "C:\".
  std::optional<std::filesystem::path> root = Drives().Resolve(path->substr(0, 3));
  return title + *path + " (" + root->string() + ")";
}

}  // namespace mw
