// The quick reading of a root dictionary's texts against the property-list library's full parse:
// where the quick reading answers, it gives the library's very values and node count; the plain
// forms that writers produce are answered quickly; odd ones are left to the library.

#include "install/PlistTexts.h"
#include "install/InfoPlist.h"
#include "install/PlistNesting.h"
#include "support/CaseNames.h"
#include "support/PlistBytes.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <plist/plist.h>

using namespace rq;
using namespace rq::test;

namespace {

// What the library makes of the list: the two texts, or none for the whole list.
struct LibraryAnswer {
    std::optional<std::string> name, version;
    std::size_t nodes = 0;
};

std::optional<LibraryAnswer> libraryAnswer(const std::string& data)
{
    ReadCost cost;
    const std::optional<PlistDict> dict = PlistDict::parse(data, &cost);
    if (!dict)
        return std::nullopt;
    return LibraryAnswer{dict->text("CFBundleName"), dict->text("CFBundleVersion"), cost.nodes};
}

enum class Quick { Answers, LeavesIt };

struct TextsCase {
    std::string title;
    std::string data;
    Quick quick;
};

std::string withName(const std::string& valueXml) { return xmlDict("<key>CFBundleName</key>" + valueXml + "\n"); }
std::string named(const std::string& text) { return withName("<string>" + text + "</string>"); }

// A root dictionary {CFBundleName: value} in the binary form, value given as a raw object.
std::string binaryNamed(const std::string& valueObject)
{
    return binaryObjects({dictObject({{1, 2}}), asciiObject("CFBundleName"), valueObject});
}
// The same with a second entry X whose value is the raw object other.
std::string binaryBeside(const std::string& other)
{
    return binaryObjects(
        {dictObject({{1, 2}, {3, 4}}), asciiObject("CFBundleName"), asciiObject("A"), asciiObject("X"), other});
}

// The XML cases are kept as data: see data/xml-texts.tsv.
std::string unescaped(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out.push_back(field[i]);
            continue;
        }
        const char c = field[++i];
        if (c == 'x' && i + 2 < field.size()) {
            out.push_back(static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(c == 't' ? '\t' : c == 'r' ? '\r' : c == 'n' ? '\n' : c);
        }
    }
    return out;
}

std::vector<TextsCase> xmlCases()
{
    std::vector<TextsCase> cases;
    std::ifstream in(std::string(RQ_TEST_DATA) + "/xml-texts.tsv", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> f;
        for (std::size_t at = 0;;) {
            const std::size_t tab = line.find('\t', at);
            f.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos)
                break;
            at = tab + 1;
        }
        if (f.size() < 4) {
            ADD_FAILURE() << "a case without its four fields: " << line;
            continue;
        }
        const std::string text = unescaped(f[3]);
        const std::string data = f[1] == "name"    ? named(text)
                                 : f[1] == "value" ? withName(text)
                                 : f[1] == "dict"  ? xmlDict(text)
                                                   : text;
        cases.push_back({f[2],
                         data + (f.size() > 4 ? unescaped(f[4]) : std::string()),
                         f[0] == "answers" ? Quick::Answers : Quick::LeavesIt});
    }
    return cases;
}

