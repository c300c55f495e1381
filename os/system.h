// System values of the host as the program asks for them: boot drive, memory, drives, clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mw {

/// A local date and time.
struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

/// What this run was told about the machine; the command line sets it.
struct SystemValues {
  int bootDrive = 3;                         ///< 1 is A:, 3 is C:
  std::optional<std::uint32_t> totalMemory;  ///< bytes; none when the size is not known
  std::optional<DateTime> now;               ///< a fixed clock; none for the local time
};
/// The values of this run.
SystemValues& HostSystem();
/// The host's physical memory as a 32-bit value (at most 4 GiB - 1), none when unknown.
std::optional<std::uint32_t> HostMemorySize();

enum : int { QSV_BOOT_DRIVE = 1, QSV_TOTPHYSMEM };
enum : unsigned { NO_ERROR = 0, ERROR_INVALID_PARAMETER = 87 };
/// One system value; NO_ERROR on success.
unsigned DosQuerySysInfo(int index, std::uint32_t& value);
/// The current drive (1 is A:) and the map of present drives (bit 0 is A:).
unsigned DosQueryCurrentDisk(std::uint32_t& drive, std::uint32_t& logicalDrives);
/// The local date and time, or the fixed clock of this run.
DateTime DosGetDateTime();

}  // namespace mw
