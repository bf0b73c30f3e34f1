#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rq {

// The property-list library recurses once per level of nesting and overflows the stack on very
// deep input, so data is measured here, without recursion, before the library sees it.
inline constexpr std::size_t kMaxPlistNesting = 64;

// The nodes an Info.plist needs, with room for a bundle that lists hundreds of components. The
// library makes a node of its own for every reference, so a small binary list can fan out far.
inline constexpr std::size_t kMaxPlistNodes = std::size_t{1} << 14;

// The nodes an XML or binary property list expands to when parsed, or none when it nests deeper
// than maxDepth containers, expands past maxNodes or, for the binary form, its object references
// are malformed or form a cycle. None means: do not parse. overLimit, when given, is set when the
// answer is none because of the depth or the node limit.
std::optional<std::size_t> plistExpandedNodes(std::string_view data, std::size_t maxDepth = kMaxPlistNesting,
                                              std::size_t maxNodes = kMaxPlistNodes, bool* overLimit = nullptr);

// The unsigned big-endian number of width bytes at s[at] (the caller has checked the bounds).
std::uint64_t readBigEndian(std::string_view s, std::size_t at, unsigned width);

// True when plistExpandedNodes gives a count.
bool plistNestingWithin(std::string_view data, std::size_t maxDepth = kMaxPlistNesting);

}  // namespace rq
