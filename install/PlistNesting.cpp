/*
 * Measures how deep a property list nests and how many nodes it expands to, without recursion and
 * without building a tree, so that a list too deep or too large can be turned away before parsing.
 * plistExpandedNodes picks the counter by the first eight bytes. The XML counter goes through the
 * tags in order and keeps a running depth; the binary one checks the trailer, then walks the
 * objects from the top one, finishing children before their parents. Both stop at the first limit
 * passed and report it through overLimit, which tells too big from malformed.
 */
#include "PlistNesting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rq {
namespace {

// XML: every element counts, so the containers may nest maxDepth deep below <plist> with a leaf inside.
std::optional<std::size_t> xmlNodes(std::string_view s, std::size_t maxDepth, std::size_t maxNodes, bool& overLimit)
{
    // The plist element takes one level and the leaf another: 64 containers give a limit of 66.
    const std::size_t limit = maxDepth + 2;
    std::size_t depth = 0;
    std::size_t elements = 0;
    std::size_t i = 0;
    const auto skipPast = [&](std::string_view end) {
        const std::size_t at = s.find(end, i);
        // Without an end marker the rest of the data is skipped, which ends the loop.
        i = at == std::string_view::npos ? s.size() : at + end.size();
    };
    while ((i = s.find('<', i)) != std::string_view::npos) {
        ++i;
        // Comments and CDATA come before the general '!' case, as a '>' inside them does not end
        // them.
        if (s.substr(i, 3) == "!--") {
            skipPast("-->");
        } else if (s.substr(i, 8) == "![CDATA[") {
            skipPast("]]>");
        } else if (i < s.size() && (s[i] == '?' || s[i] == '!')) {
            skipPast(">");
        } else if (i < s.size() && s[i] == '/') {
            // A stray closing tag must not wrap the unsigned depth.
            if (depth > 0)
                --depth;
            skipPast(">");
        } else {
            // Find the tag's end outside quoted attribute values; most tags quote nothing.
            const std::size_t gt = std::min(s.find('>', i), s.size());
            // Only a quote before the first '>' can hide that '>' inside an attribute value, so
            // only then is the tag read character by character.
            const bool quotes = std::memchr(s.data() + i, '"', gt - i) || std::memchr(s.data() + i, '\'', gt - i);
            char quote = 0;
            std::size_t j = quotes ? i : gt;
            for (; quotes && j < s.size(); ++j) {
                if (quote) {
                    if (s[j] == quote)
                        quote = 0;
                } else if (s[j] == '"' || s[j] == '\'') {
                    quote = s[j];
                } else if (s[j] == '>') {
                    break;
                }
            }
            const bool selfClosing = j < s.size() && j > i && s[j - 1] == '/';
            // A self-closing element adds to the count but opens no level.
            if ((!selfClosing && ++depth > limit) || ++elements > maxNodes) {
                overLimit = true;
                return std::nullopt;
            }
            i = j;
        }
    }
    return elements;
}

struct BinaryTrailer {
    unsigned offsetSize = 0;
    unsigned refSize = 0;
    std::uint64_t objectCount = 0;
    std::uint64_t topObject = 0;
    std::uint64_t offsetTable = 0;
};

// The references an object holds (array, set, dict), or none for a leaf. False when malformed.
bool objectRefs(std::string_view s, const BinaryTrailer& t, std::uint64_t offset, std::vector<std::uint64_t>& refs)
{
    refs.clear();
    if (offset < 8 || offset >= s.size())
        return false;
    const auto marker = static_cast<unsigned char>(s[offset]);
    const unsigned type = marker >> 4;
    // Other types hold no references: true with refs empty means a leaf.
    if (type != 0xA && type != 0xC && type != 0xD)
        return true;
    std::uint64_t count = marker & 0x0F;
    std::uint64_t at = offset + 1;
    // A low half of 15 says that an integer object with the real count follows: bytes AF 10 14 are
    // an array of 20, its references starting at offset + 3.
    if (count == 0x0F) {
        if (at >= s.size())
            return false;
        const auto intMarker = static_cast<unsigned char>(s[at]);
        if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3)
            return false;
        const unsigned width = 1U << (intMarker & 0x0F);
        if (at + 1 + width > s.size())
            return false;
        count = readBigEndian(s, at + 1, width);
        at += 1 + width;
    }
    // Key references come first, then as many value references: 3 entries give 6.
    if (type == 0xD)
        count *= 2;
    // The references must fit in the bytes left, which also bounds the reserve below.
    if (count > (s.size() - at) / t.refSize)
        return false;
    refs.reserve(count);
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::uint64_t ref = readBigEndian(s, at + k * t.refSize, t.refSize);
        // References are used as indexes into state, depth and nodes, so they must be below
        // objectCount.
        if (ref >= t.objectCount)
            return false;
        refs.push_back(ref);
    }
    return true;
}

