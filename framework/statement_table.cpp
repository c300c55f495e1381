#include "framework/statement_table.h"

#include <algorithm>
#include <cassert>

namespace mw {
namespace {

using enum Statement;
constexpr StartupFile kConfig = StartupFile::kConfigSys;
constexpr StartupFile kAutoexec = StartupFile::kAutoexec;

constexpr StatementRow kRows[] = {
    {kBuffers, kConfig, {"BUFFERS="}, {}, "", Value::kBuffers, kSystemPage},
    {kProtectOnly, kConfig, {"PROTECTONLY="}, {}, "", std::nullopt, kSystemPage},
    {kPriorityDiskIo, kConfig, {"PRIORITY_DISK_IO="}, {}, "", std::nullopt, kSystemPage},
    {kKeys, kConfig, {"SET KEYS="}, {}, "", std::nullopt, kSystemPage},
    {kSystemDelDir, kConfig, {"SET DELDIR="}, {}, "", std::nullopt, kSystemPage},
    // The commented statement whose value Undelete puts into SET DELDIR=.
    {kSystemDelDirTemplate, kConfig, {"REM SET DELDIR="}, {}, "", std::nullopt, kSystemPage},
    {kSystemPrompt, kConfig, {"SET PROMPT="}, {}, "", std::nullopt, kSystemPage},
    {kRunWorkplace, kConfig, {"SET RUNWORKPLACE="}, {}, "", std::nullopt, kShellPage},
    {kComspec, kConfig, {"SET COMSPEC="}, {}, "", std::nullopt, kShellPage},
    {kAutostart, kConfig, {"SET AUTOSTART="}, {}, "", std::nullopt, kStartupPage},
    {kRestartObjects, kConfig, {"SET RESTARTOBJECTS="}, {}, "", std::nullopt, kStartupPage},
    {kMaxWait, kConfig, {"MAXWAIT="}, {}, "", Value::kMaxWait, kTaskingPage},
    {kTimeslice, kConfig, {"TIMESLICE="}, {}, "", Value::kTimeslice, kTaskingPage},
    {kThreads, kConfig, {"THREADS="}, {}, "", Value::kThreads, kTaskingPage},
    {kPriority, kConfig, {"PRIORITY="}, {}, "", std::nullopt, kTaskingPage},
    {kLibPath, kConfig, {"LIBPATH="}, {}, "", std::nullopt, kPathsPage},
    {kPath, kConfig, {"SET PATH="}, {}, "", std::nullopt, kPathsPage},
    {kDataPath, kConfig, {"SET DPATH="}, {}, "", std::nullopt, kPathsPage},
    {kSwapPath, kConfig, {"SWAPPATH="}, {}, "", std::nullopt, kSwapFilePage},
    {kDiskCache, kConfig, {"DISKCACHE="}, {}, "", std::nullopt, kFatCachePage},
    // The IFS= line of the HPFS driver and the RUN= line of its cache program.
    {kHpfsIfs, kConfig, {"IFS="}, {}, "HPFS", std::nullopt, kHpfsCachePage},
    {kCacheRun, kConfig, {"RUN="}, {}, "CACHE.EXE", std::nullopt, kHpfsCachePage},
    {kBreak, kConfig, {"BREAK="}, {}, "", std::nullopt, kDosSettingsPage},
    {kDos, kConfig, {"DOS="}, {}, "", std::nullopt, kDosSettingsPage},
    {kFiles, kConfig, {"FILES="}, {}, "", Value::kFiles, kDosSettingsPage},
    {kRamSize, kConfig, {"RMSIZE="}, {}, "", Value::kRamSize, kDosSettingsPage},
    {kDosPath, kAutoexec, {"PATH ", "PATH=", "SET PATH="}, {}, "", std::nullopt, kDosSettingsPage},
    // Written as PROMPT; a SET PROMPT= line, where there is one, is the prompt the page shows.
    {kDosPrompt,
     kAutoexec,
     {"PROMPT "},
     {"PROMPT", "SET PROMPT="},
     "",
     std::nullopt,
     kDosSettingsPage},
    {kDosDelDir, kAutoexec, {"SET DELDIR="}, {}, "", std::nullopt, kDosSettingsPage},
    {kDosDelDirTemplate, kAutoexec, {"REM SET DELDIR="}, {}, "", std::nullopt, kDosSettingsPage},
    // On while a line of either key stands in the file; written as DOSKEY.
    {kDosKey, kAutoexec, {"DOSKEY"}, {"LOADHIGH DOSKEY"}, "", std::nullopt, kDosSettingsPage},
};

}  // namespace

const StatementRow& RowOf(Statement statement) {
  const StatementRow* row = std::find_if(std::begin(kRows), std::end(kRows), [&](const auto& each) {
    return each.statement == statement;
  });
  assert(row != std::end(kRows) && "every statement has a row");
  return *row;
}

std::span<const StatementRow> StatementRows() {
  return kRows;
}

std::string_view KeyOf(const StatementRow& row) {
  return row.forms.front();
}

std::span<const std::string_view> FormsOf(const StatementRow& row) {
  return {row.forms.begin(), std::find(row.forms.begin(), row.forms.end(), std::string_view())};
}

std::span<const std::string_view> ReadTooOf(const StatementRow& row) {
  return {row.readToo.begin(),
          std::find(row.readToo.begin(), row.readToo.end(), std::string_view())};
}

const std::string& PathOf(StartupFile file) {
  return file == StartupFile::kConfigSys ? ConfigSysPath : AutoexecPath;
}

std::string_view TempPathOf(StartupFile file) {
  return file == StartupFile::kConfigSys ? ConfigTempPath : AutoexecTempPath;
}

}  // namespace mw
