// What Load showed of each statement of a page, so that Save writes only the statements that the
// user edited: every page tells whether a statement is edited the same way, by comparing what it
// shows now with what it showed at Load, never with the file as it is at Save. A statement the
// user did not edit stays exactly as the file holds it, value, spelling and all, whoever wrote it,
// and one the file lacks stays absent, whatever default the page shows for it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entries.h"

namespace mw {

struct Binding;

/// What stands between a statement that the page shows and writing it.
struct Conflict {
  enum Kind {
    kNone,            ///< the user edited it and nothing else changed it: write it
    kUnedited,        ///< the page shows it as Load did: leave it
    kAddedByOther,    ///< another program added it since Load: it stays as that one wrote it
    kLinkChanged,     ///< the file is now another file (a link put in its place or led elsewhere)
    kChangedByOther,  ///< another program changed the statement since Load
  };
  Kind kind = kNone;
  /// kChangedByOther: what the file holds of the statement now (its first line, or another line
  /// of it with a value new since).
  EntryValue now;
};

/// The statements of one page, each as the page showed it when it last read or wrote it.
class LoadedStatements {
 public:
  /// How a page finds what the file holds of a statement: GetEntryValue, or a lookup of its own
  /// for a statement that its key alone does not find.
  using Lookup = EntryValue (*)(std::string_view file, std::string_view key);

  /// Load: the page shows statement `key` of `file` as `shown`; `inFile` tells whether a line of
  /// the file holds the statement, and `lookup` finds what the file holds of it.
  void Remember(std::string_view file, std::string_view key, bool inFile, std::string_view shown,
                Lookup lookup = GetEntryValue);
  /// Load: the page shows statement `key` of `file`, which the file holds as `held` (as the page
  /// read it with `lookup`), as `shown`.
  void Remember(std::string_view file, std::string_view key, const EntryValue& held,
                std::string_view shown, Lookup lookup = GetEntryValue);
  /// What the file holds of a statement now: what `lookup` finds, and for a statement found by
  /// its key the values of all its lines, both from one reading.
  struct Holding {
    EntryValue first;
    std::vector<std::string> values;
  };
  static Holding Read(std::string_view file, std::string_view key, Lookup lookup);
  /// Load: as above, of what Read found of the statement with `lookup`.
  void Remember(std::string_view file, std::string_view key, Holding held, std::string_view shown,
                Lookup lookup);
  /// Whether the user edited the statement: the page shows it as `shown`, which is not how it
  /// showed it at Load. Save writes, and checks, only the statements the user edited.
  bool Edited(std::string_view file, std::string_view key, std::string_view shown) const;
  /// Save: what stands in the way of writing the statement as the page shows it (`shown`): it is
  /// not edited, or another program changed it since Load. A link to the file changed is told
  /// first, until AcceptLink; then a change of the statement.
  Conflict ConflictOf(std::string_view file, std::string_view key, std::string_view shown) const;
  /// Save wrote the statement as the page shows it now (`shown`), through `binding` when it is
  /// one of the page's bindings; the file holds `held` of it, which is read again as Load reads
  /// it, so that what the statement holds after a Save counts as what a Load found.
  void Written(std::string_view file, std::string_view key, std::string_view shown, EntryValue held,
               const Binding* binding = nullptr);

  /// A statement that the step in progress, or the last one, wrote.
  struct WrittenStatement {
    std::string_view file;
    std::string_view key;
    const EntryValue& held;  ///< what the file holds of it now, as Load reads it
    const Binding* binding;  ///< the binding that wrote it; null when the page's own code did
  };
  /// The statements that step `step` wrote, in the order of their first Load.
  std::vector<WrittenStatement> WrittenIn(std::uint64_t step) const;
  /// Whether the page shows statement `key` of `file`.
  bool Shows(std::string_view file, std::string_view key) const;
  /// The page shows the statement `key` of `file` as `shown` now, as Load would.
  void Reshown(std::string_view file, std::string_view key, std::string_view shown);

 private:
  /// What the page knew of a statement at one time.
  struct Known {
    bool inFile = false;  ///< a line of the file held the statement
    std::string shown;    ///< how the page showed it: a text that stands for its controls' states
    /// What the file held of the statement, to tell a change by another program since.
    EntryValue held;
    /// For a statement found by its key (GetEntryValue), the values of all its lines (a rewrite
    /// gives the first of them the new value).
    std::vector<std::string> values;
  };
  /// One statement as Load found and showed it.
  struct Statement {
    std::string file;
    std::string key;
    Lookup lookup;  ///< finds what the file holds of the statement
    Known now;
    /// The step whose Save wrote the statement so since Load (0: none), and what was known
    /// before, which counts again should that step's end not be written.
    std::uint64_t writtenIn = 0;
    Known beforeWrite;
    const Binding* writtenBy = nullptr;  ///< the binding of the last write, if any
  };

  /// What counts of a statement: what its last Save wrote, unless that step's end was not
  /// written.
  static const Known& Current(const Statement& statement);
  void Keep(std::string_view file, std::string_view key, Known known, Lookup lookup);
  /// For a statement found by its key (GetEntryValue), the values of all its lines; else none.
  static std::vector<std::string> Values(std::string_view file, std::string_view key,
                                         Lookup lookup);
  const Statement* Find(std::string_view file, std::string_view key) const;
  Statement* Find(std::string_view file, std::string_view key);

  std::vector<Statement> statements_;
};

}  // namespace mw
