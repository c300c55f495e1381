/*
 * Decides whether Save may write a statement, and remembers enough to take that back. Remember
 * stores what the page showed next to what the file held; Write then passes through MayWrite,
 * which compares both with the present state, and on success through Written, which records the
 * new one. Lookups go through Find, which first calls Settle, so a statement written in a save
 * step that failed is seen again as it was before that write.
 */
#include "pages/loaded_statements.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "framework/messages.h"
#include "framework/savestep.h"
#include "framework/settings.h"
#include "platform/change.h"
#include "platform/drivemap.h"

namespace mw {

// Puts back the AtLoad copies of statements whose write belongs to a failed step. A writtenIn of 0
// means there is no write to take back, and it is reset to 0 here so that the same failure is not
// applied twice.
void LoadedStatements::Settle() const {
  for (Statement& statement : statements_) {
    if (statement.writtenIn == 0 || !Changes().StepFailed(statement.writtenIn)) continue;
    statement.inFile = statement.inFileAtLoad;
    statement.shown = statement.shownAtLoad;
    statement.held = statement.heldAtLoad;
    statement.values = statement.valuesAtLoad;
    statement.writtenIn = 0;
  }
}

// File and key are compared byte for byte, so callers must pass the same spelling to Remember and
// Write. The pointer goes into statements_ and is good only until an element is added or erased.
LoadedStatements::Statement* LoadedStatements::Find(std::string_view file,
                                                    std::string_view key) const {
  Settle();
  auto found = std::find_if(statements_.begin(), statements_.end(), [&](const Statement& known) {
    return known.file == file && known.key == key;
  });
  return found == statements_.end() ? nullptr : &*found;
}

const LoadedStatements::Statement* LoadedStatements::AtLoad(std::string_view file,
                                                            std::string_view key) const {
  return Find(file, key);
}

// An older record of the same file and key is dropped first, so Find never has two to choose from.
// The new record starts with writtenIn 0: a later failure of an earlier step no longer touches it.
void LoadedStatements::Keep(std::string_view file, std::string_view key, bool inFile,
                            std::string_view shown, EntryValue held,
                            std::vector<std::string> values, Lookup lookup) {
  std::erase_if(statements_,
                [&](const Statement& known) { return known.file == file && known.key == key; });
  // The initializers are positional, so they must follow the member order of Statement. The empty
  // ones are the AtLoad copies, which Written fills.
  statements_.push_back({std::string(file),
                         std::string(key),
                         inFile,
                         std::string(shown),
                         lookup,
                         0,
                         false,
                         {},
                         std::move(held),
                         {},
                         std::move(values),
                         {}});
}

LoadedStatements::Holding LoadedStatements::Read(std::string_view file, std::string_view key,
                                                 Lookup lookup) {
  // Only GetEntryValue has a matching call that returns the values of all lines. Under another
  // lookup the list stays empty, and MayWrite compares the first value alone.
  if (lookup != GetEntryValue) return {lookup(file, key), {}};
  // The first of the values is what GetEntryValue finds.
  std::vector<std::string> values = GetEntryValues(file, key);
  EntryValue first = values.empty() ? EntryValue{} : EntryValue{values.front(), true};
  return {std::move(first), std::move(values)};
}

void LoadedStatements::Remember(std::string_view file, std::string_view key, bool inFile,
                                std::string_view shown, Lookup lookup) {
  Holding now = Read(file, key, lookup);
  Keep(file, key, inFile, shown, std::move(now.first), std::move(now.values), lookup);
}

// The caller has already read the value it shows, so that one is kept as held and only the list of
// values is read here.
void LoadedStatements::Remember(std::string_view file, std::string_view key, const EntryValue& held,
                                std::string_view shown, Lookup lookup) {
  Keep(file, key, held.matched, shown, held, Read(file, key, lookup).values, lookup);
}

// Compares with the text the page showed, not with the file, so a change made by another program
// does not count as an edit. A statement that was never remembered counts as edited.
bool LoadedStatements::Edited(std::string_view file, std::string_view key,
                              std::string_view shown) const {
  const Statement* known = AtLoad(file, key);
  return known == nullptr || known->shown != shown;
}

bool LoadedStatements::MayWrite(std::string_view file, std::string_view key,
                                std::string_view shown) const {
  if (!Edited(file, key, shown)) return false;
  // A link put in place of the file, or led elsewhere, since it was loaded is asked about once.
  if (std::optional<std::filesystem::path> host = Drives().Resolve(file);
      host && Changes().LinkChangedSinceRead(*host)) {
    if (!AskInStep(nullptr, "Save",
                   std::string(file) +
                       " was changed by another program since it was loaded: it is now another "
                       "file. Write your values to it?",
                   DefaultAnswer::No))
      return false;
    Changes().AcceptLink(*host);
  }
  const Statement* before = AtLoad(file, key);
  if (before == nullptr) return true;
  // The lookup used at load is used again, since another one could give a different value for an
  // unchanged file.
  Holding holding = Read(file, key, before->lookup);
  EntryValue& now = holding.first;
  if (now.matched == before->held.matched && now.value == before->held.value) {
    // Another line of the statement that holds a value new since.
    auto added = std::find_if(holding.values.begin(), holding.values.end(), [&](const auto& value) {
      return std::find(before->values.begin(), before->values.end(), value) == before->values.end();
    });
    // Example: lines A and B at load, A and C now. The first value is unchanged, but C is not
    // among the values loaded, so the question names C. Had nothing new appeared, the write would
    // go ahead unasked.
    if (added == holding.values.end()) return true;
    now.value = *added;
  }
  // The key carries its separator, so "SET PATH=" is shown as "SET PATH" in the question.
  std::string name(key);
  while (!name.empty() && (name.back() == '=' || name.back() == ' ')) name.pop_back();
  // A statement that the other program removed, or left without a value, is said so.
  std::string change = name + " now reads " + now.value + ". Write your value over it?";
  if (!now.matched)
    change = name + " was removed from it. Write your value?";
  else if (now.value.empty())
    change = name + " is now empty. Write your value over it?";
  return before->inFile &&
         AskInStep(
             nullptr, "Save",
             std::string(file) + " was changed by another program since it was loaded: " + change,
             DefaultAnswer::No);
}

void LoadedStatements::Written(std::string_view file, std::string_view key, std::string_view shown,
                               EntryValue held) {
  Statement* written = Find(file, key);
  // A statement Load never showed is taken as one that no line held.
  if (written == nullptr)
    written = &statements_.emplace_back(Statement{std::string(file),
                                                  std::string(key),
                                                  false,
                                                  "",
                                                  GetEntryValue,
                                                  0,
                                                  false,
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  {}});
  // Only the first write after a load takes the copies; a second write must not replace them with
  // values that were themselves written by Save.
  if (written->writtenIn == 0) {
    written->inFileAtLoad = written->inFile;
    written->shownAtLoad = written->shown;
    written->heldAtLoad = written->held;
    written->valuesAtLoad = written->values;
  }
  written->inFile = held.matched;
  written->shown = shown;
  // A rewrite gives the first line of a statement found by its key the value written; its other
  // lines keep theirs.
  written->values.clear();
  // The values are read again after the write, so that the next MayWrite does not take this page's
  // own change for one of another program.
  if (written->lookup == GetEntryValue && held.matched) written->values = GetEntryValues(file, key);
  // The move comes last because held.matched is still needed above.
  written->held = std::move(held);
  // Settle later asks about this step number to learn whether the write lasted.
  written->writtenIn = Changes().CurrentStep();
}

// An empty result means written or deliberately left, so the caller cannot tell a refusal in
// MayWrite from success. Without a value the statement is deleted by its key, and forms plays no
// part.
EngineResult LoadedStatements::Write(std::string_view file, std::string_view temp,
                                     std::string_view key, std::string_view shown,
                                     std::optional<std::string_view> value,
                                     std::span<const std::string_view> forms) {
  if (!MayWrite(file, key, shown)) return {};
  // A statement of AUTOEXEC.BAT that the user changed makes that file when it is missing, with
  // the line ends of CONFIG.SYS.
  std::string_view lineEndsOf;
  if (file != ConfigSysPath) lineEndsOf = ConfigSysPath;
  // The span points at the parameter itself, which lives until the call below has returned.
  if (forms.empty()) forms = std::span(&key, 1);
  EngineResult result =
      value ? SetStatement(file, temp, forms, *value, lineEndsOf) : DeleteEntry(file, temp, key);
  // A failed write is not recorded, so the statement still counts as edited and the next Save
  // tries it again.
  if (result.empty())
    Written(file, key, shown, {value ? std::string(*value) : std::string(), value.has_value()});
  return result;
}

}  // namespace mw
