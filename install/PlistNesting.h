#pragma once

#include <cstddef>
#include <string_view>

namespace rq {

// The property-list library recurses once per level of nesting and overflows the stack on very
// deep input, so data is measured here, without recursion, before the library sees it.
inline constexpr std::size_t kMaxPlistNesting = 64;

// True when an XML or binary property list nests no deeper than maxDepth containers and, for the
// binary form, its object references are well formed and free of cycles. False means: do not parse.
bool plistNestingWithin(std::string_view data, std::size_t maxDepth = kMaxPlistNesting);

}  // namespace rq
