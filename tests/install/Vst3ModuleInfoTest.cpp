// moduleinfo.json as VST3 bundles carry it (comments, trailing commas), and files that must read as
// none without crashing, recursing or reading outside the bundle.

#include "install/Vst3ModuleInfo.h"
#include "install/UniqueFd.h"
#include "support/CaseNames.h"
#include "support/TempTree.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace rq;
using namespace rq::test;

namespace {

// Two traps sit in this text beside its comments and trailing commas. The class has a Vendor of
// its own that differs from the factory's, so a reader that keeps whichever Vendor comes last
// gives the wrong one. The URL value holds two slashes inside quotes, so a comment may start only
// outside a text.
const char* const kMakersFile = R"({
  // Made by the SDK's module info tool.
  "Name": "Quorvane Tape Drift",
  "Version": "1.9.0",
  "Factory Info": {
    "Vendor": "Quorvane",
    "URL": "https://quorvane.example",
    "E-Mail": "mailto:support@quorvane.example",
    "Flags": {
      "Unicode": true,
      "Classes Discardable": false,
      "Component Non Discardable": false,
    },
  },
  "Compatibility": [
  ],
  "Classes": [
    {
      "CID": "5E4F0DB8E5944D51A27C5A3D6E7D8F01",
      "Category": "Audio Module Class",
      "Name": "Tape Drift",
      "Vendor": "Someone Else", /* a class's vendor is not the module's */
      "Version": "1.9.0",
      "SDKVersion": "VST 3.7.9",
      "Sub Categories": [
        "Fx",
        "Delay",
      ],
      "Class Flags": 1,
      "Cardinality": 2147483647,
      "Snapshots": [
      ],
    },
  ],
}
)";

struct ParseCase {
    const char* title;
    std::string json;
    // std::nullopt asks for the field to come back as none; an empty text would not compare equal
    // to it.
    std::optional<std::string> name, version, vendor;
};

const ParseCase kParseCases[] = {
    {"The maker's file with comments and trailing commas gives its name, version and vendor",
     kMakersFile,
     "Quorvane Tape Drift",
     "1.9.0",
     "Quorvane"},
    {"Another vendor's file gives that vendor",
     R"({"Name": "Echo", "Version": "2.0", "Factory Info": {"Vendor": "Other Maker"}})",
     "Echo",
     "2.0",
     "Other Maker"},
    {"Missing fields are none", R"({"Classes": []})", std::nullopt, std::nullopt, std::nullopt},
    {"Fields that are not texts are none",
     R"({"Name": 3, "Version": null, "Factory Info": {"Vendor": ["Quorvane"]}})",
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"Factory Info that is not an object has no vendor",
     R"({"Name": "Echo", "Factory Info": "Quorvane"})",
     "Echo",
     std::nullopt,
     std::nullopt},
    {"A vendor anywhere but directly in Factory Info is not the module's",
     R"({"Vendor": "Quorvane", "Classes": [{"Factory Info": {"Vendor": "Quorvane"}}],
         "Factory Info": {"Flags": {"Vendor": "Quorvane"}, "Sub": [{"Vendor": "Quorvane"}]}})",
     std::nullopt,
     std::nullopt,
     std::nullopt},
    {"The vendor after a nested object in Factory Info is still read",
     R"({"Factory Info": {"Flags": {"Unicode": true}, "Vendor": "Quorvane"}})",
     std::nullopt,
     std::nullopt,
     "Quorvane"},
    {"Escapes come back as the characters they stand for",
     R"({"Name": "Tape \"Drift\" \u00dcber \ud83c\udfb5", "Version": "1.0\t"})",
     "Tape \"Drift\" \xC3\x9C"
     "ber \xF0\x9F\x8E\xB5",
     "1.0\t",
     std::nullopt},
    {"A leading byte-order mark is allowed", "\xEF\xBB\xBF{\"Name\": \"Echo\"}", "Echo", std::nullopt, std::nullopt},
    {"A comment before the object is allowed",
     "// moduleinfo\n/* v1 */ {\"Name\": \"Echo\"}",
     "Echo",
     std::nullopt,
     std::nullopt},
    {"Numbers of any size leave the file readable",
     R"({"Big": 123456789012345678901234567890, "Small": -1e-2147483648, "Fraction": 0.)" + std::string(2000, '0') +
         R"(1e-2147483647, "Name": "Echo"})",
     "Echo",
     std::nullopt,
     std::nullopt},
    {"Nesting up to the limit is read",
     R"({"Deep": )" + std::string(kMaxModuleInfoNesting - 1, '[') + std::string(kMaxModuleInfoNesting - 1, ']') +
         R"(, "Name": "Echo"})",
     "Echo",
     std::nullopt,
     std::nullopt},
};

