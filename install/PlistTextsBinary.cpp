// The binary form: every object the root reaches is checked as the library would check it, but
// only the root dictionary's keys and the wanted values are decoded. Types that writers of bundle
// lists do not use (null, fill, 16-byte integers, UIDs, sets) and texts the library decodes in
// ways of its own (NUL bytes, surrogates out of pairs, empty UTF-16) are left to the library.

#include "PlistNesting.h"
#include "PlistTexts.h"

#include <cstdint>

namespace rq::detail {
namespace {

// Narrower than plistExpandedNodes, which takes any width from 1 to 8: a list with 3-byte
// references passes the count and is turned away by trailer().
bool usualWidth(unsigned w) { return w == 1 || w == 2 || w == 4 || w == 8; }

// Apart from Leaf, the values are the upper half of an object's marker byte, so object() can cast
// one to the other. Leaf covers booleans, integers, reals and dates.
enum Kind : unsigned char { Leaf = 0, Data = 0x4, Ascii = 0x5, Utf16 = 0x6, Array = 0xA, Dict = 0xD };

// count is in bytes for Data and Ascii, in 16-bit units for Utf16, in elements for Array and in
// key-value pairs for Dict. A Leaf leaves count and content at 0.
struct Object {
    unsigned char kind = Leaf;
    std::uint64_t count = 0;
    std::size_t content = 0;  // where its bytes or references begin
};

// Borrows the data and the key list, so it must not outlive the call that supplies them.
class BinaryReader {
public:
    BinaryReader(std::string_view s, std::initializer_list<std::string_view> keys) : s_(s), keys_(keys) {}

    // The order matters: plistExpandedNodes makes sure there are 32 bytes for the trailer,
    // trailer() fills the fields that object() and ref() compute with, and the check of all
    // reachable objects proves the references that the loop then follows without testing them.
    std::optional<TopLevelTexts> read()
    {
        const std::optional<std::size_t> nodes = plistExpandedNodes(s_);  // also: no cycle, within limits
        if (!nodes || !trailer())
            return std::nullopt;
        if (!everyReachableObjectIsPlain())
            return std::nullopt;
        Object root;
        if (!object(top_, root) || root.kind != Dict)
            return std::nullopt;
        TopLevelTexts out;
        out.values.resize(keys_.size());
        out.nodes = *nodes;
        for (std::uint64_t k = 0; k < root.count; ++k) {
            // Keys nobody asked for are decoded too, so one that text() cannot give sends the
            // whole list to the library.
            const std::optional<std::string> key = text(ref(root, k));
            if (!key)
                return std::nullopt;
            const int wanted = indexOfKey(keys_, *key);
            if (wanted < 0)
                continue;
            TopLevelValue& slot = out.values[static_cast<std::size_t>(wanted)];
            if (slot.present)
                return std::nullopt;  // given twice: which one counts is the library's affair
            slot.present = true;
            // Value references follow all the key references: with 3 entries, key 1 has its value
            // at reference 4.
            const std::uint64_t value = ref(root, root.count + k);
            Object v;
            if (!object(value, v))
                return std::nullopt;
            // A value of another type leaves the slot present without a text.
            if (v.kind == Ascii || v.kind == Utf16) {
                slot.text = text(value);
                if (!slot.text)
                    return std::nullopt;
            }
        }
        return out;
    }

private:
    bool trailer()
    {
        const std::size_t at = s_.size() - 32;
        offsetSize_ = static_cast<unsigned char>(s_[at + 6]);
        refSize_ = static_cast<unsigned char>(s_[at + 7]);
        objects_ = readBigEndian(s_, at + 8, 8);
        top_ = readBigEndian(s_, at + 16, 8);
        table_ = readBigEndian(s_, at + 24, 8);
        // The table must begin after the 8 header bytes and have room for an offset per object.
        // Testing table_ < at first keeps the subtraction from wrapping.
        return usualWidth(offsetSize_) && usualWidth(refSize_) && objects_ > 0 && top_ < objects_ && table_ >= 8 &&
               table_ < at && objects_ <= (at - table_) / offsetSize_;
    }

    // k is not checked here; it has to stay within the extent that object() confirmed for o.
    std::uint64_t ref(const Object& o, std::uint64_t k) const
    {
        return readBigEndian(s_, o.content + k * refSize_, refSize_);
    }

