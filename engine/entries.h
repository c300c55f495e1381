// The entry engine: the statements ("entries") of CONFIG.SYS and AUTOEXEC.BAT, looked up and
// rewritten one at a time. A line holds a key as the system reads it (MatchesKey); keys carry
// their own delimiter ("FILES=", "PATH "), and a statement's value is what follows the key and
// the blanks after it. Files are named by program paths (Drives()); a path on a drive that is not
// mapped cannot be opened.
//
// Files are read as text: a line ends at LF, a CR right before the LF belongs to the line end, a
// lone CR is part of the line, and a Ctrl-Z ends the lines. Lines may be of any length and hold
// any byte; a rewrite holds one line in memory at a time. The lookups keep the distinct lines of
// a file (at most a few MiB) between calls, so that a file is read once for all of them and again
// when it changed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/failures.h"
#include "os/change.h"

namespace mw {

/// Whether `line` holds the statement `key`: after any blanks and tabs, the key's letters in any
/// case of A to Z, where the key has a blank one or more blanks or tabs, and blanks and tabs
/// around each `=` of the key ("buffers = 30" holds "BUFFERS=", "set  path=x" "SET PATH=").
bool MatchesKey(std::string_view line, std::string_view key);

/// What GetEntryValue found.
struct EntryValue {
  std::string value;     ///< the rest of the matching line after the key, unchanged
  bool matched = false;  ///< whether a line matched, to tell a bare key from no line at all
};

/// The first line that matches `key`; no match when there is none or the file cannot be opened.
EntryValue GetEntryValue(std::string_view file, std::string_view key);
/// As GetEntryValue, for a statement written in several `forms` (keys, at least one): the first
/// line that holds any of them, its value after the form that reads the most of the line.
EntryValue GetStatementValue(std::string_view file, std::span<const std::string_view> forms);
/// The values (as GetEntryValue tells them) of all the lines that match `key`, each once, in the
/// order in which they first stand in the file; none when the file cannot be opened.
std::vector<std::string> GetEntryValues(std::string_view file, std::string_view key);
/// What follows the first blank of the first line that matches `key` and has a blank; empty when
/// there is none or the file cannot be opened.
std::string GetEntryArgs(std::string_view file, std::string_view key);
/// The first IFS= line naming HPFS, after "IFS=", in upper case; empty when there is none
/// or the file cannot be opened.
std::string GetHpfsIfsValue(std::string_view file);
/// The first RUN= line naming CACHE.EXE, after "RUN=", in upper case; empty when there is none
/// or the file cannot be opened.
std::string GetCacheRunValue(std::string_view file);

// The rewriting operations write the new version of `file` to `temp` (left in place afterwards),
// then put it in place of `file` as a new file renamed over it, so that `file` is always the
// whole old or the whole new version. Lines that the operation does not replace or drop are
// copied unchanged, each with its own line end (CR LF or LF). A line replaced keeps all of itself
// but its value: its key as it spells it, the blanks around it, and its line end. An added line
// takes the line end that most lines of the file have (CR LF when none has one or as many have
// each), and a last line without a line end keeps having none unless an entry is appended after
// it. In a file of configuration blocks ("[MENU]", "[COMMON]", ...), an added statement goes at
// the end of the first [COMMON] block, or else before the first block. What follows the lines
// from a Ctrl-Z on is the file's tail: no operation reads it, and every rewrite and copy keeps it
// byte for byte at the end, after an appended entry.

/// Drops every line that matches `key`.
EngineResult DeleteEntry(std::string_view file, std::string_view temp, std::string_view key);
/// Gives the first line that matches `key` the value `value`, or adds key + value when none does.
/// A `file` that does not exist is, when `lineEndsOf` names a file, created with key + value as
/// its line, ended as the lines of that file mostly are; else it is a failure to open it.
EngineResult SetEntry(std::string_view file, std::string_view temp, std::string_view key,
                      std::string_view value, std::string_view lineEndsOf = {});
/// As SetEntry, for a statement written in several `forms` (at least one): the first line that
/// holds any of them takes the value, in its own form; a line added is in the first form.
EngineResult SetStatement(std::string_view file, std::string_view temp,
                          std::span<const std::string_view> forms, std::string_view value,
                          std::string_view lineEndsOf = {});
/// Writes key + value as the first line.
EngineResult InsertEntry(std::string_view file, std::string_view temp, std::string_view key,
                         std::string_view value);
/// Makes `destination` a line-by-line copy of `source`; a symbolic link at `destination` is
/// followed or replaced as `links` says.
EngineResult CopyFileLines(std::string_view source, std::string_view destination,
                           LinkAtTarget links = LinkAtTarget::kFollow);
/// Gives the first IFS= line naming HPFS the value `value`; adds nothing when there is none.
EngineResult SetHpfsIfsEntry(std::string_view file, std::string_view temp, std::string_view value);
/// Writes "IFS=" + value as the first line.
EngineResult InsertHpfsIfsEntry(std::string_view file, std::string_view temp,
                                std::string_view value);
/// Drops every IFS= line naming HPFS.
EngineResult DeleteHpfsIfsEntry(std::string_view file, std::string_view temp);
/// Gives the first RUN= line naming "CACHE.EXE " (with the blank) the value `value`, or adds
/// "RUN=" + value when there is none.
EngineResult SetCacheRunEntry(std::string_view file, std::string_view temp, std::string_view value);
/// Drops every RUN= line that holds "CACHE.EXE" in upper case.
EngineResult DeleteCacheRunEntry(std::string_view file, std::string_view temp);

}  // namespace mw
