#include "pages/loaded_statements.h"

#include <algorithm>

namespace mw {

const LoadedStatements::Statement* LoadedStatements::AtLoad(std::string_view file,
                                                            std::string_view key) const {
  auto found = std::find_if(statements_.begin(), statements_.end(), [&](const Statement& known) {
    return known.file == file && known.key == key;
  });
  return found == statements_.end() ? nullptr : &*found;
}

void LoadedStatements::Remember(std::string_view file, std::string_view key, bool inFile,
                                std::string_view shown) {
  std::erase_if(statements_,
                [&](const Statement& known) { return known.file == file && known.key == key; });
  statements_.push_back({std::string(file), std::string(key), inFile, std::string(shown)});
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
  EngineResult result = value ? SetEntry(file, temp, key, *value) : DeleteEntry(file, temp, key);
  if (result.empty()) Remember(file, key, value.has_value(), shown);
  return result;
}

}  // namespace mw
