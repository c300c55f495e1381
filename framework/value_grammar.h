// The grammar and range of each value that a page's number or drive field edits: what a field
// takes as the user types, and what a Save refuses of a value the user changed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "windows/window.h"

namespace mw {

/// The values that the pages' fields edit, one row each of the grammar table.
enum class Value {
  kBuffers,
  kFiles,
  kRamSize,
  kThreads,
  kMaxWait,
  kTimeslice,
  kFatCacheSize,
  kFatCacheThreshold,
  kFatCacheDrives,
  kHpfsCacheSize,
  kHpfsRecordLength,
  kHpfsDrives,
  kMaxAge,
  kDiskIdle,
  kBufferIdle,
};

/// The characters that a field of `value` takes as the user types: digits, the comma of a value
/// of two numbers, or the letters of drives.
std::string_view TypedCharacters(Value value);

/// Whether `text` has the form of `value` (its digits, comma or letters), in its range or not: a
/// value in another form that a file holds is shown whole and never checked while the user leaves
/// it alone.
bool KnowsForm(Value value, std::string_view text);
/// Why a Save refuses `text` as `value`, in the words of an error box, or nothing when the grammar
/// and range of the value take it.
std::optional<std::string> ValueError(Value value, std::string_view text);

/// Makes entry field `field` of `page` take only the characters of `value` as the user types.
void BindValueField(HWND page, int field, Value value);
/// Refuses the text of field `field` of `page` when it is not a `value` (RefuseValue: an error box,
/// and the focus to the field); true when it refused it.
bool RefuseBadValue(HWND page, int field, Value value);

}  // namespace mw