const TextsCase kCases[] = {
    // XML whose making is code.
    {"Nested exactly as deep as allowed", deepXml(kMaxPlistNesting), Quick::Answers},
    {"Nested one level too deep", deepXml(kMaxPlistNesting + 1), Quick::LeavesIt},
    {"Truncated", named("A").substr(0, 120), Quick::LeavesIt},
    // Binary, plain.
    {"A binary ASCII name", binaryNamed(asciiObject("Echo")), Quick::Answers},
    {"A binary ASCII name with bytes past ASCII", binaryNamed(asciiObject("\xff\xfe")), Quick::Answers},
    {"A binary UTF-16 name", binaryNamed(utf16Object({0x41, 0xe9, 0x2713})), Quick::Answers},
    {"A binary UTF-16 name with a surrogate pair", binaryNamed(utf16Object({0xD83D, 0xDE00})), Quick::Answers},
    {"A binary UTF-16 key",
     binaryObjects({dictObject({{1, 2}}),
                    utf16Object({'C', 'F', 'B', 'u', 'n', 'd', 'l', 'e', 'N', 'a', 'm', 'e'}),
                    asciiObject("A")}),
     Quick::Answers},
    {"A binary empty name", binaryNamed(asciiObject("")), Quick::Answers},
    {"A binary name holding an integer", binaryNamed(std::string("\x10\x07", 2)), Quick::Answers},
    {"A binary boolean beside", binaryBeside("\x09"), Quick::Answers},
    {"A binary 4-byte real beside", binaryBeside(std::string("\x22\0\0\0\0", 5)), Quick::Answers},
    {"One shared key object",
     binaryObjects({dictObject({{1, 2}, {1, 2}}), asciiObject("X"), asciiObject("A")}),
     Quick::Answers},
    // Binary the library reads in ways of its own, or refuses.
    {"The binary name given twice",
     binaryObjects({dictObject({{1, 2}, {1, 3}}), asciiObject("CFBundleName"), asciiObject("A"), asciiObject("B")}),
     Quick::LeavesIt},
    {"A NUL byte in a binary ASCII name", binaryNamed(asciiObject(std::string("A\0B", 3))), Quick::LeavesIt},
    {"A NUL in a binary UTF-16 name", binaryNamed(utf16Object({0x41, 0x0, 0x42})), Quick::LeavesIt},
    {"A lone high surrogate", binaryNamed(utf16Object({0x41, 0xD83D, 0x42})), Quick::LeavesIt},
    {"A lone low surrogate", binaryNamed(utf16Object({0x41, 0xDE00, 0x42})), Quick::LeavesIt},
    {"An empty UTF-16 text", binaryNamed(utf16Object({})), Quick::LeavesIt},
    {"An empty UTF-16 text elsewhere", binaryBeside(utf16Object({})), Quick::LeavesIt},
    {"A key that is an integer",
     binaryObjects({dictObject({{1, 2}}), std::string("\x10\x05", 2), asciiObject("A")}),
     Quick::LeavesIt},
    {"A null object", binaryBeside(std::string("\x00", 1)), Quick::LeavesIt},
    {"A fill object", binaryBeside("\x0f"), Quick::LeavesIt},
    {"A 16-byte integer", binaryBeside("\x14" + std::string(16, '\x01')), Quick::LeavesIt},
    {"An integer of a width that does not exist", binaryBeside("\x15" + std::string(32, '\x01')), Quick::LeavesIt},
    {"A UID", binaryBeside(std::string("\x80\x01", 2)), Quick::LeavesIt},
    {"A set", binaryBeside(std::string("\xC1\x02", 2)), Quick::LeavesIt},
    {"A one-byte real", binaryBeside(std::string("\x20\x00", 2)), Quick::LeavesIt},
    {"A date of the wrong width", binaryBeside(std::string("\x32\0\0\0\0", 5)), Quick::LeavesIt},
    {"An unknown type", binaryBeside("\x70"), Quick::LeavesIt},
    {"A dictionary that holds itself",
     binaryObjects({dictObject({{1, 0}}), asciiObject("CFBundleName")}),
     Quick::LeavesIt},
    {"Version 01",
     [] {
         std::string s = binaryNamed(asciiObject("A"));
         s[7] = '1';
         return s;
     }(),
     Quick::LeavesIt},
    {"A root that is an array in the binary form", binaryArrays({{}}), Quick::LeavesIt},
    {"Truncated binary", binaryNamed(asciiObject("Echo")).substr(0, 30), Quick::LeavesIt},
};

class QuickTexts : public ::testing::TestWithParam<TextsCase> {};

