// The statement table: every statement that a settings page manages, one row each, with the file
// that holds it, the forms in which the system reads it, the grammar of its value and the page
// that edits it. The pages bind their controls to the rows; the value checks and the Statements
// page read the same rows.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/settings.h"
#include "framework/value_grammar.h"

namespace mw {

/// The statements that the pages manage, one row each of the statement table.
enum class Statement {
  kBuffers,
  kProtectOnly,
  kPriorityDiskIo,
  kKeys,
  kSystemDelDir,
  kSystemDelDirTemplate,
  kSystemPrompt,
  kRunWorkplace,
  kComspec,
  kAutostart,
  kRestartObjects,
  kMaxWait,
  kTimeslice,
  kThreads,
  kPriority,
  kLibPath,
  kPath,
  kDataPath,
  kSwapPath,
  kDiskCache,
  kHpfsIfs,
  kCacheRun,
  kBreak,
  kDos,
  kFiles,
  kRamSize,
  kDosPath,
  kDosPrompt,
  kDosDelDir,
  kDosDelDirTemplate,
  kDosKey,
};

/// The start-up file that holds a statement.
enum class StartupFile { kConfigSys, kAutoexec };

/// One row of the statement table.
struct StatementRow {
  Statement statement;
  StartupFile file;
  /// The forms in which the system reads the statement, each a key (MatchesKey), the unused ones
  /// empty; the first is the one a line added takes, and the one by which the page knows the
  /// statement.
  std::array<std::string_view, 3> forms;
  /// Other keys whose lines the page reads as the statement, the unused ones empty: it writes
  /// only the forms.
  std::array<std::string_view, 2> readToo;
  /// A word that a line of the statement holds in upper case too; empty: any line of its forms.
  std::string_view word;
  /// The grammar and range of the statement's whole value, for a value that one field edits.
  std::optional<Value> value;
  std::string_view page;  ///< the tab text of the page that edits it
};

/// The row of `statement`.
const StatementRow& RowOf(Statement statement);
/// Every row, in the order of the pages and of their statements.
std::span<const StatementRow> StatementRows();
/// The key by which the pages know the statement of `row`: its first form.
std::string_view KeyOf(const StatementRow& row);
/// The forms of the statement of `row`.
std::span<const std::string_view> FormsOf(const StatementRow& row);
/// The other keys of `row` (readToo).
std::span<const std::string_view> ReadTooOf(const StatementRow& row);
/// The program path of `file`.
const std::string& PathOf(StartupFile file);
/// The temporary file of the rewrites of `file`.
std::string_view TempPathOf(StartupFile file);

}  // namespace mw