class ParsesModuleInfo : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParsesModuleInfo, GivesTheTopLevelFieldsAndTheFactoryVendor)
{
    const ParseCase& c = GetParam();
    const auto info = parseVst3ModuleInfo(c.json);
    // The checks below read through info, so a refused text has to end the test here.
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, c.name);
    EXPECT_EQ(info->version, c.version);
    EXPECT_EQ(info->vendor, c.vendor);
}

INSTANTIATE_TEST_SUITE_P(Files, ParsesModuleInfo, ::testing::ValuesIn(kParseCases), ByTitle());

struct RefusedCase {
    const char* title;
    // Held as std::string because one case carries a NUL byte that a plain C string would end at.
    std::string json;
};

// Several texts are one detail away from being accepted, so that the detail alone can refuse them.
// The NUL case passes its length: 16 bytes of valid object, the NUL and one brace make 18, and
// without that number the string would stop at the valid object. The last case is the same 16-byte
// object followed by kMaxModuleInfoBytes spaces, 16 bytes over the limit. The case one level past
// the nesting limit has kMaxModuleInfoNesting arrays plus the root object.
const RefusedCase kRefusedCases[] = {
    {"An empty text", ""},
    {"Only a comment", "// nothing\n"},
    {"An array at the root", R"([{"Name": "Echo"}])"},
    {"A text at the root", R"("Echo")"},
    {"A truncated object", R"({"Name": "Echo", "Factory Info": {"Vendor": "Quor)"},
    {"A second value after the object", R"({"Name": "Echo"} {"Name": "Other"})"},
    {"A NUL byte after the object", std::string("{\"Name\": \"Echo\"}\0{", 18)},
    {"An unterminated comment", R"({"Name": "Echo"} /* open)"},
    {"Two commas in a row", R"({"Name": "Echo",, "Version": "1"})"},
    {"A key named twice", R"({"Factory Info": {"Vendor": "Quorvane", "Vendor": "Other Maker"}})"},
    {"Not UTF-8 in a text", "{\"Name\": \"Ech\xF6\"}"},
    {"Not UTF-8 in a comment", "{\"Name\": \"Echo\" /* \xFF */}"},
    {"An overlong encoding of a slash", "{\"Name\": \"\xC0\xAF\"}"},
    {"A surrogate encoded as UTF-8", "{\"Name\": \"\xED\xA0\x80\"}"},
    {"A lone surrogate escape", R"({"Name": "\ud800"})"},
    {"Nested 100,000 levels deep", "{\"Deep\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
    {"Objects nested 100,000 levels deep, unclosed",
     [] {
         std::string s;
         // Each round opens an object as the value of the one before and closes none. The text is
         // 500,000 bytes of openings, which a parser that recurses per level would follow down the
         // stack.
         for (int i = 0; i < 100000; ++i)
             s += "{\"a\":";
         return s;
     }()},
    {"Nested one level past the limit",
     R"({"Deep": )" + std::string(kMaxModuleInfoNesting, '[') + std::string(kMaxModuleInfoNesting, ']') + "}"},
    {"Larger than the limit", R"({"Name": "Echo"})" + std::string(kMaxModuleInfoBytes, ' ')},
};

class RefusesModuleInfo : public ::testing::TestWithParam<RefusedCase> {};

// None has to arrive as a return value; an exception or a crash on one of these texts fails the
// case as well.
TEST_P(RefusesModuleInfo, GivesNone) { EXPECT_FALSE(parseVst3ModuleInfo(GetParam().json)); }

INSTANTIATE_TEST_SUITE_P(Texts, RefusesModuleInfo, ::testing::ValuesIn(kRefusedCases), ByTitle());

// Bundles on disk: what may be read, and where reading must stop.
struct DiskCase {
    const char* title;
    std::function<void(const TempTree& tree)> make;  // makes Plugins/Echo.vst3
    std::optional<std::string> vendor;               // none: the read gives none
};

// Relative to the tree's root. The reader is handed Plugins as an open folder and Echo.vst3 as a
// name, so it walks the rest of this path itself.
constexpr const char* kFile = "Plugins/Echo.vst3/Contents/Resources/moduleinfo.json";

void writeInfo(const std::filesystem::path& file, const std::string& vendor)
{
    // The vendor goes in unescaped, so it must hold no quote or backslash. Both objects end in a
    // trailing comma, which makes the disk cases depend on the lenient syntax too.
    writeFile(file, R"({"Name": "Echo", "Factory Info": {"Vendor": ")" + vendor + "\",},}");
}