    // The object's kind and extent, when its bytes lie before the offset table as the library
    // requires and it is of a plain type.
    bool object(std::uint64_t index, Object& o) const
    {
        const std::uint64_t offset = readBigEndian(s_, table_ + index * offsetSize_, offsetSize_);
        if (offset < 8 || offset >= table_)
            return false;
        const auto marker = static_cast<unsigned char>(s_[offset]);
        const unsigned type = marker >> 4;
        const unsigned low = marker & 0x0F;
        std::uint64_t at = offset + 1;
        // at never passes table_, so the subtraction cannot wrap. Each step forward is tested with
        // this first.
        const auto fits = [&](std::uint64_t bytes) { return bytes <= table_ - at; };
        switch (type) {
        case 0x0:
            o.kind = Leaf;
            return low == 0x8 || low == 0x9;
        case 0x1:
            o.kind = Leaf;
            // The low half is the width as a power of two: marker 0x11 is followed by 2 bytes.
            return low <= 3 && fits(std::uint64_t{1} << low);
        case 0x2:
            o.kind = Leaf;
            return (low == 2 || low == 3) && fits(std::uint64_t{1} << low);
        case 0x3:
            o.kind = Leaf;
            return low == 3 && fits(8);
        case Data:
        case Ascii:
        case Utf16:
        case Array:
        case Dict:
            break;
        default:
            return false;
        }
        o.kind = static_cast<unsigned char>(type);
        o.count = low;
        // Bytes 5F 10 14 are an ASCII text of 20 characters that begins three bytes after the
        // marker.
        if (low == 0x0F) {
            if (!fits(1))
                return false;
            const auto sizeMarker = static_cast<unsigned char>(s_[at]);
            if ((sizeMarker >> 4) != 0x1 || (sizeMarker & 0x0F) > 3)
                return false;
            const unsigned width = 1U << (sizeMarker & 0x0F);
            ++at;
            if (!fits(width))
                return false;
            o.count = readBigEndian(s_, at, width);
            at += width;
        }
        o.content = at;
        // Bytes per counted item. A dictionary pair takes two references, so 3 pairs with 2-byte
        // references need 12 bytes. Dividing the room by the unit avoids a product that a huge
        // count could overflow.
        const std::uint64_t unit = type == Utf16 ? 2 : type == Array ? refSize_ : type == Dict ? 2ULL * refSize_ : 1;
        if (type == Utf16 && o.count == 0)
            return false;  // the library refuses an empty UTF-16 text
        return o.count <= (table_ - at) / unit;
    }

    // Each object the root reaches, once, is plain, and every dictionary's keys are texts.
    bool everyReachableObjectIsPlain() const
    {
        std::vector<bool> seen(objects_, false);
        std::vector<std::uint64_t> work{top_};
        while (!work.empty()) {
            const std::uint64_t index = work.back();
            work.pop_back();
            if (seen[index])
                continue;
            seen[index] = true;
            Object o;
            if (!object(index, o))
                return false;
            if (o.kind != Array && o.kind != Dict)
                continue;
            const std::uint64_t refs = o.kind == Dict ? o.count * 2 : o.count;
            for (std::uint64_t k = 0; k < refs; ++k) {
                const std::uint64_t child = ref(o, k);
                // Must come before object(child), which reads the offset table at this index.
                if (child >= objects_)
                    return false;
                // The first count references of a dictionary are its keys. They are also pushed,
                // like the values, though a text has nothing further to follow.
                if (o.kind == Dict && k < o.count) {
                    Object key;
                    if (!object(child, key) || (key.kind != Ascii && key.kind != Utf16))
                        return false;
                }
                work.push_back(child);
            }
        }
        return true;
    }

    // A text object's bytes as the library gives them, or none where it would give others.
    std::optional<std::string> text(std::uint64_t index) const
    {
        Object o;
        if (!object(index, o))
            return std::nullopt;
        if (o.kind == Ascii) {
            std::string t = std::string(s_.substr(o.content, o.count));
            if (t.find('\0') != std::string::npos)
                return std::nullopt;
            return t;
        }
        if (o.kind != Utf16)
            return std::nullopt;
        std::string t;
        // Enough for any text: a single unit becomes at most 3 bytes, and a surrogate pair, two
        // units, becomes 4.
        t.reserve(o.count * 3);
        for (std::uint64_t k = 0; k < o.count; ++k) {
            std::uint32_t c = static_cast<std::uint32_t>(readBigEndian(s_, o.content + 2 * k, 2));
            // A low surrogate met here has no high one before it, since a proper pair is consumed
            // whole below.
            if (c == 0 || (c >= 0xDC00 && c <= 0xDFFF))
                return std::nullopt;
            if (c >= 0xD800 && c <= 0xDBFF) {
                if (k + 1 >= o.count)
                    return std::nullopt;
                const auto low = static_cast<std::uint32_t>(readBigEndian(s_, o.content + 2 * (k + 1), 2));
                if (low < 0xDC00 || low > 0xDFFF)
                    return std::nullopt;
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++k;
            }
            // UTF-8 by size of the code point: U+00E9 becomes C3 A9, and U+1F600 becomes F0 9F 98
            // 80.
            if (c < 0x80) {
                t += static_cast<char>(c);
            } else if (c < 0x800) {
                t += static_cast<char>(0xC0 | (c >> 6));
                t += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                t += static_cast<char>(0xE0 | (c >> 12));
                t += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                t += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                t += static_cast<char>(0xF0 | (c >> 18));
                t += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
                t += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                t += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return t;
    }

    std::string_view s_;
    std::initializer_list<std::string_view> keys_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    std::uint64_t objects_ = 0;
    std::uint64_t top_ = 0;
    // Where the offset table begins, and so the end of the room for objects.
    std::uint64_t table_ = 0;
};

}  // namespace

// Expects data that begins with "bplist00": plistExpandedNodes goes by those bytes and would
// measure anything else as XML.
std::optional<TopLevelTexts> binaryTopLevelTexts(std::string_view data, std::initializer_list<std::string_view> keys)
{
    if (data.size() < 8 + 32)
        return std::nullopt;
    return BinaryReader(data, keys).read();
}

}  // namespace rq::detail
