// The maker's plug-ins where Linux keeps them: which entries of the VST3, CLAP, LV2 and VST2 folders
// are the maker's, for the user and for everyone, and which look-alikes beside them are not.

#include "install/LinuxScan.h"
#include "app/demo/LinuxBundleWriter.h"
#include "support/CaseNames.h"
#include "support/LinuxTree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

// One bundle as a test compares it: where it lies below the tree, its product, version, format and scope.
struct Seen {
    // Relative to the tree's root, so the expected values do not depend on where the temporary
    // tree lies.
    std::string path;
    std::string name;
    std::string version;
    std::string format;
    const char* scope;
    // The reason and the detail joined by a space, or empty when nothing keeps the bundle.
    std::string kept;

    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints the entries readably instead
// of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Seen& s)
{
    return os << s.path << " [" << s.name << " " << s.version << " " << s.format << " " << s.scope << "] " << s.kept;
}

// Turns a scan into plain values that compare in one step. A missing version becomes an empty
// string, which is why the CLAP and VST2 entries below expect "".
std::vector<Seen> seenOf(const LinuxScan& scan, const std::filesystem::path& root)
{
    std::vector<Seen> seen;
    seen.reserve(scan.bundles.size());
    for (const FoundBundle& b : scan.bundles)
        seen.push_back({std::filesystem::path(b.path).lexically_relative(root).string(),
                        b.name,
                        b.version.value_or(""),
                        std::string(formatName(b.format)),
                        b.scope == Scope::User ? "user" : "system",
                        b.kept ? b.kept->reason + " " + b.kept->detail : std::string()});
    // The scan's own order is not under test. Sorting by path means an expected list must be
    // written in byte order of its paths, with "home/" before "usr/".
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.path < b.path; });
    return seen;
}

// The comparison is of the whole list, so one look-alike too many fails it just as a missing
// bundle does.
TEST(LinuxScan, ListsTheMakersPlugInsInEveryFolderAndNoLookAlike)
{
    LinuxTree t;
    const LinuxScan scan = scanLinuxFolders(t.folders);
    EXPECT_TRUE(scan.refused.empty());
    const std::vector<Seen> expected{
        {"home/.clap/Quorvane/Tape Drift.clap", "Tape Drift", "", "CLAP", "user", ""},
        {"home/.lv2/Quorvane/glass.lv2", "Glass Reverb", "2.1", "LV2", "user", ""},
        {"home/.vst3/Quorvane/TapeDrift.vst3", "Tape Drift", "1.2.0", "VST3", "user", ""},
        {"usr/lib/clap/Quorvane/Bass Anchor.clap", "Bass Anchor", "", "CLAP", "system", ""},
        {"usr/lib/lv2/noir.lv2", "Noir Compressor", "0.3", "LV2", "system", ""},
        {"usr/lib/vst3/Quorvane/TapeDrift.vst3", "Tape Drift", "1.1.0", "VST3", "system", ""},
        {"usr/local/lib/vst/Quorvane/Air Shelf.so", "Air Shelf", "", "VST2", "system", ""},
        {"usr/local/lib/vst3/EchoChamber.vst3", "Echo Chamber", "2.4.1", "VST3", "system", ""},
    };
    EXPECT_EQ(seenOf(scan, t.tree.root()), expected);
}

TEST(LinuxScan, ABundleAPackageInstalledIsListedAndKeptWithThePackagesName)
{
    LinuxTree t;
    const std::string bundle = t.at("usr/lib/vst3/Quorvane/TapeDrift.vst3").string();
    // Written as dpkg keeps its lists, one installed path to a line, parent folders and contents
    // included. The file name carries an architecture after the colon, which must not appear in
    // the package's name reported below.
    writeFile(t.at("var/lib/dpkg/info/quorvane-tape-drift:amd64.list"),
              "/.\n" + t.at("usr/lib/vst3").string() + "\n" + bundle + "\n" + bundle + "/Contents\n");
    // A second package that owns nothing of the maker's, so the right list has to be found among
    // several.
    writeFile(t.at("var/lib/dpkg/info/other.list"), "/usr/bin/other\n");
    const LinuxScan scan = scanLinuxFolders(t.folders);
    const auto it =
        std::find_if(scan.bundles.begin(), scan.bundles.end(), [&](const FoundBundle& b) { return b.path == bundle; });
    ASSERT_NE(it, scan.bundles.end());
    ASSERT_TRUE(it->kept);
    EXPECT_EQ(it->kept->reason, reason::kPackage);
    EXPECT_EQ(it->kept->detail, "quorvane-tape-drift");
    // Exactly one bundle is kept. The user's own copy of the same plug-in, in another folder, must
    // not be held back by the package's list.
    for (const FoundBundle& b : scan.bundles)
        EXPECT_EQ(b.kept.has_value(), b.path == bundle) << b.path;
}