// In the link cases the target is a well-formed file with a vendor, so following the link gives a
// value and fails the case. A broken or empty target would give none either way and prove nothing.
const DiskCase kDiskCases[] = {
    {"A bundle's moduleinfo.json is read", [](const TempTree& t) { writeInfo(t / kFile, "Quorvane"); }, "Quorvane"},
    {"A missing moduleinfo.json gives none",
     [](const TempTree& t) { std::filesystem::create_directories(t / "Plugins/Echo.vst3/Contents/Resources"); },
     std::nullopt},
    {"A bundle that is a link gives none",
     [](const TempTree& t) {
         writeInfo(t / "Elsewhere/Echo.vst3/Contents/Resources/moduleinfo.json", "Quorvane");
         // The link's parent folder has to exist before the link can be made in it.
         std::filesystem::create_directories(t / "Plugins");
         std::filesystem::create_directory_symlink(t / "Elsewhere/Echo.vst3", t / "Plugins/Echo.vst3");
     },
     std::nullopt},
    {"A link as moduleinfo.json gives none",
     [](const TempTree& t) {
         writeInfo(t / "Elsewhere/moduleinfo.json", "Quorvane");
         std::filesystem::create_directories(t / "Plugins/Echo.vst3/Contents/Resources");
         // Here the folders are real and just the last step is a link.
         std::filesystem::create_symlink(t / "Elsewhere/moduleinfo.json", t / kFile);
     },
     std::nullopt},
    {"A link on the way inside the bundle gives none",
     [](const TempTree& t) {
         writeInfo(t / "Elsewhere/Resources/moduleinfo.json", "Quorvane");
         std::filesystem::create_directories(t / "Plugins/Echo.vst3/Contents");
         // The file behind this link is a regular one, so refusing a link at the last step alone
         // is not enough: each folder on the way has to be checked.
         std::filesystem::create_directory_symlink(t / "Elsewhere/Resources",
                                                   t / "Plugins/Echo.vst3/Contents/Resources");
     },
     std::nullopt},
    {"A folder in place of moduleinfo.json gives none",
     [](const TempTree& t) { std::filesystem::create_directories(t / kFile); },
     std::nullopt},
    {"A FIFO in place of moduleinfo.json gives none without waiting",
     [](const TempTree& t) {
         std::filesystem::create_directories(t / "Plugins/Echo.vst3/Contents/Resources");
         // Opening a FIFO for reading blocks until a writer comes, and none ever does here, so a
         // plain open would hang the test. A failed ASSERT_EQ leaves just this lambda, but the
         // case is still marked failed.
         ASSERT_EQ(::mkfifo((t / kFile).c_str(), 0644), 0);
     },
     std::nullopt},
    {"A bundle that is a file gives none",
     [](const TempTree& t) { writeFile(t / "Plugins/Echo.vst3", "{}"); },
     std::nullopt},
    {"A file at the size limit is read",
     [](const TempTree& t) {
         std::string json = R"({"Factory Info": {"Vendor": "Quorvane"}})";
         // The object is 40 bytes, so kMaxModuleInfoBytes - 40 newlines bring the file exactly to
         // the limit. Newlines after the object are legal whitespace, which leaves size as the one
         // thing tested.
         writeFile(t / kFile, json + std::string(kMaxModuleInfoBytes - json.size(), '\n'));
     },
     "Quorvane"},
    {"A file one byte past the size limit gives none",
     [](const TempTree& t) {
         std::string json = R"({"Factory Info": {"Vendor": "Quorvane"}})";
         // One newline more than in the case above, so the same vendor must now be withheld.
         writeFile(t / kFile, json + std::string(kMaxModuleInfoBytes + 1 - json.size(), '\n'));
     },
     std::nullopt},
};

class ReadsModuleInfoFile : public ::testing::TestWithParam<DiskCase> {};

TEST_P(ReadsModuleInfoFile, ReadsOnlyARegularFileInsideTheBundle)
{
    TempTree tree;
    GetParam().make(tree);
    // Does nothing when the case has already made the folder; it ensures there is one to open
    // below.
    std::filesystem::create_directories(tree / "Plugins");
    // O_DIRECTORY makes the open fail if Plugins is anything but a folder.
    const UniqueFd folder(::open((tree / "Plugins").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.valid());
    const auto info = readVst3ModuleInfo(folder.get(), "Echo.vst3");
    // Checked in both directions: a value where none is expected fails just as a missing one does.
    EXPECT_EQ(info.has_value(), GetParam().vendor.has_value());
    // A missing value has already failed above, and there is then nothing to read the vendor from.
    if (info) {
        EXPECT_EQ(info->vendor, GetParam().vendor);
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, ReadsModuleInfoFile, ::testing::ValuesIn(kDiskCases), ByTitle());

}  // namespace
