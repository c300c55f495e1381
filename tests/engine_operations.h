// The engine's rewriting operations as the engine and fault-injection tests drive them, each
// with the texts of its failure points.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/entries.h"
#include "engine/failures.h"
#include "framework/failure_texts.h"

namespace mw::testing {

/// A rewriting operation of a file through its temporary file.
struct EngineOperation {
  const char* name;
  std::function<EngineResult(std::string_view file, std::string_view temp)> run;
  const Messages& messages;
  bool appends = false;  ///< whether it appends its entry after the last line of kOperationFile
  /// The reads of the file that it makes before the pass that rewrites it: an insertion reads the
  /// file through for the line end that most of its lines have, and a rewrite that may add a line
  /// for that and where the line goes.
  int readsBefore = 0;
};

/// What `messages` say of `result`: the empty text for a success.
inline std::string Said(const Messages& messages, EngineResult result) {
  return result ? messages[*result] : "";
}

/// Prints an operation by its name, so that a test's parameter reads as the operation.
inline void PrintTo(const EngineOperation& operation, std::ostream* out) {
  *out << operation.name;
}

/// The CONFIG.SYS that the operations are run on, as the tests write it first.
inline constexpr const char* kOperationFile =
    "IFS=C:\\OS2\\HPFS.IFS /CACHE:512\r\nFILES=20\r\nSET DELDIR=C:\\DELETE,512;\r\n"
    "RUN=C:\\OS2\\CACHE.EXE /LAZY:ON\r\nREM last line\r\n";

/// Every rewriting operation, each changing kOperationFile.
inline const EngineOperation kEngineOperations[] = {
    {"DeleteEntry", [](auto f, auto t) { return DeleteEntry(f, t, "SET DELDIR="); },
     kDeleteEntryMessages},
    {"SetEntry replacing", [](auto f, auto t) { return SetEntry(f, t, "FILES=", "30"); },
     kSetMessages, false, 2},
    {"SetEntry appending", [](auto f, auto t) { return SetEntry(f, t, "BREAK=", "ON"); },
     kSetMessages, true, 2},
    {"InsertEntry", [](auto f, auto t) { return InsertEntry(f, t, "", "REM * comment"); },
     kSetMessages, false, 2},
    {"SetHpfsIfsEntry",
     [](auto f, auto t) { return SetHpfsIfsEntry(f, t, "C:\\OS2\\HPFS.IFS /CACHE:64"); },
     kSetMessages},
    {"InsertHpfsIfsEntry",
     [](auto f, auto t) { return InsertHpfsIfsEntry(f, t, "C:\\OS2\\HPFS.IFS"); }, kSetMessages,
     false, 2},
    {"DeleteHpfsIfsEntry", [](auto f, auto t) { return DeleteHpfsIfsEntry(f, t); },
     kDeleteMessages},
    {"SetCacheRunEntry replacing",
     [](auto f, auto t) { return SetCacheRunEntry(f, t, "C:\\CACHE.EXE /X"); }, kSetMessages, false,
     2},
    {"DeleteCacheRunEntry", [](auto f, auto t) { return DeleteCacheRunEntry(f, t); },
     kDeleteMessages},
};

}  // namespace mw::testing
