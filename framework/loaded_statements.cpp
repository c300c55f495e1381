/*
 * Keeps, for each file and key, what a page showed and what the file held, so that a save can tell
 * the user's edits from changes made by another program. Remember records a statement, ConflictOf
 * compares the record with the page and then with the file as it is now, and Written brings the
 * record up to date after a write. A record also keeps its state from before the step that last
 * wrote it. When that step fails, comparisons fall back to this earlier state.
 */
#include "framework/loaded_statements.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "framework/messages.h"
#include "framework/savestep.h"
#include "framework/settings.h"
#include "os/change.h"
#include "os/drivemap.h"

namespace mw {

const LoadedStatements::Known& LoadedStatements::Current(const Statement& statement) {
  // Zero in writtenIn marks a statement not written since it was recorded; its beforeWrite is
  // still empty and must not be used.
  const bool undone = statement.writtenIn != 0 && Changes().StepFailed(statement.writtenIn);
  return undone ? statement.beforeWrite : statement.now;
}

const LoadedStatements::Statement* LoadedStatements::Find(std::string_view file,
                                                          std::string_view key) const {
  auto found = std::find_if(statements_.begin(), statements_.end(), [&](const Statement& known) {
    return known.file == file && known.key == key;
  });
  return found == statements_.end() ? nullptr : &*found;
}

LoadedStatements::Statement* LoadedStatements::Find(std::string_view file, std::string_view key) {
  return const_cast<Statement*>(std::as_const(*this).Find(file, key));
}

void LoadedStatements::Keep(std::string_view file, std::string_view key, Known known,
                            Lookup lookup) {
  // Erasing first keeps one record per file and key, and a new load also drops the old record's
  // written step.
  std::erase_if(statements_,
                [&](const Statement& each) { return each.file == file && each.key == key; });
  statements_.push_back(
      {std::string(file), std::string(key), lookup, std::move(known), 0, {}, nullptr});
}

LoadedStatements::Holding LoadedStatements::Read(std::string_view file, std::string_view key,
                                                 Lookup lookup) {
  // Only GetEntryValue has a counterpart that returns all values. Other lookups leave the list
  // empty, which limits the later conflict test to the one value they find.
  if (lookup != GetEntryValue) return {lookup(file, key), {}};
  // The first of the values is what GetEntryValue finds.
  std::vector<std::string> values = GetEntryValues(file, key);
  EntryValue first = values.empty() ? EntryValue{} : EntryValue{values.front(), true};
  return {std::move(first), std::move(values)};
}

std::vector<std::string> LoadedStatements::Values(std::string_view file, std::string_view key,
                                                  Lookup lookup) {
  return lookup == GetEntryValue ? GetEntryValues(file, key) : std::vector<std::string>();
}

// Here the caller says whether the statement is in the file, apart from what the lookup finds; the
// other overloads take that from the match itself.
void LoadedStatements::Remember(std::string_view file, std::string_view key, bool inFile,
                                std::string_view shown, Lookup lookup) {
  Holding now = Read(file, key, lookup);
  Keep(file, key, {inFile, std::string(shown), std::move(now.first), std::move(now.values)},
       lookup);
}

void LoadedStatements::Remember(std::string_view file, std::string_view key, const EntryValue& held,
                                std::string_view shown, Lookup lookup) {
  Keep(file, key, {held.matched, std::string(shown), held, Values(file, key, lookup)}, lookup);
}

void LoadedStatements::Remember(std::string_view file, std::string_view key, Holding held,
                                std::string_view shown, Lookup lookup) {
  const bool inFile = held.first.matched;
  Keep(file, key, {inFile, std::string(shown), std::move(held.first), std::move(held.values)},
       lookup);
}

bool LoadedStatements::Edited(std::string_view file, std::string_view key,
                              std::string_view shown) const {
  const Statement* known = Find(file, key);
  // A statement with no record counts as edited, so ConflictOf does not pass it over as kUnedited.
  return known == nullptr || Current(*known).shown != shown;
}

Conflict LoadedStatements::ConflictOf(std::string_view file, std::string_view key,
                                      std::string_view shown) const {
  if (!Edited(file, key, shown)) return {Conflict::kUnedited, {}};
  // Tested before the record is fetched, so a changed link is reported even for a statement that
  // has none.
  if (std::optional<std::filesystem::path> host = Drives().Resolve(file);
      host && Changes().LinkChangedSinceRead(*host))
    return {Conflict::kLinkChanged, {}};
  const Statement* statement = Find(file, key);
  if (statement == nullptr) return {};
  const Known& before = Current(*statement);
  Holding holding = Read(file, key, statement->lookup);
  EntryValue& now = holding.first;
  // An equal first value does not settle it. If the record holds A and B and the file now holds A,
  // B and C, the first is still A, but the search below finds C and reports it. Only values
  // missing from the record count, so a repeated B is no conflict.
  if (now.matched == before.held.matched && now.value == before.held.value) {
    // Another line of the statement that holds a value new since.
    auto added = std::find_if(holding.values.begin(), holding.values.end(), [&](const auto& value) {
      return std::find(before.values.begin(), before.values.end(), value) == before.values.end();
    });
    if (added == holding.values.end()) return {};
    now.value = *added;
  }
  if (!before.inFile) return {Conflict::kAddedByOther, {}};
  return {Conflict::kChangedByOther, std::move(now)};
}

void LoadedStatements::Written(std::string_view file, std::string_view key, std::string_view shown,
                               EntryValue held, const Binding* binding) {
  Statement* found = Find(file, key);
  // A statement Load never showed is taken as one that no line held.
  Statement& written =
      found != nullptr
          ? *found
          : statements_.emplace_back(
                Statement{std::string(file), std::string(key), GetEntryValue, {}, 0, {}, nullptr});
  // What a step that was not written wrote counts no more; what the step in progress wrote
  // before is undone with it.
  written.now = Current(written);
  // Only the first write of a step saves the earlier state. On a second write in step 7, writtenIn
  // is already 7 and beforeWrite stays as it was before the step, so a failure undoes both writes.
  if (written.writtenIn != Changes().CurrentStep()) written.beforeWrite = written.now;
  written.now.inFile = held.matched;
  written.now.shown = shown;
  // A rewrite gives the first line of a statement found by its key the value written; its other
  // lines keep theirs. What the lookup finds of a statement that a line still holds is what the
  // next Load finds.
  written.now.values.clear();
  if (held.matched) {
    // Reads the file again, so Written has to be called after the write itself.
    Holding now = Read(file, key, written.lookup);
    written.now.held = std::move(now.first);
    written.now.values = std::move(now.values);
  } else {
    // The value list stays empty here, so if a line with this key turns up later, ConflictOf
    // reports it as kAddedByOther.
    written.now.held = std::move(held);
  }
  written.writtenIn = Changes().CurrentStep();
  written.writtenBy = binding;
}

std::vector<LoadedStatements::WrittenStatement> LoadedStatements::WrittenIn(
    std::uint64_t step) const {
  std::vector<WrittenStatement> written;
  // A record knows only its latest step: a statement written in step 3 and again in step 5 is
  // listed for 5 alone.
  for (const Statement& statement : statements_)
    if (statement.writtenIn == step)
      written.push_back({statement.file, statement.key, statement.now.held, statement.writtenBy});
  return written;
}

bool LoadedStatements::Shows(std::string_view file, std::string_view key) const {
  return Find(file, key) != nullptr;
}

void LoadedStatements::Reshown(std::string_view file, std::string_view key,
                               std::string_view shown) {
  // Changes the shown text only; the held values stay, so conflicts are still judged against the
  // same file content. A statement with no record is ignored.
  if (Statement* statement = Find(file, key)) statement->now.shown = shown;
}

}  // namespace mw
