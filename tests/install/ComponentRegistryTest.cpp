/*
 * Checks how four-character codes are packed into integers and how audio components are read from
 * the Info.plist files of a folder of bundles, then searched. The code tests come first because
 * everything after them compares codes made by CharCodeToInt. RegistryFixture writes a temporary
 * folder of good and bad bundles, fromFolder turns it into a registry, and walk records what
 * ScanByManufacturer reports from it. Code 0 links the two halves: it is what an overlong text
 * packs to, and in a search it matches every manufacturer.
 */
#include "install/ComponentRegistry.h"
#include "install/FourCharCode.h"
#include "support/CaseNames.h"
#include "support/PlistBytes.h"
#include "support/TempTree.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <plist/plist.h>

using namespace rq;
using namespace rq::test;

namespace {

struct CodeCase {
    const char* title;
    const char* text;
    std::uint32_t code;
};

// The first character takes the highest byte and spaces (0x20) fill the rest: "ab" gives 0x61,
// 0x62, 0x20, 0x20, so 0x61622020. The empty text is therefore not 0; that value is left to texts
// that are too long. In the last row a sign-extended char would spill ones into the bytes above
// it.
const CodeCase kCodeCases[] = {
    {"Four characters", "abcd", 0x61626364U},
    {"Two characters padded with spaces", "ab", 0x61622020U},
    {"The empty text is four spaces", "", 0x20202020U},
    {"Five characters give 0", "abcde", 0U},
    {"One character", "a", 0x61202020U},
    {"Bytes above 127 stay unsigned", "\xff\x80zz", 0xFF807A7AU},
};

class TextToInteger : public ::testing::TestWithParam<CodeCase> {};

TEST_P(TextToInteger, PacksTheFirstCharacterHighest)
{
    EXPECT_EQ(static_cast<std::uint32_t>(CharCodeToInt(GetParam().text)), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(FourCharCode, TextToInteger, ::testing::ValuesIn(kCodeCases), ByTitle());

TEST(FourCharCode, IntegerToTextAndBack)
{

    char buffer[8];
    // Filling with a known byte makes a write past the terminator visible: four characters and a
    // zero take indexes 0 to 4, so index 5 must still hold X.
    std::memset(buffer, 'X', sizeof buffer);
    IntToCharCode(0x61626364U, buffer);
    EXPECT_EQ(std::string(buffer, 5), std::string("abcd\0", 5));
    EXPECT_EQ(buffer[5], 'X') << "five bytes written, no more";

    for (const char* text : {"", "a", "ab", "abc", "abcd", "Qrvn"}) {
        IntToCharCode(static_cast<unsigned>(CharCodeToInt(text)), buffer);
        // The way back does not restore the text as it was: padding stays, so "ab" returns as "ab"
        // and two spaces, and the empty text as four spaces.
        std::string padded(text);
        padded.resize(4, ' ');
        EXPECT_EQ(std::string(buffer), padded);
    }
    IntToCharCode(0x61006364U, buffer);
    EXPECT_EQ(std::string(buffer), "a") << "a zero byte inside the code shortens the text";
    // All four bytes are still written; only reading the buffer as a C string stops at the zero.
    EXPECT_EQ(std::string(buffer, 4), std::string("a\0cd", 4));
}

// Writes a Components bundle whose Info.plist declares the given component entries.
void writeComponents(const std::filesystem::path& bundle, plist_t entries, PlistFormat format)
{
    // Setting entries in the dictionary hands it over to root, so the plist_free below releases
    // the whole tree; the caller must neither free nor use entries afterwards.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "CFBundleName", plist_new_string(bundle.stem().c_str()));
    plist_dict_set_item(root, "AudioComponents", entries);
    std::filesystem::create_directories(bundle / "Contents");
    writePlistFile(bundle / "Contents" / "Info.plist", root, format);
    plist_free(root);
}

// The caller owns the returned dictionary until it is appended to an array. The version is 64 bits
// wide so that a test can also write one that does not fit the registry's 32.
plist_t entry(const char* type, const char* subtype, const char* manufacturer, const char* name, std::uint64_t version)
{
    plist_t d = plist_new_dict();
    plist_dict_set_item(d, "type", plist_new_string(type));
    plist_dict_set_item(d, "subtype", plist_new_string(subtype));
    plist_dict_set_item(d, "manufacturer", plist_new_string(manufacturer));
    plist_dict_set_item(d, "name", plist_new_string(name));
    plist_dict_set_item(d, "version", plist_new_uint(version));
    return d;
}

// The three vectors run in parallel: index i in each belongs to the same reported component.
struct Walk {
    std::vector<std::string> names;
    std::vector<std::uint32_t> versions;
    std::vector<AudioComponentDescription> descriptions;
};

// Gathers copies of what the callback is given, so the result stays usable after a registry passed
// as a temporary is gone.
Walk walk(const char* manufacturer, const AudioComponentRegistry& registry)
{
    Walk w;
    ScanByManufacturer(
        manufacturer, registry, [&](const std::string& n, const AudioComponentDescription& d, std::uint32_t v) {
            w.names.push_back(n);
            w.descriptions.push_back(d);
            w.versions.push_back(v);
        });
    return w;
}

// Holds four entries that must be read: Echo, Tape, Verb and Late. The tree is declared before
// components, whose initialiser uses it.
struct RegistryFixture {
    TempTree tree;
    std::filesystem::path components = tree / "Components";
    RegistryFixture()
    {
        plist_t a = plist_new_array();
        plist_array_append_item(a, entry("aufx", "Echo", "Qrvn", "Quorvane: Echo", 0x00020401));
        plist_array_append_item(a, entry("aumu", "Tape", "Qrvn", "Quorvane: Tape", 65536));
        writeComponents(components / "Quorvane.component", a, PlistFormat::Binary);

        plist_t b = plist_new_array();
        plist_array_append_item(b, entry("aufx", "Verb", "Othr", "Other: Verb", 7));
        plist_t noName = entry("aufx", "Nope", "Qrvn", "x", 1);
        // From here each bad entry has one fault: no name, a version that is text, a manufacturer
        // of eight characters, a version too large, or not being a dictionary at all.
        plist_dict_remove_item(noName, "name");
        plist_array_append_item(b, noName);
        plist_t textVersion = entry("aufx", "Vers", "Qrvn", "Bad version", 1);
        plist_dict_set_item(textVersion, "version", plist_new_string("1.0"));
        plist_array_append_item(b, textVersion);
        plist_array_append_item(b, entry("aufx", "Long", "Quorvane", "Long manufacturer", 1));
        // 1 << 33 is 8589934592, above the 32-bit limit of 4294967295; its low 32 bits are all
        // zero, so plain truncation would quietly register it as version 0.
        plist_array_append_item(b, entry("aufx", "Huge", "Qrvn", "Version too large", 1ULL << 33));
        plist_array_append_item(b, plist_new_string("not a dictionary"));
        // A good entry after the bad ones shows that a bad entry is skipped without ending the
        // reading of its bundle.
        plist_array_append_item(b, entry("aufx", "Late", "Qrvn", "Quorvane: Late", 3));
        writeComponents(components / "Mixed.component", b, PlistFormat::Xml);

        // Neither this bundle nor the plain one may add a name to the results, or keep the entries
        // of the other bundles from being read.
        writeFile(components / "Deep.component/Contents/Info.plist", deepBinary(100000));
        writeBundle(components / "Plain.component", "Plain", "1.0");
    }
};

TEST(ComponentRegistry, ReadsGoodEntriesAndPassesOverTheRest)
{
    RegistryFixture f;
    const auto registry = AudioComponentRegistry::fromFolder(f.components);
    std::vector<std::string> names;
    for (const auto& c : registry.components())
        names.push_back(c.name);
    // The order in which the folder lists its bundles is not fixed, so the names are sorted before
    // they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Other: Verb", "Quorvane: Echo", "Quorvane: Late", "Quorvane: Tape"}));
}

TEST(ScanByManufacturer, WalksOneManufacturersComponents)
{
    RegistryFixture f;
    const Walk w = walk("Qrvn", AudioComponentRegistry::fromFolder(f.components));
    // The bundles come in the order the folder lists them; each one's entries in their own order.
    const std::vector<std::string> mixedFirst{"Quorvane: Late", "Quorvane: Echo", "Quorvane: Tape"};
    const std::vector<std::string> quorvaneFirst{"Quorvane: Echo", "Quorvane: Tape", "Quorvane: Late"};
    EXPECT_TRUE(w.names == mixedFirst || w.names == quorvaneFirst) << ::testing::PrintToString(w.names);
    // Ends the test before the loop if the count is off; Echo is then looked up by name, since its
    // index is 0 or 1 depending on which bundle came first.
    ASSERT_EQ(w.names.size(), 3u);
    for (std::size_t i = 0; i < w.names.size(); ++i) {
        if (w.names[i] == "Quorvane: Echo") {
            EXPECT_EQ(w.versions[i], 0x00020401U);
            EXPECT_EQ(w.descriptions[i].componentType, static_cast<std::uint32_t>(CharCodeToInt("aufx")));
            EXPECT_EQ(w.descriptions[i].componentSubType, static_cast<std::uint32_t>(CharCodeToInt("Echo")));
        }
    }
}

TEST(ScanByManufacturer, WalksInTheRegistrysOrder)
{
    const auto component = [](const char* manufacturer, const char* name) {
        RegisteredComponent c;
        c.description.componentType = static_cast<std::uint32_t>(CharCodeToInt("aufx"));
        c.description.componentManufacturer = static_cast<std::uint32_t>(CharCodeToInt(manufacturer));
        c.name = name;
        return c;
    };
    // The two manufacturers are interleaved and the names are not alphabetical, so Tape, Echo, Air
    // comes out only if the walk filters without sorting or regrouping.
    const auto registry = AudioComponentRegistry::fromComponents({component("Qrvn", "Tape"),
                                                                  component("Othr", "Verb"),
                                                                  component("Qrvn", "Echo"),
                                                                  component("Othr", "Drum"),
                                                                  component("Qrvn", "Air")});
    EXPECT_EQ(walk("Qrvn", registry).names, (std::vector<std::string>{"Tape", "Echo", "Air"}));
    EXPECT_EQ(walk("Othr", registry).names, (std::vector<std::string>{"Verb", "Drum"}));
}

TEST(ScanByManufacturer, NoComponentsEndsAtOnceAndALongCodeMatchesEveryone)
{
    RegistryFixture f;
    const auto registry = AudioComponentRegistry::fromFolder(f.components);
    EXPECT_TRUE(walk("None", registry).names.empty());
    // A folder that does not exist gives an empty registry rather than an error.
    EXPECT_TRUE(walk("Qrvn", AudioComponentRegistry::fromFolder(f.tree / "missing")).names.empty());
    // The same eight-character text that disqualifies an entry in a plist acts as a wildcard here,
    // so all four registered components come back, Verb of the other manufacturer included.
    EXPECT_EQ(walk("Quorvane", registry).names.size(), 4u)
        << "more than four characters gives code 0, which matches every manufacturer";
}

TEST(ComponentRegistry, FindNextWithWildcardsAndAForeignComponent)
{
    RegistryFixture f;
    const auto registry = AudioComponentRegistry::fromFolder(f.components);
    AudioComponentDescription byType;
    // Only the type is set; the subtype and manufacturer keep their defaults, which must act as
    // wildcards for Tape to be found.
    byType.componentType = static_cast<std::uint32_t>(CharCodeToInt("aumu"));
    const auto first = registry.findNext(nullptr, byType);
    ASSERT_TRUE(first);
    EXPECT_EQ(AudioComponentCopyName(first), "Quorvane: Tape");
    // Passing the last match back continues the search after it; Tape is the only component of
    // this type, so nothing follows.
    EXPECT_EQ(registry.findNext(first, byType), nullptr);
    RegisteredComponent stranger;
    EXPECT_EQ(registry.findNext(&stranger, byType), nullptr) << "a component of no registry finds nothing";
}

}  // namespace
