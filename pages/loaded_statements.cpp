#include "pages/loaded_statements.h"

#include <algorithm>
#include <utility>

#include "framework/messages.h"
#include "platform/change.h"

namespace mw {

void LoadedStatements::Settle() const {
  for (Statement& statement : statements_) {
    if (statement.writtenIn == 0 || !StepFailed(statement.writtenIn)) continue;
    statement.inFile = statement.inFileAtLoad;
    statement.shown = statement.shownAtLoad;
    statement.held = statement.heldAtLoad;
    statement.writtenIn = 0;
  }
}

const LoadedStatements::Statement* LoadedStatements::AtLoad(std::string_view file,
                                                            std::string_view key) const {
  Settle();
  auto found = std::find_if(statements_.begin(), statements_.end(), [&](const Statement& known) {
    return known.file == file && known.key == key;
  });
  return found == statements_.end() ? nullptr : &*found;
}

void LoadedStatements::Keep(std::string_view file, std::string_view key, bool inFile,
                            std::string_view shown, EntryValue held) {
  std::erase_if(statements_,
                [&](const Statement& known) { return known.file == file && known.key == key; });
  statements_.push_back({std::string(file),
                         std::string(key),
                         inFile,
                         std::string(shown),
                         0,
                         false,
                         {},
                         std::move(held),
                         {}});
}

void LoadedStatements::Remember(std::string_view file, std::string_view key, bool inFile,
                                std::string_view shown) {
  Keep(file, key, inFile, shown, GetEntryValue(file, key));
}

void LoadedStatements::Remember(std::string_view file, std::string_view key, const EntryValue& held,
                                std::string_view shown) {
  Keep(file, key, held.matched, shown, held);
}

bool LoadedStatements::Edited(std::string_view file, std::string_view key,
                              std::string_view shown) const {
  const Statement* known = AtLoad(file, key);
  return known == nullptr || known->shown != shown;
}

bool LoadedStatements::NeedsWrite(std::string_view file, std::string_view key,
                                  std::string_view shown) const {
  const Statement* known = AtLoad(file, key);
  return known == nullptr || !known->inFile || known->shown != shown;
}

EngineResult LoadedStatements::Write(std::string_view file, std::string_view temp,
                                     std::string_view key, std::string_view shown,
                                     std::optional<std::string_view> value) {
  if (!NeedsWrite(file, key, shown)) return {};
  if (const Statement* before = AtLoad(file, key)) {
    EntryValue now = GetEntryValue(file, key);
    if (now.matched != before->held.matched || now.value != before->held.value) {
      std::string name(key);
      while (!name.empty() && (name.back() == '=' || name.back() == ' ')) name.pop_back();
      if (!before->inFile ||
          !AskQuestion(nullptr, "Save",
                       std::string(file) +
                           " was changed by another program since it was "
                           "loaded: " +
                           name + " now reads " + now.value + ". Write your value over it?"))
        return {};
    }
  }
  EngineResult result = value ? SetEntry(file, temp, key, *value) : DeleteEntry(file, temp, key);
  if (!result.empty()) return result;
  const Statement* known = AtLoad(file, key);
  Statement loaded = known != nullptr ? *known : Statement{};
  Keep(file, key, value.has_value(), shown,
       {value ? std::string(*value) : std::string(), value.has_value()});
  Statement& written = statements_.back();
  written.writtenIn = CurrentStep();
  bool atLoad = loaded.writtenIn == 0;
  // A statement Load never showed is taken as one that no line held.
  written.inFileAtLoad = atLoad ? known != nullptr && loaded.inFile : loaded.inFileAtLoad;
  written.shownAtLoad = atLoad ? (known != nullptr ? loaded.shown : "") : loaded.shownAtLoad;
  written.heldAtLoad = atLoad ? loaded.held : loaded.heldAtLoad;
  return result;
}

}  // namespace mw