TEST(LinuxScan, AFolderOthersCanChangeIsNotListedAndSaysWhy)
{
    LinuxTree t;
    ::chmod(t.at("usr/lib/clap").c_str(), 0777);
    // Only the one folder with mode 0777 is refused. The scan goes on with the others, and the
    // bundle that would be found below this folder must be absent from the result.
    const LinuxScan scan = scanLinuxFolders(t.folders);
    ASSERT_EQ(scan.refused.size(), 1U);
    EXPECT_EQ(scan.refused[0].folder, t.at("usr/lib/clap").string());
    EXPECT_NE(scan.refused[0].why.find("other users can change"), std::string::npos) << scan.refused[0].why;
    for (const FoundBundle& b : scan.bundles)
        EXPECT_EQ(b.path.find(t.at("usr/lib/clap").string()), std::string::npos) << b.path;
}

// Entries that are broken, huge, looping or pointing away are listed by their own name or passed
// over; none is followed, and none stops the scan.
TEST(LinuxScan, HostileEntriesAreListedByTheirNameOrPassedOver)
{
    LinuxTree t;
    // The JSON stops in the middle, so no name can be taken from it and the entry is listed as
    // "Broken", from its file name.
    writeFile(t.at("home/.vst3/Quorvane/Broken.vst3/Contents/Resources/moduleinfo.json"), "{ \"Name\": ");
    // The name is 4 << 20, or 4,194,304, bytes long. The expected "Huge" shows that the file name
    // is used in its place.
    writeFile(t.at("home/.vst3/Quorvane/Huge.vst3/Contents/Resources/moduleinfo.json"),
              "{\"Name\": \"" + std::string(4 << 20, 'x') + "\"}");
    // The bytes FF and FE never occur in UTF-8. The vendor beside them is well formed, yet the
    // entry still falls back to its file name.
    writeFile(t.at("home/.vst3/Quorvane/NotUtf8.vst3/Contents/Resources/moduleinfo.json"),
              "{\"Name\": \"\xff\xfe\", \"Factory Info\": {\"Vendor\": \"Quorvane\"}}");
    writeVst3Bundle(t.at("elsewhere/Away.vst3"), "Away", "1.0", "Quorvane");
    // The target is a complete bundle of the maker's. Following this link would therefore add an
    // "Away" entry, which the filter below lets through on purpose so that the comparison would
    // fail.
    std::filesystem::create_symlink(t.at("elsewhere/Away.vst3"), t.at("usr/lib/vst3/Away.vst3"));
    std::filesystem::create_symlink(t.at("elsewhere/Away.vst3"), t.at("home/.vst3/Quorvane/Linked.vst3"));
    // The target is relative to the link's own folder, so the link names itself and cannot be
    // resolved.
    std::filesystem::create_symlink("Loop.vst3", t.at("home/.vst3/Quorvane/Loop.vst3"));
    const LinuxScan scan = scanLinuxFolders(t.folders);
    std::vector<std::string> names;
    for (const FoundBundle& b : scan.bundles)
        if (b.path.find("/home/.vst3/Quorvane/") != std::string::npos || b.path.find("Away") != std::string::npos)
            names.push_back(b.name + " " + b.version.value_or("-"));
    std::sort(names.begin(), names.end());
    // The link is listed as itself, the link's target never read; the look-alike link in the shared folder
    // says nothing of its maker, so it is not the maker's.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Broken -", "Huge -", "Linked -", "Loop -", "NotUtf8 -", "Tape Drift 1.2.0"}));
}

