/*
 * Keeps one constant table that ties each statement to its start-up file, keys, value grammar and
 * page, and answers lookups on it. A caller turns a Statement into its row with RowOf, or walks
 * the whole table with StatementRows, then hands the row to KeyOf, FormsOf or ReadTooOf and the
 * row's file to PathOf or TempPathOf. The table is never changed, so the references and spans into
 * it stay valid as long as the program runs.
 */
#include "framework/statement_table.h"

#include <algorithm>
#include <cassert>

namespace mw {
namespace {

using enum Statement;
constexpr StartupFile kConfig = StartupFile::kConfigSys;
constexpr StartupFile kAutoexec = StartupFile::kAutoexec;

// Array elements that a row leaves out become empty views, and FormsOf and ReadTooOf stop at the
// first of these, so a key placed after an empty one would be lost. Two rows may share a key when
// their files differ: SET DELDIR= stands for kSystemDelDir in one file and kDosDelDir in the
// other.
constexpr StatementRow kRows[] = {
    {kBuffers, kConfig, {"BUFFERS="}, {}, "", Value::kBuffers, "System"},
    {kProtectOnly, kConfig, {"PROTECTONLY="}, {}, "", std::nullopt, "System"},
    {kPriorityDiskIo, kConfig, {"PRIORITY_DISK_IO="}, {}, "", std::nullopt, "System"},
    {kKeys, kConfig, {"SET KEYS="}, {}, "", std::nullopt, "System"},
    {kSystemDelDir, kConfig, {"SET DELDIR="}, {}, "", std::nullopt, "System"},
    // The commented statement whose value Undelete puts into SET DELDIR=.
    {kSystemDelDirTemplate, kConfig, {"REM SET DELDIR="}, {}, "", std::nullopt, "System"},
    {kSystemPrompt, kConfig, {"SET PROMPT="}, {}, "", std::nullopt, "System"},
    {kRunWorkplace, kConfig, {"SET RUNWORKPLACE="}, {}, "", std::nullopt, "Shell"},
    {kComspec, kConfig, {"SET COMSPEC="}, {}, "", std::nullopt, "Shell"},
    {kAutostart, kConfig, {"SET AUTOSTART="}, {}, "", std::nullopt, "Startup"},
    {kRestartObjects, kConfig, {"SET RESTARTOBJECTS="}, {}, "", std::nullopt, "Startup"},
    {kMaxWait, kConfig, {"MAXWAIT="}, {}, "", Value::kMaxWait, "Task Settings"},
    {kTimeslice, kConfig, {"TIMESLICE="}, {}, "", Value::kTimeslice, "Task Settings"},
    {kThreads, kConfig, {"THREADS="}, {}, "", Value::kThreads, "Task Settings"},
    {kPriority, kConfig, {"PRIORITY="}, {}, "", std::nullopt, "Task Settings"},
    {kLibPath, kConfig, {"LIBPATH="}, {}, "", std::nullopt, "Paths"},
    {kPath, kConfig, {"SET PATH="}, {}, "", std::nullopt, "Paths"},
    {kDataPath, kConfig, {"SET DPATH="}, {}, "", std::nullopt, "Paths"},
    {kSwapPath, kConfig, {"SWAPPATH="}, {}, "", std::nullopt, "SwapFile"},
    {kDiskCache, kConfig, {"DISKCACHE="}, {}, "", std::nullopt, "FAT Cache"},
    // The IFS= line of the HPFS driver and the RUN= line of its cache program.
    {kHpfsIfs, kConfig, {"IFS="}, {}, "HPFS", std::nullopt, "HPFS Cache"},
    {kCacheRun, kConfig, {"RUN="}, {}, "CACHE.EXE", std::nullopt, "HPFS Cache"},
    {kBreak, kConfig, {"BREAK="}, {}, "", std::nullopt, "DOS Settings"},
    {kDos, kConfig, {"DOS="}, {}, "", std::nullopt, "DOS Settings"},
    {kFiles, kConfig, {"FILES="}, {}, "", Value::kFiles, "DOS Settings"},
    {kRamSize, kConfig, {"RMSIZE="}, {}, "", Value::kRamSize, "DOS Settings"},
    {kDosPath, kAutoexec, {"PATH ", "PATH=", "SET PATH="}, {}, "", std::nullopt, "DOS Settings"},
    // Written as PROMPT; a SET PROMPT= line, where there is one, is the prompt the page shows.
    {kDosPrompt,
     kAutoexec,
     {"PROMPT "},
     {"PROMPT", "SET PROMPT="},
     "",
     std::nullopt,
     "DOS Settings"},
    {kDosDelDir, kAutoexec, {"SET DELDIR="}, {}, "", std::nullopt, "DOS Settings"},
    {kDosDelDirTemplate, kAutoexec, {"REM SET DELDIR="}, {}, "", std::nullopt, "DOS Settings"},
    // On while a line of either key stands in the file; written as DOSKEY.
    {kDosKey, kAutoexec, {"DOSKEY"}, {"LOADHIGH DOSKEY"}, "", std::nullopt, "DOS Settings"},
};

}  // namespace

// Searches by the statement field, not by position, so the rows need not follow the order of the
// enum.
const StatementRow& RowOf(Statement statement) {
  const StatementRow* row = std::find_if(std::begin(kRows), std::end(kRows), [&](const auto& each) {
    return each.statement == statement;
  });
  // There is no fallback for a statement without a row, and builds with NDEBUG drop this check, so
  // a new enumerator must come with its row.
  assert(row != std::end(kRows) && "every statement has a row");
  return *row;
}

std::span<const StatementRow> StatementRows() {
  return kRows;
}

// For kDosPath this is "PATH " with its trailing blank, which is part of the key.
std::string_view KeyOf(const StatementRow& row) {
  return row.forms.front();
}

// The span points into `row`, which must outlive it. kBuffers yields one form; kDosPath fills all
// three places, so the search finds no empty one and the whole array is returned.
std::span<const std::string_view> FormsOf(const StatementRow& row) {
  return {row.forms.begin(), std::find(row.forms.begin(), row.forms.end(), std::string_view())};
}

// Empty for most rows; kDosPrompt yields both of its keys.
std::span<const std::string_view> ReadTooOf(const StatementRow& row) {
  return {row.readToo.begin(),
          std::find(row.readToo.begin(), row.readToo.end(), std::string_view())};
}

// Whatever is not kConfigSys counts as AUTOEXEC.BAT, so a further StartupFile would need its own
// case both here and in TempPathOf.
const std::string& PathOf(StartupFile file) {
  return file == StartupFile::kConfigSys ? ConfigSysPath : AutoexecPath;
}

std::string_view TempPathOf(StartupFile file) {
  return file == StartupFile::kConfigSys ? ConfigTempPath : AutoexecTempPath;
}

}  // namespace mw
