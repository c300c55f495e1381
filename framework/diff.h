// A line diff of two texts in the unified format.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mw {

/// The changes that turn the lines `from` into the lines `to`, in the unified format: the lines
/// "--- fromName" and "+++ toName", then one hunk "@@ -start,count +start,count @@" per group of
/// changes, with up to `context` unchanged lines around them. Every line ends in "\n". Empty
/// when the lines are the same.
std::string UnifiedDiff(const std::vector<std::string>& from, const std::vector<std::string>& to,
                        std::string_view fromName, std::string_view toName,
                        std::size_t context = 3);

}  // namespace mw
