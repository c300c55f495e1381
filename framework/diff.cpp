#include "framework/diff.h"

#include <algorithm>
#include <cstdint>

namespace mw {
namespace {

/// The largest table of common-subsequence lengths worked out; two files whose differing middle
/// parts are larger than this are shown as all of one removed and all of the other added.
constexpr std::size_t kMaxTableCells = 4'000'000;

/// One line of the edit script: kept (' '), removed ('-') or added ('+'), and how many lines of
/// each text come before it.
struct Edit {
  char kind;
  std::size_t from;
  std::size_t to;
};

/// The edit script of the middle parts from[begin, fromEnd) and to[begin, toEnd), which have no
/// common first or last line: a longest common subsequence is kept, removals before additions.
void DiffMiddle(const std::vector<std::string>& from, const std::vector<std::string>& to,
                std::size_t begin, std::size_t fromEnd, std::size_t toEnd,
                std::vector<Edit>& edits) {
  const std::size_t n = fromEnd - begin, m = toEnd - begin;
  std::vector<std::uint32_t> common;
  if ((n + 1) * (m + 1) <= kMaxTableCells) {
    // common[i * (m + 1) + j]: the length of the longest common subsequence of the lines from i
    // and from j on.
    common.assign((n + 1) * (m + 1), 0);
    for (std::size_t i = n; i-- > 0;)
      for (std::size_t j = m; j-- > 0;)
        common[i * (m + 1) + j] =
            from[begin + i] == to[begin + j]
                ? common[(i + 1) * (m + 1) + j + 1] + 1
                : std::max(common[(i + 1) * (m + 1) + j], common[i * (m + 1) + j + 1]);
  }
  auto length = [&](std::size_t i, std::size_t j) {
    return common.empty() ? 0 : common[i * (m + 1) + j];
  };
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && from[begin + i] == to[begin + j]) {
      edits.push_back({' ', begin + i++, begin + j++});
    } else if (j == m || (i < n && length(i + 1, j) >= length(i, j + 1))) {
      edits.push_back({'-', begin + i++, begin + j});
    } else {
      edits.push_back({'+', begin + i, begin + j++});
    }
  }
}

std::vector<Edit> EditScript(const std::vector<std::string>& from,
                             const std::vector<std::string>& to) {
  std::size_t prefix = 0;
  while (prefix < from.size() && prefix < to.size() && from[prefix] == to[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < from.size() - prefix && suffix < to.size() - prefix &&
         from[from.size() - 1 - suffix] == to[to.size() - 1 - suffix])
    ++suffix;
  std::vector<Edit> edits;
  for (std::size_t k = 0; k < prefix; ++k) edits.push_back({' ', k, k});
  DiffMiddle(from, to, prefix, from.size() - suffix, to.size() - suffix, edits);
  for (std::size_t k = suffix; k > 0; --k) edits.push_back({' ', from.size() - k, to.size() - k});
  return edits;
}

/// A hunk header's range: the first line (from 1) and the count, the count left out when it is
/// 1; an empty range names the line before it.
std::string Range(std::size_t before, std::size_t count) {
  if (count == 1) return std::to_string(before + 1);
  return std::to_string(count == 0 ? before : before + 1) + "," + std::to_string(count);
}

}  // namespace

std::string UnifiedDiff(const std::vector<std::string>& from, const std::vector<std::string>& to,
                        std::string_view fromName, std::string_view toName, std::size_t context) {
  std::vector<Edit> edits = EditScript(from, to);
  auto changed = [&](std::size_t k) { return edits[k].kind != ' '; };
  std::string diff;
  std::size_t k = 0;
  while (k < edits.size()) {
    if (!changed(k)) {
      ++k;
      continue;
    }
    // The hunk takes in every later change that is at most 2 * context unchanged lines away.
    std::size_t first = k >= context ? k - context : 0;
    std::size_t last = k;
    for (std::size_t next = k + 1; next < edits.size() && next - last <= 2 * context + 1; ++next)
      if (changed(next)) last = next;
    std::size_t end = std::min(edits.size(), last + 1 + context);
    std::size_t fromCount = 0, toCount = 0;
    for (std::size_t e = first; e < end; ++e) {
      fromCount += edits[e].kind != '+';
      toCount += edits[e].kind != '-';
    }
    if (diff.empty()) diff = "--- " + std::string(fromName) + "\n+++ " + std::string(toName) + "\n";
    diff += "@@ -" + Range(edits[first].from, fromCount) + " +" + Range(edits[first].to, toCount) +
            " @@\n";
    for (std::size_t e = first; e < end; ++e)
      diff += edits[e].kind + (edits[e].kind == '+' ? to[edits[e].to] : from[edits[e].from]) + "\n";
    k = end;
  }
  return diff;
}

}  // namespace mw
