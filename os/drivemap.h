// The drive map: which host folder stands for the root of each drive letter, and how the
// program's paths ("C:\OS2\X.SYS", ".\CONFIG.SAV") become host paths.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mw {

/// The drive letters the program sees and the host folders behind them.
class DriveMap {
 public:
  /// Makes `hostFolder` the root of drive `letter` (either case), replacing any earlier mapping.
  void Map(char letter, std::filesystem::path hostFolder);
  /// Forgets every mapping.
  void Clear();
  /// Whether drive `letter` (either case) is mapped.
  bool IsMapped(char letter) const;
  /// The mapped drives as a bit set: bit 0 for A:, bit 1 for B: and so on up to Z:.
  std::uint32_t LogicalDrives() const;
  /// The host path for a program path; nullopt when the path names a drive that is not mapped.
  /// A path that begins with a letter and a colon is looked up in the drive's folder, name by
  /// name without regard to case; any other path is a host path with '\' read as '/'. Within a
  /// step or a FileView each name is looked up once, and each folder read once.
  std::optional<std::filesystem::path> Resolve(std::string_view programPath) const;
  /// The program path of a host file or folder that lies on a mapped drive ("C:\DIR\FILE",
  /// "C:\" for a root), trying drive `first` before A: to Z:; nullopt when no drive holds it.
  std::optional<std::string> ProgramPath(const std::filesystem::path& hostPath, char first) const;
  /// The letter of the drive whose root is `hostFolder`, `first` before A: to Z:; nullopt when
  /// the folder is no drive's root.
  std::optional<char> DriveOfRoot(const std::filesystem::path& hostFolder, char first) const;

 private:
  /// The letters to try in turn: `first`, then A: to Z:.
  static std::string Letters(char first);
  /// The entry of host folder `folder` that `name` stands for (Resolve).
  std::string MatchName(const std::string& folder, const std::string& name) const;

  /// What the lookups found in one view of the files (ChangeRun::CurrentView), which another
  /// program may change before the next: the entry that each host path stands for, and by
  /// folder, the first of its entries in sorted order for each name in upper case; and the host
  /// path that each program path on a drive resolved to.
  struct Lookups {
    std::uint64_t view = 0;
    std::unordered_map<std::string, std::string> matches;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> folders;
    std::unordered_map<std::string, std::filesystem::path> resolved;
  };

  /// The lookups of the view in progress, emptied when a new view began; outside a view,
  /// emptied at every call.
  Lookups& LookupsOfView() const;

  std::array<std::optional<std::filesystem::path>, 26> roots_;
  mutable Lookups lookups_;
};

/// The drive map the program uses.
DriveMap& Drives();

/// `c` in upper case when it is one of the letters a to z; no other character is folded.
inline char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
/// `text` with the letters a to z in upper case.
std::string ToUpperAscii(std::string_view text);
/// Whether two texts are equal without regard to the case of the letters A to Z.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

/// Whether `path` begins with a drive letter and a colon.
bool HasDriveLetter(std::string_view path);

/// The program's path for a host file: on a mapped drive "C:\DIR\FILE" (the boot drive first,
/// as it and C: often stand for the same folder), else the host path.
std::string ProgramPathOf(const std::filesystem::path& hostPath);

/// Where a file dialog opens for the program's initial name, a file name pattern perhaps after a
/// folder ("CONFIG.*", "C:\OS2\*.SYS"): the host folder (the root of the boot drive when the
/// name has no folder; none when its drive is not mapped) and the pattern.
struct FileDialogStart {
  std::optional<std::filesystem::path> folder;
  std::string pattern;
};
FileDialogStart FileDialogStartOf(std::string_view initialName);

}  // namespace mw
