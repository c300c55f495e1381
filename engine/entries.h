// The entry engine: the statements ("entries") of CONFIG.SYS and AUTOEXEC.BAT, looked up and
// rewritten one at a time. A line matches a key when it begins with the key, compared without
// regard to the case of A to Z; keys carry their own delimiter ("FILES=", "PATH "). Files are
// named by program paths (Drives()); a path on a drive that is not mapped cannot be opened.
//
// Files are read as text: a line ends at LF, a CR right before the LF belongs to the line end, a
// lone CR is part of the line, and a Ctrl-Z ends the lines. Lines may be of any length and hold
// any byte; a rewrite holds one line in memory at a time. The lookups keep the distinct lines of
// a file (at most a few MiB) between calls, so that a file is read once for all of them and again
// when it changed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/change.h"

namespace mw {

/// Whether `line` begins with `key`, compared without regard to the case of A to Z.
bool MatchesKey(std::string_view line, std::string_view key);
/// `text` with the letters a to z in upper case.
std::string ToUpperAscii(std::string_view text);

/// What GetEntryValue found.
struct EntryValue {
  std::string value;     ///< the rest of the matching line after the key, unchanged
  bool matched = false;  ///< whether a line matched, to tell a bare key from no line at all
};

/// The first line that matches `key`; no match when there is none or the file cannot be opened.
EntryValue GetEntryValue(std::string_view file, std::string_view key);
/// The values (as GetEntryValue tells them) of all the lines that match `key`, each once, in the
/// order in which they first stand in the file; none when the file cannot be opened.
std::vector<std::string> GetEntryValues(std::string_view file, std::string_view key);
/// What follows the first blank of the first line that matches `key` and has a blank; empty when
/// there is none or the file cannot be opened.
std::string GetEntryArgs(std::string_view file, std::string_view key);
/// The first IFS= line naming HPFS, after "IFS=", in upper case; empty when there is none,
/// "Error" when the file cannot be opened.
std::string GetHpfsIfsValue(std::string_view file);
/// The first RUN= line naming CACHE.EXE, after "RUN=", in upper case; empty when there is none,
/// "Error" when the file cannot be opened.
std::string GetCacheRunValue(std::string_view file);

/// What a rewriting operation returns: empty on success, else the message of its failure.
using EngineResult = std::string;

// The rewriting operations write the new version of `file` to `temp` (left in place afterwards),
// then put it in place of `file` as a new file renamed over it, so that `file` is always the
// whole old or the whole new version. Lines that the operation does not replace or drop are
// copied unchanged; line ends are written as CR LF, and a last line without a line end keeps
// having none unless an entry is appended after it. What follows the lines from a Ctrl-Z on is
// the file's tail: no operation reads it, and every rewrite and copy keeps it byte for byte at
// the end, after an appended entry.

/// Drops every line that matches `key`.
EngineResult DeleteEntry(std::string_view file, std::string_view temp, std::string_view key);
/// Replaces every line that matches `key` by key + value, or appends key + value when none does.
EngineResult SetEntry(std::string_view file, std::string_view temp, std::string_view key,
                      std::string_view value);
/// Writes key + value as the first line.
EngineResult InsertEntry(std::string_view file, std::string_view temp, std::string_view key,
                         std::string_view value);
/// Makes `destination` a line-by-line copy of `source`; a symbolic link at `destination` is
/// followed or replaced as `links` says.
EngineResult CopyFileLines(std::string_view source, std::string_view destination,
                           LinkAtTarget links = LinkAtTarget::kFollow);
/// Replaces every IFS= line naming HPFS by "IFS=" + value; adds nothing when there is none.
EngineResult SetHpfsIfsEntry(std::string_view file, std::string_view temp, std::string_view value);
/// Writes "IFS=" + value as the first line.
EngineResult InsertHpfsIfsEntry(std::string_view file, std::string_view temp,
                                std::string_view value);
/// Drops every IFS= line naming HPFS.
EngineResult DeleteHpfsIfsEntry(std::string_view file, std::string_view temp);
/// Replaces every RUN= line naming "CACHE.EXE " (with the blank) by "RUN=" + value, or appends
/// "RUN=" + value when there is none.
EngineResult SetCacheRunEntry(std::string_view file, std::string_view temp, std::string_view value);
/// Drops every RUN= line that holds "CACHE.EXE" in upper case.
EngineResult DeleteCacheRunEntry(std::string_view file, std::string_view temp);

}  // namespace mw
