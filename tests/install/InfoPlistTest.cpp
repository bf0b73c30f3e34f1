/*
 * Writes property lists into a temporary bundle and checks what the bundle reader makes of them.
 * The parameterised tests go from a case through a builder that puts the file on disk to
 * readBundleInfo, which is given the bundle's path and not the list's. Good lists must give back
 * their name and version; bad ones must give nothing, or a result without a name. The last tests
 * call the nesting check directly on bytes in memory, at its limit and just past it.
 */
#include "install/InfoPlist.h"
#include "install/PlistNesting.h"
#include "support/CaseNames.h"
#include "support/PlistBytes.h"
#include "support/TempTree.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace rq;
using namespace rq::test;

namespace {

struct GoodCase {
    const char* title;
    PlistFormat format;
};

class ReadsBothFormats : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ReadsBothFormats, NameAndVersionComeBackExactly)
{
    TempTree tree;
    // Binary lists store text beyond ASCII as UTF-16 while XML here carries UTF-8, so this name
    // shows that both ways end in the same UTF-8 bytes.
    const std::string name = "Quorvane Ünïcødé ✓";
    ASSERT_TRUE(writeBundle(tree / "A.vst", name, "1.2.3", GetParam().format));
    const auto info = readBundleInfo(tree / "A.vst");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, name);
    EXPECT_EQ(info->version, "1.2.3");
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadsBothFormats,
                         ::testing::Values(GoodCase{"Xml", PlistFormat::Xml}, GoodCase{"Binary", PlistFormat::Binary}),
                         ByTitle());

// Files that must read as "none" (or as a dictionary without usable keys), never crash or block.
struct BadCase {
    const char* title;
    // Called with the full path of Info.plist while the tree is still empty, so a case that does
    // not use writeFile makes the parent folders itself.
    std::function<void(const std::filesystem::path& plist)> make;
    bool dictionaryReadable;  // the root reads as a dictionary, only the keys are unusable
};

// A list that reads well when whole, so the case that cuts it in half fails for the cut alone.
std::string goodXml() { return xmlDict("<key>CFBundleName</key><string>X</string>\n"); }

const BadCase kBadCases[] = {
    {"An empty file", [](const auto& p) { writeFile(p, ""); }, false},
    {"A truncated XML list", [](const auto& p) { writeFile(p, goodXml().substr(0, goodXml().size() / 2)); }, false},
    {"A truncated binary list", [](const auto& p) { writeFile(p, deepBinary(3).substr(0, 20)); }, false},
    {"A root that is an array",
     [](const auto& p) { writeFile(p, "<plist version=\"1.0\"><array><string>X</string></array></plist>"); },
     false},
    {"Plain text", [](const auto& p) { writeFile(p, "CFBundleName = X\n"); }, false},
    {"Random bytes after a binary header",
     [](const auto& p) { writeFile(p, std::string("bplist00") + std::string(64, '\xff')); },
     false},
    {"CFBundleName holding an integer",
     [](const auto& p) { writeFile(p, xmlDict("<key>CFBundleName</key><integer>7</integer>\n")); },
     true},
    {"CFBundleName holding a dictionary",
     [](const auto& p) { writeFile(p, xmlDict("<key>CFBundleName</key><dict/>\n")); },
     true},
    {"A folder named Info.plist", [](const auto& p) { std::filesystem::create_directories(p); }, false},
    {"A FIFO named Info.plist",
     [](const auto& p) {
         std::filesystem::create_directories(p.parent_path());
         // Opening a FIFO to read normally waits for a writer, and none comes here, so a plain
         // open would hang the test. A failed assertion leaves only this lambda, not the test
         // body.
         ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
     },
     false},
    {"A link to a device",
     [](const auto& p) {
         std::filesystem::create_directories(p.parent_path());
         // The device never reports an end, so reading until the end of the file would not finish.
         std::filesystem::create_symlink("/dev/zero", p);
     },
     false},
    {"A link that points to itself",
     [](const auto& p) {
         std::filesystem::create_directories(p.parent_path());
         std::filesystem::create_symlink(p, p);
     },
     false},
    {"XML nested 200,000 levels deep", [](const auto& p) { writeFile(p, deepXml(200000)); }, false},
    {"XML nested one level too deep", [](const auto& p) { writeFile(p, deepXml(kMaxPlistNesting + 1)); }, false},
    {"Binary nested 140,000 levels deep", [](const auto& p) { writeFile(p, deepBinary(140000)); }, false},
    {"Binary whose references form a cycle",
     [](const auto& p) {
         // The outer index is the object's number and the inner list its references: object 0
         // holds 1 and object 1 holds 0.
         writeFile(p, binaryArrays({{1}, {0}}));
     },
     false},
    {"Binary that shares one object to a billion nodes",
     [](const auto& p) {
         // Objects 0 to 39 each refer twice to the next and object 40 is empty. A walk that
         // expands every reference doubles at each step and reaches 2^40 leaves, though the file
         // holds only 41 objects.
         std::vector<std::vector<std::uint32_t>> objects(41);
         for (std::uint32_t i = 0; i < 40; ++i)
             objects[i] = {i + 1, i + 1};
         writeFile(p, binaryArrays(objects));
     },
     false},
    {"Binary with a reference past the last object", [](const auto& p) { writeFile(p, binaryArrays({{5}})); }, false},
    {"A file over the size limit",
     [](const auto& p) {
         // The name alone fills the limit, so the tags around it push the file over.
         writeFile(p, xmlDict("<key>CFBundleName</key><string>" + std::string(kMaxPlistBytes, 'x') + "</string>\n"));
     },
     false},
};

class RefusesBadFiles : public ::testing::TestWithParam<BadCase> {};

TEST_P(RefusesBadFiles, GivesNoName)
{
    TempTree tree;
    const auto plist = tree / "Bad.vst/Contents/Info.plist";
    GetParam().make(plist);
    const auto info = readBundleInfo(tree / "Bad.vst");
    EXPECT_EQ(static_cast<bool>(info), GetParam().dictionaryReadable);
    if (info) {
        // A readable dictionary whose CFBundleName is not a string still gives a result; only the
        // name is absent.
        EXPECT_FALSE(info->name);
    }
}

INSTANTIATE_TEST_SUITE_P(Malformed, RefusesBadFiles, ::testing::ValuesIn(kBadCases), ByTitle());

TEST(PlistNesting, AcceptsTheDeepestAllowedInBothFormats)
{
    // Both sides of the limit are pinned, so a change that is off by one level fails here.
    EXPECT_TRUE(plistNestingWithin(deepXml(kMaxPlistNesting)));
    EXPECT_TRUE(plistNestingWithin(deepBinary(kMaxPlistNesting)));
    EXPECT_FALSE(plistNestingWithin(deepBinary(kMaxPlistNesting + 1)));
    // Shared objects within bounds are fine: a diamond is not a cycle.
    EXPECT_TRUE(plistNestingWithin(binaryArrays({{1, 2}, {3}, {3}, {}})));
}

TEST(PlistNesting, CommentsAndSelfClosingTagsDoNotCount)
{
    // Each round adds an opening tag inside a comment and a tag that closes itself. Counting
    // either as a level would add 500 levels or more to a list whose only open element in this
    // body is one array.
    std::string body = "<key>K</key><array>";
    for (int i = 0; i < 500; ++i)
        body += "<true/><!-- <array> -->";
    body += "</array>";
    EXPECT_TRUE(plistNestingWithin(xmlDict(body)));
}

}  // namespace
