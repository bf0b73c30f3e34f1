// The quick reading of a root dictionary's texts against the property-list library's full parse:
// where the quick reading answers, it gives the library's very values and node count; the plain
// forms that writers produce are answered quickly; odd ones are left to the library.

#include "install/InfoPlist.h"
#include "install/PlistNesting.h"
#include "install/PlistTexts.h"
#include "support/CaseNames.h"
#include "support/PlistBytes.h"

#include <cstdlib>
#include <gtest/gtest.h>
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
    const char* title;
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
    return binaryObjects({dictObject({{1, 2}, {3, 4}}), asciiObject("CFBundleName"), asciiObject("A"), asciiObject("X"), other});
}

const TextsCase kCases[] = {
    // XML that writers produce.
    {"A plain name", named("Echo"), Quick::Answers},
    {"Spaces, tabs and line ends inside a text are kept", named(" A\r\n\tB "), Quick::Answers},
    {"A greater-than sign in a text", named("A>B"), Quick::Answers},
    {"Bytes that are not UTF-8", named("Caf\xe9 \xff\xfe"), Quick::Answers},
    {"An empty text", named(""), Quick::Answers},
    {"An empty text as one tag", withName("<string/>"), Quick::Answers},
    {"The name holding an integer", withName("<integer>7</integer>"), Quick::Answers},
    {"The name holding a dictionary", withName("<dict><key>a</key><true/></dict>"), Quick::Answers},
    {"Every other type beside",
     xmlDict("<key>I</key><integer>-12</integer><key>R</key><real>1.5e3</real><key>D</key><date>2020-01-02T03:04:05Z</date>"
             "<key>B</key><data>\n\tAAEC\n\tAw==\n</data><key>T</key><true/><key>F</key><false/><key>E</key><array/>"
             "<key>CFBundleName</key><string>A</string><key>CFBundleVersion</key><string>1.0</string>"),
     Quick::Answers},
    {"A nested key of the same name does not count",
     xmlDict("<key>Sub</key><dict><key>CFBundleName</key><string>Inner</string></dict><key>CFBundleName</key><string>Outer</string>"),
     Quick::Answers},
    {"No declaration and no doctype",
     "<plist version=\"1.0\"><dict><key>CFBundleName</key><string>A</string></dict></plist>", Quick::Answers},
    {"Nested exactly as deep as allowed", deepXml(kMaxPlistNesting), Quick::Answers},
    {"Declared ISO-8859-1: the bytes come through",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<plist version=\"1.0\"><dict><key>CFBundleName</key><string>Caf\xe9</string></dict></plist>",
     Quick::Answers},
    // XML the library reads in ways of its own.
    {"The name given twice", xmlDict("<key>CFBundleName</key><string>A</string><key>CFBundleName</key><string>B</string>"),
     Quick::LeavesIt},
    {"The five named entities", named("&lt;A&amp;B&gt; &quot;q&quot; &apos;s&apos;&amp;"), Quick::Answers},
    {"A named entity in a key", xmlDict("<key>CFBundle&amp;Name</key><string>B</string><key>CFBundleName</key><string>A</string>"),
     Quick::Answers},
    {"A character reference", named("A&#x41;"), Quick::LeavesIt},
    {"An entity that only begins like a named one", named("A&ampx;B"), Quick::LeavesIt},
    {"An ampersand alone", named("A & B"), Quick::LeavesIt},
    {"An unknown entity", named("A&foo;B"), Quick::LeavesIt},
    {"CDATA", named("A<![CDATA[<b>]]>C"), Quick::LeavesIt},
    {"A comment inside a text", named("A<!-- x -->C"), Quick::LeavesIt},
    {"A comment between entries", xmlDict("<!-- c --><key>CFBundleName</key><string>A</string>"), Quick::LeavesIt},
    {"Text after the end", named("A") + "garbage", Quick::LeavesIt},
    {"A second root after the end", named("A") + "<plist><dict/></plist>", Quick::LeavesIt},
    {"Two keys in a row", xmlDict("<key>CFBundleName</key><key>B</key>"), Quick::LeavesIt},
    {"A key without a value", xmlDict("<key>CFBundleName</key>"), Quick::LeavesIt},
    {"A value without a key", xmlDict("<string>Z</string><key>CFBundleName</key><string>A</string>"), Quick::LeavesIt},
    {"An unknown tag", xmlDict("<key>CFBundleName</key><string>A</string><key>X</key><foo/>"), Quick::LeavesIt},
    {"An upper-case tag", withName("<STRING>A</STRING>"), Quick::LeavesIt},
    {"A NUL byte in a text", named(std::string("A\0B", 3)), Quick::LeavesIt},
    {"A byte order mark", "\xef\xbb\xbf" + named("A"), Quick::LeavesIt},
    {"An unclosed dictionary", "<plist><dict><key>CFBundleName</key><string>A</string></plist>", Quick::LeavesIt},
    {"A mismatched closing tag", "<plist><dict><key>CFBundleName</key><string>A</string></array></plist>", Quick::LeavesIt},
    {"No closing plist tag", "<plist><dict><key>CFBundleName</key><string>A</string></dict>", Quick::LeavesIt},
    {"No plist tag at all", "<dict><key>CFBundleName</key><string>A</string></dict>", Quick::LeavesIt},
    {"An attribute on a text", withName("<string a=\"b\">A</string>"), Quick::LeavesIt},
    {"A space in a closing tag", withName("<string>A</string >"), Quick::LeavesIt},
    {"An empty key tag", xmlDict("<key/><string>A</string>"), Quick::LeavesIt},
    {"An integer that is not a number", xmlDict("<key>X</key><integer>abc</integer><key>CFBundleName</key><string>A</string>"),
     Quick::LeavesIt},
    {"A root that is an array", "<plist version=\"1.0\"><array><string>X</string></array></plist>", Quick::LeavesIt},
    {"An internal doctype subset",
     "<!DOCTYPE plist [ <!ENTITY x \"y\"> ]><plist><dict><key>CFBundleName</key><string>A</string></dict></plist>",
     Quick::LeavesIt},
    {"A quoted greater-than sign in the doctype",
     "<!DOCTYPE plist \"a>b\"><plist><dict><key>CFBundleName</key><string>A</string></dict></plist>", Quick::LeavesIt},
    {"Nested one level too deep", deepXml(kMaxPlistNesting + 1), Quick::LeavesIt},
    {"Truncated", named("A").substr(0, 120), Quick::LeavesIt},
    // Binary, plain.
    {"A binary ASCII name", binaryNamed(asciiObject("Echo")), Quick::Answers},
    {"A binary ASCII name with bytes past ASCII", binaryNamed(asciiObject("\xff\xfe")), Quick::Answers},
    {"A binary UTF-16 name", binaryNamed(utf16Object({0x41, 0xe9, 0x2713})), Quick::Answers},
    {"A binary UTF-16 name with a surrogate pair", binaryNamed(utf16Object({0xD83D, 0xDE00})), Quick::Answers},
    {"A binary UTF-16 key", binaryObjects({dictObject({{1, 2}}), utf16Object({'C', 'F', 'B', 'u', 'n', 'd', 'l', 'e', 'N', 'a', 'm', 'e'}), asciiObject("A")}),
     Quick::Answers},
    {"A binary empty name", binaryNamed(asciiObject("")), Quick::Answers},
    {"A binary name holding an integer", binaryNamed(std::string("\x10\x07", 2)), Quick::Answers},
    {"A binary boolean beside", binaryBeside("\x09"), Quick::Answers},
    {"A binary 4-byte real beside", binaryBeside(std::string("\x22\0\0\0\0", 5)), Quick::Answers},
    {"One shared key object", binaryObjects({dictObject({{1, 2}, {1, 2}}), asciiObject("X"), asciiObject("A")}), Quick::Answers},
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
    {"A key that is an integer", binaryObjects({dictObject({{1, 2}}), std::string("\x10\x05", 2), asciiObject("A")}),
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
    {"A dictionary that holds itself", binaryObjects({dictObject({{1, 0}}), asciiObject("CFBundleName")}), Quick::LeavesIt},
    {"Version 01", [] {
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

INSTANTIATE_TEST_SUITE_P(PlistTexts, QuickTexts, ::testing::ValuesIn(kCases), ByTitle());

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

}  // namespace