// Each reference is parsed into a node of its own, so shared objects multiply; bound the whole tree.
std::optional<std::size_t> binaryNodes(std::string_view s, std::size_t maxDepth, std::size_t maxNodes, bool& overLimit)
{
    if (s.size() < 8 + 32)
        return std::nullopt;
    const std::size_t tr = s.size() - 32;
    BinaryTrailer t;
    t.offsetSize = static_cast<unsigned char>(s[tr + 6]);
    t.refSize = static_cast<unsigned char>(s[tr + 7]);
    t.objectCount = readBigEndian(s, tr + 8, 8);
    t.topObject = readBigEndian(s, tr + 16, 8);
    t.offsetTable = readBigEndian(s, tr + 24, 8);
    if (t.offsetSize < 1 || t.offsetSize > 8 || t.refSize < 1 || t.refSize > 8)
        return std::nullopt;
    if (t.objectCount == 0 || t.topObject >= t.objectCount || t.offsetTable >= tr)
        return std::nullopt;
    // The table needs an offset for each object, so the data's own size bounds the vectors
    // allocated below.
    if (t.objectCount > (tr - t.offsetTable) / t.offsetSize)
        return std::nullopt;

    const auto offsetOf = [&](std::uint64_t obj) {
        return readBigEndian(s, t.offsetTable + obj * t.offsetSize, t.offsetSize);
    };

    // Depth-first walk with an explicit stack; each object is measured once (depth, expanded size).
    enum : unsigned char { Unseen, Open, Done };
    std::vector<unsigned char> state(t.objectCount, Unseen);
    std::vector<std::uint32_t> depth(t.objectCount, 0);
    std::vector<std::uint64_t> nodes(t.objectCount, 0);
    struct Frame {
        std::uint64_t obj;
        std::vector<std::uint64_t> refs;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    std::vector<std::uint64_t> refs;

    const auto open = [&](std::uint64_t obj) {
        if (!objectRefs(s, t, offsetOf(obj), refs))
            return false;
        state[obj] = Open;
        stack.push_back({obj, refs, 0});
        // The stack may hold maxDepth containers and a leaf. False from here means malformed or
        // too deep, and overLimit says which.
        overLimit = stack.size() > maxDepth + 1;
        return !overLimit;
    };
    if (!open(t.topObject))
        return std::nullopt;
    while (!stack.empty()) {
        // f is not used after open(), whose push_back may move the frames.
        Frame& f = stack.back();
        if (f.next < f.refs.size()) {
            const std::uint64_t child = f.refs[f.next++];
            if (state[child] == Open)
                return std::nullopt;  // a cycle
            // A Done child is not walked again; its depth and node count are reused.
            if (state[child] == Unseen && !open(child))
                return std::nullopt;
            continue;
        }
        std::uint32_t d = 0;
        std::uint64_t n = 1;
        for (const std::uint64_t c : f.refs) {
            d = std::max(d, depth[c] + 1);
            n += nodes[c];
            // Checked at each addition, because sharing multiplies: 30 arrays that each list the
            // next one twice, down to a single leaf, are 31 objects but 2^31 - 1 nodes.
            if (n > maxNodes) {
                overLimit = true;
                return std::nullopt;
            }
        }
        // The stack saw a shared object only at the depth where it was first met; this catches one
        // reused further down.
        if (d > maxDepth) {
            overLimit = true;
            return std::nullopt;
        }
        depth[f.obj] = d;
        nodes[f.obj] = n;
        state[f.obj] = Done;
        stack.pop_back();
    }
    return static_cast<std::size_t>(nodes[t.topObject]);
}

}  // namespace

// Bytes 01 2C give 300. The cast to unsigned char keeps bytes from 0x80 up from being
// sign-extended.
std::uint64_t readBigEndian(std::string_view s, std::size_t at, unsigned width)
{
    std::uint64_t v = 0;
    for (unsigned k = 0; k < width; ++k)
        v = (v << 8) | static_cast<unsigned char>(s[at + k]);
    return v;
}

std::optional<std::size_t> plistExpandedNodes(std::string_view data, std::size_t maxDepth, std::size_t maxNodes,
                                              bool* overLimit)
{
    bool over = false;
    const std::optional<std::size_t> nodes = data.substr(0, 8) == "bplist00"
                                                 ? binaryNodes(data, maxDepth, maxNodes, over)
                                                 : xmlNodes(data, maxDepth, maxNodes, over);
    // Written on success and on malformed data too, then as false.
    if (overLimit)
        *overLimit = over;
    return nodes;
}

bool plistNestingWithin(std::string_view data, std::size_t maxDepth)
{
    // The default node limit applies as well, so false can also mean too many nodes.
    return plistExpandedNodes(data, maxDepth).has_value();
}

}  // namespace rq
