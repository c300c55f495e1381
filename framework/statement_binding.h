// Controls bound to rows of the statement table: the Load, the checks and the Save that the pages
// share, and the write of one statement that a page's Save makes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/entries.h"
#include "framework/loaded_statements.h"
#include "framework/statement_table.h"
#include "windows/window.h"

namespace mw {

/// How a control shows the value of its statement.
enum class Shows {
  kText,      ///< an entry field: the value as text
  kCheck,     ///< a check box: checked when the value is `on`, in any case
  kPathList,  ///< a path list (pages/pathlist.h): one element of the value per item
};

/// A control of a page bound to a statement of the statement table.
struct Binding {
  Statement statement;
  int control;
  Shows shows;
  /// kText and kPathList: what the control shows when the statement has no value.
  std::string_view fallback = "";
  /// kCheck: the value that a checked box writes. kText: unused.
  std::string_view on = "";
  /// What "off" means. kCheck: the value that an unchecked box writes. kText: a text (in any
  /// case, and the empty text with it) that stands for no statement: Save removes the statement.
  std::string_view off = "";
  /// kPathList: the refusal of a list without elements (empty: the list may be empty).
  std::string_view blankError = "";
  /// The text of the error box when the statement cannot be written (empty: the engine's own).
  std::string_view writeError = "";
};

/// Load: shows the statement of each binding in its control, makes a field of a value with a
/// grammar take only its characters, and remembers how each control shows its statement.
void LoadBindings(HWND page, LoadedStatements& statements, std::span<const Binding> bindings);
/// Shows `entry`, what the file holds of the statement of `binding`, in its control as Load does,
/// decoded from the files' code page `codePage` (FilesCodePage).
void ShowBinding(HWND page, const Binding& binding, const EntryValue& entry, int codePage);
/// After step `step` was written: shows each statement that it wrote in its control as Load would
/// show what the file holds now, and remembers it so; false, changing nothing, when the page's own
/// code wrote one of them, which a Load of the page is then to show.
bool ShowWritten(HWND page, LoadedStatements& statements, std::uint64_t step);
/// How the control of `binding` shows its statement now.
std::string ShownBy(HWND page, const Binding& binding);
/// Whether the user edited the statement of `binding` since Load.
bool Edited(HWND page, const LoadedStatements& statements, const Binding& binding);
/// Save: refuses the statement of `binding` when the user edited it and its value is not one
/// that the statement's grammar takes (RefuseBadValue), or is a path that does not fit its line
/// (PathStatementMayGrow); true when it refused it. A field whose text stands for no statement is
/// not checked.
bool RefusesBinding(HWND page, const LoadedStatements& statements, const Binding& binding);
/// RefusesBinding for each of `bindings` in order, up to the first refusal.
bool RefusesBindings(HWND page, const LoadedStatements& statements,
                     std::span<const Binding> bindings);
/// Save: writes the statement of `binding` as its control shows it (WriteStatement); a path
/// list without elements is refused with its `blankError`. False, after an error box, when it
/// was refused or could not be written.
bool WriteBinding(HWND page, LoadedStatements& statements, const Binding& binding);
/// WriteBinding for each of `bindings` in order, up to the first that fails; false when one did.
bool WriteBindings(HWND page, LoadedStatements& statements, std::span<const Binding> bindings);

/// Save: whether to write a statement that the page shows as `shown`: when the user edited it
/// and no other program changed it since Load, or the user says so when asked. A statement
/// another program added stays as it wrote it.
bool MayWrite(const LoadedStatements& statements, std::string_view file, std::string_view key,
              std::string_view shown);
/// Save: writes the statement of `row` with `value` (removes it without one) when MayWrite, in
/// the form that the file holds; a missing AUTOEXEC.BAT is made for it, and nothing is written to
/// a file that could not be read. False when it could not be written, after an error box with
/// `error`, or the engine's own text when that is empty. `binding`: the binding whose Save it is,
/// if any.
bool WriteStatement(HWND page, LoadedStatements& statements, const StatementRow& row,
                    std::string_view shown, std::optional<std::string_view> value,
                    std::string_view error = {}, const Binding* binding = nullptr);
/// What the file holds of the statement of `row`, in any of its forms.
EntryValue ReadStatement(const StatementRow& row);

}  // namespace mw
