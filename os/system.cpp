/*
 * Answers system queries from one record shared by the whole run, falling back to the host's clock
 * when no time is fixed. DosQuerySysInfo does not measure memory itself, so totalMemory must be
 * set beforehand.
 */
#include "os/system.h"

#include <unistd.h>

#include <ctime>

#include "os/drivemap.h"

namespace mw {

SystemValues& HostSystem() {
  static SystemValues values;
  return values;
}

std::optional<std::uint32_t> HostMemorySize() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::nullopt;
  std::uint64_t bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  // Clamped because a plain cast keeps only the low 32 bits: 2097152 pages of 4096 bytes, 8 GiB,
  // would become 0.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu));
}

unsigned DosQuerySysInfo(int index, std::uint32_t& value) {
  switch (index) {
    case QSV_BOOT_DRIVE:
      value = static_cast<std::uint32_t>(HostSystem().bootDrive);
      return NO_ERROR;
    case QSV_TOTPHYSMEM:
      if (!HostSystem().totalMemory) return ERROR_INVALID_PARAMETER;
      value = *HostSystem().totalMemory;
      return NO_ERROR;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

unsigned DosQueryCurrentDisk(std::uint32_t& drive, std::uint32_t& logicalDrives) {
  drive = static_cast<std::uint32_t>(HostSystem().bootDrive);
  logicalDrives = Drives().LogicalDrives();
  return NO_ERROR;
}

DateTime DosGetDateTime() {
  if (HostSystem().now) return *HostSystem().now;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0, so 126 and 0 become January 2026.
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min};
}

}  // namespace mw
