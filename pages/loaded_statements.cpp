#include "pages/loaded_statements.h"

#include <algorithm>
#include <utility>

namespace mw {

LoadedStatements::Statement* LoadedStatements::Find(std::string_view file, std::string_view key) {
  auto found = std::find_if(statements_.begin(), statements_.end(), [&](const Statement& known) {
    return known.file == file && known.key == key;
  });
  return found == statements_.end() ? nullptr : &*found;
}

void LoadedStatements::Remember(std::string_view file, std::string_view key, bool inFile,
                                std::string_view shown) {
  Statement statement = {std::string(file), std::string(key), inFile, std::string(shown)};
  if (Statement* known = Find(file, key))
    *known = std::move(statement);
  else
    statements_.push_back(std::move(statement));
}

EngineResult LoadedStatements::Write(std::string_view file, std::string_view temp,
                                     std::string_view key, std::string_view shown,
                                     std::optional<std::string_view> value) {
  const Statement* known = Find(file, key);
  if (known != nullptr && known->inFile && known->shown == shown) return {};
  EngineResult result = value ? SetEntry(file, temp, key, *value) : DeleteEntry(file, temp, key);
  if (result.empty()) Remember(file, key, value.has_value(), shown);
  return result;
}

}  // namespace mw
