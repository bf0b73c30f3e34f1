/*
 * Builds property lists byte by byte, as binary or as XML text. The binary builders write the
 * header, then the objects while noting where each starts, and withTrailer closes the list with
 * the offset table and trailer. Reference numbers and the top index go out as given, without a
 * check, so a test can also make lists that contradict themselves.
 */
#include "PlistBytes.h"

namespace rq::test {
namespace {

void putBigEndian(std::string& out, std::uint64_t v, unsigned width)
{
    // Most significant byte first: 0x0102 with width 2 gives 01 02. Bytes above width are dropped.
    for (unsigned k = width; k-- > 0;)
        out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

// The offset table and trailer after the objects written so far.
std::string withTrailer(std::string out, const std::vector<std::uint64_t>& offsets, unsigned offsetSize,
                        unsigned refSize, std::uint32_t top)
{
    // Taken before the table is appended, since the trailer has to say where the table starts.
    const std::uint64_t table = out.size();
    for (const std::uint64_t o : offsets)
        putBigEndian(out, o, offsetSize);
    // The trailer is 32 bytes: six zeros, two one-byte sizes and three 8-byte numbers.
    out.append(6, '\0');
    out.push_back(static_cast<char>(offsetSize));
    out.push_back(static_cast<char>(refSize));
    putBigEndian(out, offsets.size(), 8);
    putBigEndian(out, top, 8);
    putBigEndian(out, table, 8);
    return out;
}

}  // namespace

std::string binaryObjects(const std::vector<std::string>& objects, std::uint32_t top)
{
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const std::string& o : objects) {
        // Offsets count from the start of the header, so the first object is at 8.
        offsets.push_back(out.size());
        out += o;
    }
    return withTrailer(std::move(out), offsets, 2, 1, top);
}

// The marker's low four bits hold the length, so the text must stay under 15 characters; "Deep"
// gives 0x54.
std::string asciiObject(const std::string& text) { return static_cast<char>(0x50 | text.size()) + text; }

std::string utf16Object(const std::vector<std::uint16_t>& units)
{
    // The count is in 16-bit units, not bytes: two units give 0x62 and four bytes.
    std::string o(1, static_cast<char>(0x60 | units.size()));
    for (const std::uint16_t u : units)
        putBigEndian(o, u, 2);
    return o;
}

std::string dictObject(const std::vector<std::pair<std::uint8_t, std::uint8_t>>& entries)
{
    std::string o(1, static_cast<char>(0xD0 | entries.size()));
    // All key references come before all value references: (1,2), (3,4) gives D2 01 03 02 04.
    for (const auto& e : entries)
        o.push_back(static_cast<char>(e.first));
    for (const auto& e : entries)
        o.push_back(static_cast<char>(e.second));
    return o;
}

std::string binaryArrays(const std::vector<std::vector<std::uint32_t>>& objects, std::uint32_t top)
{
    const unsigned refSize = 4;
    const unsigned offsetSize = 4;
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& refs : objects) {
        offsets.push_back(out.size());
        // A low half of 15 means that the count follows separately, so 14 is the largest count the
        // marker itself can hold.
        if (refs.size() < 15) {
            out.push_back(static_cast<char>(0xA0 | refs.size()));
        } else {
            out.push_back(static_cast<char>(0xAF));
            out.push_back(static_cast<char>(0x12));  // a 4-byte integer count follows
            putBigEndian(out, refs.size(), 4);
        }
        for (const std::uint32_t r : refs)
            putBigEndian(out, r, refSize);
    }
    return withTrailer(std::move(out), offsets, offsetSize, refSize, top);
}

std::string deepBinary(std::uint32_t depth)
{
    // One array more than depth: the last stays empty and ends the chain. Depth 2 gives [1], [2],
    // [].
    std::vector<std::vector<std::uint32_t>> objects(depth + 1);
    for (std::uint32_t i = 0; i < depth; ++i)
        objects[i] = {i + 1};
    return binaryArrays(objects);
}

std::string deepXml(std::uint32_t depth)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Deep</key>";
    // Each level adds 15 characters, 7 to open and 8 to close.
    s.reserve(s.size() + depth * 15 + 64);
    for (std::uint32_t i = 0; i < depth; ++i)
        s += "<array>";
    for (std::uint32_t i = 0; i < depth; ++i)
        s += "</array>";
    // The name comes after the nested value, so a reader has to get past the nesting to find it.
    s += "<key>CFBundleName</key><string>Deep</string></dict></plist>\n";
    return s;
}

std::string xmlDict(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           body + "</dict>\n</plist>\n";
}

}  // namespace rq::test
