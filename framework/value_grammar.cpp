#include "framework/value_grammar.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <limits>

#include "framework/messages.h"

namespace mw {
namespace {

enum class Form {
  kNumber,        ///< digits
  kNumbers,       ///< digits, then optionally a comma and digits
  kDriveLetters,  ///< one or more drive letters
};

/// A range without an upper end.
constexpr std::int64_t kOpen = std::numeric_limits<std::int64_t>::max();
/// The second number of a pair must be at least its first.
constexpr std::int64_t kAtLeastFirst = -1;

struct Grammar {
  Value value;
  const char* name;  ///< how the messages name the value
  Form form;
  std::int64_t least, most;              ///< the range of the (first) number
  std::int64_t secondLeast, secondMost;  ///< Form::kNumbers: the range of the second
};

// Each range is the one the system's documentation gives; where it gives none, the range stays
// open, so that a value the system may take is never refused.
constexpr Grammar kGrammars[] = {
    // Config.sys Documentation Project, BUFFERS: 1 to 100. The DOS form BUFFERS=n,m adds the
    // secondary cache, 0 to 8 (DOS help, BUFFERS).
    {Value::kBuffers, "BUFFERS", Form::kNumbers, 1, 100, 0, 8},
    // The DOS Settings page's own limits, 20 to 255: the handles of a DOS session.
    {Value::kFiles, "FILES", Form::kNumber, 20, 255, 0, 0},
    // Command reference, RMSIZE: the DOS session's memory in KB, up to 640.
    {Value::kRamSize, "RMSIZE", Form::kNumber, 1, 640, 0, 0},
    // Command reference, THREADS: up to 4095; 64 without the statement, the least it takes.
    {Value::kThreads, "THREADS", Form::kNumber, 64, 4095, 0, 0},
    // Command reference, MAXWAIT: 1 to 255 seconds.
    {Value::kMaxWait, "MAXWAIT", Form::kNumber, 1, 255, 0, 0},
    // Performance guide, "Altering the size of the time slice": TIMESLICE=min[,max] in
    // milliseconds, min at least 32, max at least min and less than 65536.
    {Value::kTimeslice, "TIMESLICE", Form::kNumbers, 32, 65535, kAtLeastFirst, 65535},
    // Command reference, DISKCACHE=n[,LW][,t][,AC:x]: the size in KB and the threshold in
    // sectors, numbers without a documented bound; the drives to check, letters.
    {Value::kFatCacheSize, "DISKCACHE size", Form::kNumber, 1, kOpen, 0, 0},
    {Value::kFatCacheThreshold, "DISKCACHE threshold", Form::kNumber, 0, kOpen, 0, 0},
    {Value::kFatCacheDrives, "DISKCACHE AC:", Form::kDriveLetters, 0, 0, 0, 0},
    // Command reference, IFS=HPFS.IFS: /CACHE: in KB without a documented bound, the record length
    // /CRECL: 2 to 64 (the HPFS Cache page's own limits), /AUTOCHECK: drive letters.
    {Value::kHpfsCacheSize, "/CACHE:", Form::kNumber, 0, kOpen, 0, 0},
    {Value::kHpfsRecordLength, "/CRECL:", Form::kNumber, 2, 64, 0, 0},
    {Value::kHpfsDrives, "/AUTOCHECK:", Form::kDriveLetters, 0, 0, 0, 0},
    // Command reference, the HPFS cache program: /MAXAGE:, /DISKIDLE: and /BUFFERIDLE: in
    // milliseconds, without a documented bound.
    {Value::kMaxAge, "/MAXAGE:", Form::kNumber, 0, kOpen, 0, 0},
    {Value::kDiskIdle, "/DISKIDLE:", Form::kNumber, 0, kOpen, 0, 0},
    {Value::kBufferIdle, "/BUFFERIDLE:", Form::kNumber, 0, kOpen, 0, 0},
};

const Grammar& GrammarOf(Value value) {
  const Grammar* row = std::find_if(std::begin(kGrammars), std::end(kGrammars),
                                    [value](const Grammar& each) { return each.value == value; });
  assert(row != std::end(kGrammars) && "every value has a row");
  return *row;
}

/// The number that `text` spells in ASCII digits; kOpen for one too large to hold, nothing for
/// anything that is not digits.
std::optional<std::int64_t> Number(std::string_view text) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::int64_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() ? number : kOpen;
}

bool InRange(std::optional<std::int64_t> number, std::int64_t least, std::int64_t most) {
  return number && *number >= least && (most == kOpen || *number <= most);
}

std::string RangeError(const char* name, std::int64_t least, std::int64_t most) {
  if (most != kOpen)
    return std::string(name) + " value must be between " + std::to_string(least) + " and " +
           std::to_string(most) + ".";
  if (least == 0) return std::string(name) + " value must be a number.";
  return std::string(name) + " value must be a number of at least " + std::to_string(least) + ".";
}

}  // namespace

std::string_view TypedCharacters(Value value) {
  switch (GrammarOf(value).form) {
    case Form::kNumber:
      return "0123456789";
    case Form::kNumbers:
      return "0123456789,";
    case Form::kDriveLetters:
      return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  }
  return {};
}

bool KnowsForm(Value value, std::string_view text) {
  const std::string_view typed = TypedCharacters(value);
  const bool pair = GrammarOf(value).form == Form::kNumbers;
  return !text.empty() && text.front() != ',' && text.back() != ',' &&
         std::count(text.begin(), text.end(), ',') <= (pair ? 1 : 0) &&
         std::all_of(text.begin(), text.end(),
                     [typed](char c) { return typed.find(c) != std::string_view::npos; });
}

std::optional<std::string> ValueError(Value value, std::string_view text) {
  const Grammar& grammar = GrammarOf(value);
  if (grammar.form == Form::kDriveLetters) {
    const bool letters = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    if (letters) return std::nullopt;
    return std::string(grammar.name) + " value must be drive letters.";
  }
  std::string_view first = text, second;
  const bool pair = grammar.form == Form::kNumbers && text.find(',') != std::string_view::npos;
  if (pair) {
    first = text.substr(0, text.find(','));
    second = text.substr(text.find(',') + 1);
  }
  const std::optional<std::int64_t> least = Number(first);
  if (!InRange(least, grammar.least, grammar.most))
    return RangeError(grammar.name, grammar.least, grammar.most);
  if (!pair) return std::nullopt;
  const std::optional<std::int64_t> most = Number(second);
  if (grammar.secondLeast != kAtLeastFirst) {
    if (InRange(most, grammar.secondLeast, grammar.secondMost)) return std::nullopt;
    return std::string(grammar.name) + " second value must be between " +
           std::to_string(grammar.secondLeast) + " and " + std::to_string(grammar.secondMost) + ".";
  }
  if (!InRange(most, grammar.least, grammar.secondMost))
    return RangeError(grammar.name, grammar.least, grammar.secondMost);
  if (*most < *least)
    return std::string(grammar.name) + " maximum must not be less than its minimum.";
  return std::nullopt;
}

void BindValueField(HWND page, int field, Value value) {
  WinSetTypedCharacters(page, field, TypedCharacters(value));
}

bool RefuseBadValue(HWND page, int field, Value value) {
  std::optional<std::string> error = ValueError(value, WinQueryDlgItemText(page, field));
  if (error) RefuseValue(page, field, *error);
  return error.has_value();
}

}  // namespace mw
