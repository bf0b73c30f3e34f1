#include "PlistBytes.h"

namespace rq::test {
namespace {

void putBigEndian(std::string& out, std::uint64_t v, unsigned width)
{
    for (unsigned k = width; k-- > 0;)
        out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

}  // namespace

std::string binaryArrays(const std::vector<std::vector<std::uint32_t>>& objects, std::uint32_t top)
{
    const unsigned refSize = 4;
    const unsigned offsetSize = 4;
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& refs : objects) {
        offsets.push_back(out.size());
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
    const std::uint64_t table = out.size();
    for (const std::uint64_t o : offsets)
        putBigEndian(out, o, offsetSize);
    out.append(6, '\0');
    out.push_back(static_cast<char>(offsetSize));
    out.push_back(static_cast<char>(refSize));
    putBigEndian(out, objects.size(), 8);
    putBigEndian(out, top, 8);
    putBigEndian(out, table, 8);
    return out;
}

std::string deepBinary(std::uint32_t depth)
{
    std::vector<std::vector<std::uint32_t>> objects(depth + 1);
    for (std::uint32_t i = 0; i < depth; ++i)
        objects[i] = {i + 1};
    return binaryArrays(objects);
}

std::string deepXml(std::uint32_t depth)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Deep</key>";
    s.reserve(s.size() + depth * 15 + 64);
    for (std::uint32_t i = 0; i < depth; ++i)
        s += "<array>";
    for (std::uint32_t i = 0; i < depth; ++i)
        s += "</array>";
    s += "<key>CFBundleName</key><string>Deep</string></dict></plist>\n";
    return s;
}

std::string xmlDict(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           body + "</dict>\n</plist>\n";
}

}  // namespace rq::test
