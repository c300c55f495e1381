/*
 * Carries statement values between the controls of a page and the start-up files. LoadBindings
 * shows each statement and remembers in LoadedStatements both what the file held and what the
 * control then showed. A save compares the control with that memory, leaves unedited statements
 * alone, settles conflicts with other programs and then sets or deletes the statement.
 * WriteBindings does not repeat the range and length checks of RefusesBindings, so those run
 * first. ShowWritten afterwards brings the controls in line with what was written.
 */
#include "framework/statement_binding.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "framework/codepage.h"
#include "framework/failure_texts.h"
#include "framework/file_text.h"
#include "framework/files_in_use.h"
#include "framework/messages.h"
#include "framework/pathlist.h"
#include "framework/savestep.h"
#include "framework/value_grammar.h"
#include "os/change.h"
#include "os/drivemap.h"

namespace mw {
namespace {

/// What the file holds of a statement of several forms, which its key alone does not find.
EntryValue StatementOfForms(std::string_view file, std::string_view key) {
  // The row found is used without a test, so file and key must be those of a row in the table.
  // LookupOf chooses this function only for such rows.
  const std::span<const StatementRow> rows = StatementRows();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const StatementRow& each) {
    return PathOf(each.file) == file && KeyOf(each) == key;
  });
  return GetStatementValue(file, FormsOf(*row));
}

/// How the pages find what the file holds of the statement of `row`.
LoadedStatements::Lookup LookupOf(const StatementRow& row) {
  return FormsOf(row).size() > 1 ? StatementOfForms : GetEntryValue;
}

/// Whether the text of field `binding` stands for no statement.
bool ShowsOff(HWND page, const Binding& binding) {
  // With an off word of NONE, an empty field and "none" both count as off. Without an off word,
  // empty text is a value like any other.
  if (binding.shows != Shows::kText || binding.off.empty()) return false;
  const std::string text = WinQueryDlgItemText(page, binding.control);
  return text.empty() || ToUpperAscii(text) == ToUpperAscii(binding.off);
}

/// The value of a path list as the file is to hold it.
std::string PathListValue(HWND page, const Binding& binding) {
  return FileText(JoinPathList(page, binding.control));
}

/// The value to write for what the control of `binding` shows, none to remove the statement.
std::optional<std::string> ValueOf(HWND page, const Binding& binding) {
  // Only a text field that is off yields none. An unchecked box yields its off word, and an
  // emptied path list still yields a value, so neither removes its statement.
  switch (binding.shows) {
    case Shows::kText:
      if (ShowsOff(page, binding)) return std::nullopt;
      return FileText(WinQueryDlgItemText(page, binding.control));
    case Shows::kCheck:
      return std::string(WinQueryButtonCheckstate(page, binding.control) != 0 ? binding.on
                                                                              : binding.off);
    case Shows::kPathList:
      return PathListValue(page, binding);
  }
  return std::nullopt;
}

/// Asks whether to write over what another program did to a statement (`conflict`) of `file`.
bool WriteOver(std::string_view file, std::string_view key, const Conflict& conflict) {
  // The key "SET PATH=" is named SET PATH in the question.
  std::string name(key);
  while (!name.empty() && (name.back() == '=' || name.back() == ' ')) name.pop_back();
  // A statement that the other program removed, or left without a value, is said so.
  std::string change = name + " now reads " + conflict.now.value + ". Write your value over it?";
  // Absence is tested before emptiness, so a statement is called empty only while its line is
  // still there.
  if (!conflict.now.matched)
    change = name + " was removed from it. Write your value?";
  else if (conflict.now.value.empty())
    change = name + " is now empty. Write your value over it?";
  // AskInStep recognises a question by its title and text. As the text quotes the present value, a
  // different value found in a step run again is asked about anew.
  return AskInStep(
      nullptr, "Save",
      std::string(file) + " was changed by another program since it was loaded: " + change,
      DefaultAnswer::No);
}

}  // namespace

EntryValue ReadStatement(const StatementRow& row) {
  return GetStatementValue(PathOf(row.file), FormsOf(row));
}

