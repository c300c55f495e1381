// What each statement of a page held when the page last read or wrote it, so that Save rewrites
// only the statements that the user changed. A rewrite puts the key in upper case and gives every
// matching line the new value; a statement the page did not change therefore stays exactly as
// the file holds it, value, spelling and all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entries.h"

namespace mw {

/// The statements of one page, each as the page showed it when it last read or wrote it.
class LoadedStatements {
 public:
  /// Load: the page shows statement `key` of `file` as `shown`; `inFile` tells whether a line of
  /// the file holds the statement.
  void Remember(std::string_view file, std::string_view key, bool inFile, std::string_view shown);
  /// Save: writes key + `value` (or removes the statement when there is no value) unless the file
  /// holds the statement and the page still shows it as it was loaded. Empty when written or left.
  EngineResult Write(std::string_view file, std::string_view temp, std::string_view key,
                     std::string_view shown, std::optional<std::string_view> value);

 private:
  struct Statement {
    std::string file;
    std::string key;
    bool inFile;
    std::string shown;
  };
  Statement* Find(std::string_view file, std::string_view key);
  std::vector<Statement> statements_;
};

}  // namespace mw
