// What Load showed of each statement of a page, so that Save writes only the statements that the
// user edited: every page tells whether a statement is edited the same way, by comparing what it
// shows now with what it showed at Load, never with the file as it is at Save. A statement the
// user did not edit stays exactly as the file holds it, value, spelling and all, whoever wrote it,
// and one the file lacks stays absent, whatever default the page shows for it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entries.h"

namespace mw {

/// The statements of one page, each as the page showed it when it last read or wrote it.
class LoadedStatements {
 public:
  /// How a page finds what the file holds of a statement: GetEntryValue, or a lookup of its own
  /// for a statement that its key alone does not find.
  using Lookup = EntryValue (*)(std::string_view file, std::string_view key);

  /// One statement as Load found and showed it.
  struct Statement {
    std::string file;
    std::string key;
    bool inFile;        ///< a line of the file held the statement
    std::string shown;  ///< how the page showed it: a text that stands for its controls' states
    Lookup lookup;      ///< finds what the file holds of the statement
    /// The step whose Save wrote the statement so since Load (0: none), and what Load showed,
    /// which counts again should that step's end not be written.
    std::uint64_t writtenIn = 0;
    bool inFileAtLoad = false;
    std::string shownAtLoad;
    /// What the file held of the statement then, to tell a change by another program since; and
    /// what it held at Load, should the step that wrote it not be written.
    EntryValue held;
    EntryValue heldAtLoad;
    /// For a statement found by its key (GetEntryValue), the values of all its lines then (a
    /// rewrite gives the first of them the new value); and at Load.
    std::vector<std::string> values;
    std::vector<std::string> valuesAtLoad;
  };

  /// Load: the page shows statement `key` of `file` as `shown`; `inFile` tells whether a line of
  /// the file holds the statement, and `lookup` finds what the file holds of it.
  void Remember(std::string_view file, std::string_view key, bool inFile, std::string_view shown,
                Lookup lookup = GetEntryValue);
  /// Load: the page shows statement `key` of `file`, which the file holds as `held` (as the page
  /// read it with `lookup`), as `shown`.
  void Remember(std::string_view file, std::string_view key, const EntryValue& held,
                std::string_view shown, Lookup lookup = GetEntryValue);
  /// The statement as the last Load or written step left it; null when the page never showed it.
  const Statement* AtLoad(std::string_view file, std::string_view key) const;
  /// Whether the user edited the statement: the page shows it as `shown`, which is not how it
  /// showed it at Load. Save writes, and checks, only the statements the user edited.
  bool Edited(std::string_view file, std::string_view key, std::string_view shown) const;
  /// Save: whether to write the statement: when Edited, unless another program changed it
  /// since Load: a statement it added stays as it wrote it, and one that the user edited too (its
  /// first line, or another line of it with a value new since) is written over only when the
  /// user says so.
  bool MayWrite(std::string_view file, std::string_view key, std::string_view shown) const;
  /// Save wrote the statement as the page shows it now (`shown`); the file holds `held` of it.
  void Written(std::string_view file, std::string_view key, std::string_view shown,
               EntryValue held);
  /// Save: writes key + `value` (or removes the statement when there is no value) when MayWrite;
  /// a statement of several `forms` (SetStatement, the key the first of them) is written in the
  /// form that the file holds. A missing AUTOEXEC.BAT is made for it. Empty when written or left.
  EngineResult Write(std::string_view file, std::string_view temp, std::string_view key,
                     std::string_view shown, std::optional<std::string_view> value,
                     std::span<const std::string_view> forms = {});

 private:
  /// Puts back what Load showed of each statement whose step's end was not written.
  void Settle() const;
  /// Keeps the statement as the page shows it and as the file holds it, in place of what was
  /// known of it.
  void Keep(std::string_view file, std::string_view key, bool inFile, std::string_view shown,
            EntryValue held, std::vector<std::string> values, Lookup lookup);
  /// What the file holds of a statement now: what `lookup` finds, and for a statement found by
  /// its key the values of all its lines, both from one reading.
  struct Holding {
    EntryValue first;
    std::vector<std::string> values;
  };
  static Holding Read(std::string_view file, std::string_view key, Lookup lookup);
  /// AtLoad, for Save to change.
  Statement* Find(std::string_view file, std::string_view key) const;

  mutable std::vector<Statement> statements_;
};

}  // namespace mw