// The result serves only for comparison and is never written. A path list keeps its empty items
// here: C:\A, an empty item and C:\B give "C:\A;;C:\B;", while the value to write is "C:\A;C:\B;".
// Loading such a list is therefore no edit.
std::string ShownBy(HWND page, const Binding& binding) {
  switch (binding.shows) {
    case Shows::kText:
      return WinQueryDlgItemText(page, binding.control);
    case Shows::kCheck:
      return WinQueryButtonCheckstate(page, binding.control) != 0 ? "checked" : "unchecked";
    case Shows::kPathList:
      return PathListShown(page, binding.control);
  }
  return {};
}

void ShowBinding(HWND page, const Binding& binding, const EntryValue& entry, int codePage) {
  switch (binding.shows) {
    case Shows::kText:
      WinSetDlgItemText(
          page, binding.control,
          entry.value.empty() ? binding.fallback : FromCodePage(entry.value, codePage));
      break;
    case Shows::kCheck:
      // Only the file's value is put in capitals, so the binding's on word must already be in
      // capitals to match.
      WinCheckButton(page, binding.control, ToUpperAscii(entry.value) == binding.on ? 1 : 0);
      break;
    case Shows::kPathList:
      FillPathList(page, binding.control, FromCodePage(entry.value, codePage));
      // FillPathList clears the entry part, so the fallback has to follow it. It is not an item of
      // the list and so never reaches the file.
      if (entry.value.empty() && !binding.fallback.empty())
        WinSetDlgItemText(page, binding.control, binding.fallback);
      break;
  }
}

void LoadBindings(HWND page, LoadedStatements& statements, std::span<const Binding> bindings) {
  // A Load writes nothing: the code page stays as it is found first.
  const int codePage = FilesCodePage();
  for (const Binding& binding : bindings) {
    const StatementRow& row = RowOf(binding.statement);
    if (row.value) BindValueField(page, binding.control, *row.value);
    // One reading finds what the page shows and what Save later compares with.
    LoadedStatements::Holding held =
        LoadedStatements::Read(PathOf(row.file), KeyOf(row), LookupOf(row));
    ShowBinding(page, binding, held.first, codePage);
    // The shown text is read back from the control after ShowBinding, so that a fallback standing
    // for an empty value does not pass for an edit.
    statements.Remember(PathOf(row.file), KeyOf(row), std::move(held), ShownBy(page, binding),
                        LookupOf(row));
  }
}

bool ShowWritten(HWND page, LoadedStatements& statements, std::uint64_t step) {
  const std::vector<LoadedStatements::WrittenStatement> written = statements.WrittenIn(step);
  // A statement written without a binding has no control known here. The answer is then false
  // before any control has been touched.
  if (std::any_of(written.begin(), written.end(),
                  [](const auto& statement) { return statement.binding == nullptr; }))
    return false;
  const int codePage = FilesCodePage();
  for (const LoadedStatements::WrittenStatement& statement : written) {
    ShowBinding(page, *statement.binding, statement.held, codePage);
    statements.Reshown(statement.file, statement.key, ShownBy(page, *statement.binding));
  }
  return true;
}

bool Edited(HWND page, const LoadedStatements& statements, const Binding& binding) {
  const StatementRow& row = RowOf(binding.statement);
  return statements.Edited(PathOf(row.file), KeyOf(row), ShownBy(page, binding));
}

bool RefusesBinding(HWND page, const LoadedStatements& statements, const Binding& binding) {
  const StatementRow& row = RowOf(binding.statement);
  // A value the user did not touch is never refused, even one out of range.
  if (FileUnread(PathOf(row.file)) || ShowsOff(page, binding) || !Edited(page, statements, binding))
    return false;
  // The length counts the key and the converted value: "SET PATH=" takes 9 of the 255 characters,
  // which leaves 246 before the user is asked.
  if (binding.shows == Shows::kPathList)
    return !PathStatementMayGrow(page, KeyOf(row), PathListValue(page, binding),
                                 ReadStatement(row));
  return row.value && RefuseBadValue(page, binding.control, *row.value);
}