TEST_P(QuickTexts, GiveTheLibrarysValuesOrLeaveItToTheLibrary)
{
    const TextsCase& c = GetParam();
    const std::optional<LibraryAnswer> library = libraryAnswer(c.data);
    const std::optional<TopLevelTexts> quick = readTopLevelTexts(c.data, {"CFBundleName", "CFBundleVersion"});
    EXPECT_EQ(quick.has_value(), c.quick == Quick::Answers);
    if (!quick)
        return;
    ASSERT_TRUE(library) << "a quick answer for a list the library refuses";
    EXPECT_EQ(quick->values[0].text, library->name);
    EXPECT_EQ(quick->values[1].text, library->version);
    EXPECT_EQ(quick->nodes, library->nodes);
    EXPECT_EQ(quick->nodes, plistExpandedNodes(c.data));
}

std::vector<TextsCase> everyCase()
{
    std::vector<TextsCase> cases = xmlCases();
    cases.insert(cases.end(), std::begin(kCases), std::end(kCases));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(PlistTexts, QuickTexts, ::testing::ValuesIn(everyCase()), ByTitle());

// What the library itself writes, in both forms, is read quickly and exactly.
TEST(QuickTexts, WhatTheLibraryWritesIsReadQuickly)
{
    plist_t d = plist_new_dict();
    plist_dict_set_item(d, "CFBundleName", plist_new_string("Quorvane Ünïcødé ✓ 😀 <&> \"q\""));
    plist_dict_set_item(d, "CFBundleVersion", plist_new_string("2.4.1"));
    plist_dict_set_item(d, "CFBundleIdentifier", plist_new_string("com.quorvane.echo"));
    plist_dict_set_item(d, "Count", plist_new_uint(1234567));
    plist_dict_set_item(d, "Ratio", plist_new_real(0.25));
    plist_dict_set_item(d, "Flag", plist_new_bool(1));
    plist_dict_set_item(d, "Blob", plist_new_data("\x00\x01\x02\x03\x04", 5));
    plist_t list = plist_new_array();
    for (int i = 0; i < 3; ++i) {
        plist_t c = plist_new_dict();
        plist_dict_set_item(c, "manufacturer", plist_new_string("Qrvn"));
        plist_dict_set_item(c, "version", plist_new_uint(65536));
        plist_array_append_item(list, c);
    }
    plist_dict_set_item(d, "AudioComponents", list);
    for (const bool binary : {false, true}) {
        char* bytes = nullptr;
        uint32_t length = 0;
        if (binary)
            plist_to_bin(d, &bytes, &length);
        else
            plist_to_xml(d, &bytes, &length);
        ASSERT_TRUE(bytes);
        const std::string data(bytes, length);
        free(bytes);  // NOLINT(cppcoreguidelines-no-malloc): the library's own buffer
        const auto quick = readTopLevelTexts(data, {"CFBundleName", "AudioComponents", "Missing"});
        ASSERT_TRUE(quick) << (binary ? "binary" : "XML");
        const auto library = libraryAnswer(data);
        ASSERT_TRUE(library);
        EXPECT_EQ(quick->values[0].text, library->name);
        EXPECT_TRUE(quick->values[1].present);
        EXPECT_FALSE(quick->values[1].text) << "an array is not a text";
        EXPECT_FALSE(quick->values[2].present);
        EXPECT_EQ(quick->nodes, library->nodes);
    }
    plist_free(d);
}

// Off (as the start-up benchmark's library-alone case has it), a list the quick readers would answer
// goes to the library, which gives the same name; on again, they answer it again.
TEST(QuickTexts, SwitchedOffEveryListGoesToTheLibrary)
{
    const std::string data = named("Echo");
    struct Off {
        Off() { useQuickReaders(false); }
        ~Off() { useQuickReaders(true); }
        Off(const Off&) = delete;
        Off& operator=(const Off&) = delete;
    };
    {
        const Off off;
        EXPECT_FALSE(readTopLevelTexts(data, {"CFBundleName"}));
        const std::optional<BundleInfo> info = bundleInfoFrom(data);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->name, "Echo");
    }
    EXPECT_TRUE(readTopLevelTexts(data, {"CFBundleName"}));
}

}  // namespace