// The answers come back one for each path asked for, in the same order, so an empty answer at a
// position tells which bundle is gone.
TEST(LinuxScan, ABundleReadAgainIsNoneOnceItIsNoLongerTheMakers)
{
    LinuxTree t;
    const std::string echo = t.at("usr/local/lib/vst3/EchoChamber.vst3").string();
    const std::string drift = t.at("home/.vst3/Quorvane/TapeDrift.vst3").string();
    const std::string outside = t.at("elsewhere/Thing.vst3").string();
    // Overwrites the bundle with another vendor's. It lies in a shared folder, where the path does
    // not name the maker, so the new vendor decides.
    writeVst3Bundle(echo, "Echo Chamber", "2.5", "Otherware");
    const auto again = rescanBundles(t.folders, {echo, drift, outside});
    ASSERT_EQ(again.size(), 3U);
    EXPECT_FALSE(again[0]);
    ASSERT_TRUE(again[1]);
    EXPECT_EQ(again[1]->name, "Tape Drift");
    EXPECT_EQ(again[1]->scope, Scope::User);
    EXPECT_FALSE(again[2]);
}

struct LocationCase {
    const char* title;
    std::map<std::string, std::string> variables;
    // Each is written as format, folder and scope, such as "LV2 /opt/lv2 system", in the order the
    // locations come.
    std::vector<std::string> added;  // folders past the fixed and the user's own, "user"/"system" after each
};

// The home folder is /h in each case. In "/opt/lv2:/opt/./lv2/:/srv/lv2" the first two parts tidy
// to the same folder, so two locations remain. "::relative/clap:.:/opt/clap:" splits into three
// empty parts, two relative ones and /opt/clap, and only the last is added. Scope follows the
// folder and not the way it is written: "/h/more" is the user's just as "~/vst-extra" is.
const LocationCase kLocationCases[] = {
    {"No variables add nothing", {}, {}},
    {"A variable's folders come in its order, each once, a trailing slash and dots tidied",
     {{"LV2_PATH", "/opt/lv2:/opt/./lv2/:/srv/lv2"}},
     {"LV2 /opt/lv2 system", "LV2 /srv/lv2 system"}},
    {"Empty and relative parts are left out",
     {{"CLAP_PATH", "::relative/clap:.:/opt/clap:"}},
     {"CLAP /opt/clap system"}},
    {"A tilde stands for the home folder, and a folder below it is the user's",
     {{"VST_PATH", "~/vst-extra:/h/more"}},
     {"VST2 /h/vst-extra user", "VST2 /h/more user"}},
    {"A variable naming a fixed folder adds nothing", {{"LV2_PATH", "/usr/lib/lv2:~/.lv2"}}, {}},
};

class Locations : public ::testing::TestWithParam<LocationCase> {};

TEST_P(Locations, FromTheEnvironment)
{
    const LocationCase& c = GetParam();
    PluginEnvironment env{"/h", c.variables};
    // The same home without variables gives the baseline, so the fixed folders need not be
    // repeated in this test.
    const std::vector<PluginLocation> fixedOnly = linuxLocations("/", {"/h", {}});
    const std::vector<PluginLocation> all = linuxLocations("/", env);
    // Must stop the test on failure: std::equal below reads as many elements from the full list as
    // the baseline has.
    ASSERT_GE(all.size(), fixedOnly.size());
    EXPECT_TRUE(std::equal(fixedOnly.begin(), fixedOnly.end(), all.begin()));
    std::vector<std::string> added;
    // The variables' folders come after the baseline, so skipping its length leaves just what the
    // environment added.
    for (auto it = all.begin() + static_cast<std::ptrdiff_t>(fixedOnly.size()); it != all.end(); ++it) {
        EXPECT_FALSE(it->fixed);
        added.push_back(std::string(formatName(it->format)) + " " + it->folder.string() + " " +
                        (it->scope == Scope::User ? "user" : "system"));
    }
    EXPECT_EQ(added, c.added);
}

INSTANTIATE_TEST_SUITE_P(LinuxScan, Locations, ::testing::ValuesIn(kLocationCases), ByTitle());

}  // namespace