bool RefusesBindings(HWND page, const LoadedStatements& statements,
                     std::span<const Binding> bindings) {
  // Stops at the first refusal, so the user meets one complaint at a time.
  return std::any_of(bindings.begin(), bindings.end(), [&](const Binding& binding) {
    return RefusesBinding(page, statements, binding);
  });
}

bool WriteBinding(HWND page, LoadedStatements& statements, const Binding& binding) {
  const StatementRow& row = RowOf(binding.statement);
  const std::string shown = ShownBy(page, binding);
  if (!statements.Edited(PathOf(row.file), KeyOf(row), shown)) return true;
  const std::optional<std::string> value = ValueOf(page, binding);
  // No value means removal and passes; only a value that is present but empty is refused.
  if (value && value->empty() && !binding.blankError.empty()) {
    ShowError(page, binding.blankError);
    return false;
  }
  // The address of the binding is kept for ShowWritten, so the bindings must outlive the
  // remembered statements.
  return WriteStatement(page, statements, row, shown, value, binding.writeError, &binding);
}

bool WriteBindings(HWND page, LoadedStatements& statements, std::span<const Binding> bindings) {
  // Stops at the first failure. The bindings before it have already gone to the engine, and
  // nothing here takes them back.
  return std::all_of(bindings.begin(), bindings.end(), [&](const Binding& binding) {
    return WriteBinding(page, statements, binding);
  });
}

bool MayWrite(const LoadedStatements& statements, std::string_view file, std::string_view key,
              std::string_view shown) {
  Conflict conflict = statements.ConflictOf(file, key, shown);
  if (conflict.kind == Conflict::kLinkChanged) {
    // A link put in place of the file, or led elsewhere, since it was loaded is asked about once.
    if (!AskInStep(nullptr, "Save",
                   std::string(file) +
                       " was changed by another program since it was loaded: it is now another "
                       "file. Write your values to it?",
                   DefaultAnswer::No))
      return false;
    Changes().AcceptLink(*Drives().Resolve(file));
    // The accepted file may hold another value of the statement, so the comparison is made again
    // and a second question can follow.
    conflict = statements.ConflictOf(file, key, shown);
  }
  switch (conflict.kind) {
    case Conflict::kNone:
      return true;
    case Conflict::kChangedByOther:
      return WriteOver(file, key, conflict);
    // These cases write nothing and ask nothing.
    case Conflict::kUnedited:
    case Conflict::kAddedByOther:
    case Conflict::kLinkChanged:
      break;
  }
  return false;
}

// True tells the caller to go on, not that something was written: an unread file or a declined
// question gives it too. Only an engine failure gives false.
bool WriteStatement(HWND page, LoadedStatements& statements, const StatementRow& row,
                    std::string_view shown, std::optional<std::string_view> value,
                    std::string_view error, const Binding* binding) {
  const std::string& file = PathOf(row.file);
  const std::string_view key = KeyOf(row);
  if (FileUnread(file) || !MayWrite(statements, file, key, shown)) return true;
  // A statement of AUTOEXEC.BAT that the user changed makes that file when it is missing, with
  // the line ends of CONFIG.SYS.
  std::string_view lineEndsOf;
  if (file != ConfigSysPath) lineEndsOf = ConfigSysPath;
  const std::string_view temp = TempPathOf(row.file);
  const EngineResult result = value ? SetStatement(file, temp, FormsOf(row), *value, lineEndsOf)
                                    : DeleteEntry(file, temp, key);
  // The result holds something only on failure, and that is the index of its message.
  if (!result) {
    // A removed statement is remembered as empty and unmatched.
    statements.Written(file, key, shown,
                       {value ? std::string(*value) : std::string(), value.has_value()}, binding);
    return true;
  }
  const Messages& messages = value ? kSetMessages : kDeleteEntryMessages;
  ShowError(page, error.empty() ? std::string_view(messages[*result]) : error);
  return false;
}

}  // namespace mw
