// The Components folder is every maker's: a component that shares a product's name but is
// positively another maker's stays, and the product's own is looked for past it.

#include "install/RemovalPlan.h"
#include "support/CaseNames.h"
#include "support/ScriptTree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <plist/plist.h>

using namespace rq;
using namespace rq::test;

namespace {

// A Components bundle named name, with an identifier and manufacturer codes when given.
void writeComponent(const std::filesystem::path& bundle, const std::string& name, const char* identifier,
                    const std::vector<const char*>& manufacturers)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "CFBundleName", plist_new_string(name.c_str()));
    plist_dict_set_item(root, "CFBundleVersion", plist_new_string("1.0"));
    if (identifier)
        plist_dict_set_item(root, "CFBundleIdentifier", plist_new_string(identifier));
    if (!manufacturers.empty()) {
        plist_t list = plist_new_array();
        for (const char* code : manufacturers) {
            plist_t c = plist_new_dict();
            plist_dict_set_item(c, "type", plist_new_string("aufx"));
            plist_dict_set_item(c, "subtype", plist_new_string("Echo"));
            plist_dict_set_item(c, "manufacturer", plist_new_string(code));
            plist_dict_set_item(c, "name", plist_new_string((std::string(code) + ": " + name).c_str()));
            plist_dict_set_item(c, "version", plist_new_uint(1));
            plist_array_append_item(list, c);
        }
        plist_dict_set_item(root, "AudioComponents", list);
    }
    std::filesystem::create_directories(bundle / "Contents");
    writePlistFile(bundle / "Contents" / "Info.plist", root, PlistFormat::Xml);
    plist_free(root);
}

struct MakerCase {
    const char* title;
    const char* ourVstIdentifier;
    const char* theirIdentifier;
    std::vector<const char*> theirCodes;
    bool theirsKept;  // false: the match stands as a search by name alone finds it
    const char* why;
};

const MakerCase kMakerCases[] = {
    {"Another identifier and another code",
     "com.quorvane.echo.vst",
     "com.example.echo",
     {"Othr"},
     true,
     "other-maker com.example.echo"},
    {"Another identifier, the same code",
     "com.quorvane.echo.vst",
     "com.example.echo",
     {"Qrvn"},
     true,
     "other-maker com.example.echo"},
    {"No identifier, a code none of ours carries",
     "com.quorvane.echo.vst",
     nullptr,
     {"Othr"},
     true,
     "other-maker-code Othr"},
    {"No identifier, one of our codes", "com.quorvane.echo.vst", nullptr, {"Qrvn"}, false, ""},
    {"Neither identifier nor code", "com.quorvane.echo.vst", nullptr, {}, false, ""},
    {"Our own bundle has no identifier", nullptr, "com.example.echo", {"Othr"}, false, ""},
};

class OtherMakersComponents : public ::testing::TestWithParam<MakerCase> {};

TEST_P(OtherMakersComponents, TheirsStaysOursGoesAndTheDetailsSayWhy)
{
    const MakerCase& c = GetParam();
    ScriptTree t;
    std::map<std::string, std::string> vst{{"CFBundleName", "Echo"}, {"CFBundleVersion", "1.0"}};
    if (c.ourVstIdentifier)
        vst["CFBundleIdentifier"] = c.ourVstIdentifier;
    writeBundle(t.f.vst / "Echo.vst", vst);
    writeComponent(t.f.components / "Echo.component", "Echo", "com.quorvane.echo.au", {"Qrvn"});
    writeComponent(t.f.components / "Tape.component", "Tape", "com.quorvane.tape.au", {"Qrvn"});
    // Several of theirs, so that some stand before ours in listing order.
    std::vector<std::string> theirs;
    for (int i = 0; i < 8; ++i) {
        const auto bundle = t.f.components / ("Echo by Example " + std::to_string(i) + ".component");
        writeComponent(bundle, "Echo", c.theirIdentifier, c.theirCodes);
        theirs.push_back(bundle.string());
    }
    const std::string ours = (t.f.components / "Echo.component").string();
    const RemovalPlan plan = planRemoval({"Echo"}, t.f);
    ASSERT_EQ(plan.products.size(), 1u);
    const ProductPlan& echo = plan.products.front();
    const std::vector<std::string> listing = rawListing(t.f.components);

    // Handed to the engine straight, past the planning, theirs get the same answer.
    const ProgramResult straight = t.run(theirs);
    for (const PathOutcome& p : reportOf(straight, theirs).paths) {
        if (c.theirsKept) {
            EXPECT_EQ(p.kind, PathOutcome::Kind::Refused) << said(p);
            EXPECT_EQ(p.cause.reason + " " + p.cause.detail, c.why);
            EXPECT_TRUE(std::filesystem::exists(p.path));
        } else {
            EXPECT_EQ(p.kind, PathOutcome::Kind::Removed) << said(p);
        }
    }
    if (!c.theirsKept) {
        for (const std::string& p : theirs)
            writeComponent(p, "Echo", c.theirIdentifier, c.theirCodes);
        // The first entry by name in listing order, as the search finds it.
        const auto first =
            std::find_if(listing.begin(), listing.end(), [](const std::string& n) { return n.rfind("Echo", 0) == 0; });
        EXPECT_EQ(echo.paths.back(), (t.f.components / *first).string());
        EXPECT_TRUE(echo.kept.empty());
        return;
    }
    EXPECT_EQ(echo.paths, (std::vector<std::string>{(t.f.vst / "Echo.vst").string(), ours}));
    // Every one of theirs that stands before ours is named as kept, with the reason.
    const std::size_t oursAt =
        static_cast<std::size_t>(std::find(listing.begin(), listing.end(), "Echo.component") - listing.begin());
    std::size_t before = 0;
    for (std::size_t i = 0; i < oursAt; ++i)
        before += listing[i] != "Tape.component" && listing[i] != "Other Maker.component" ? 1 : 0;
    ASSERT_EQ(echo.kept.size(), before);
    for (const KeptPath& k : echo.kept) {
        EXPECT_NE(std::find(theirs.begin(), theirs.end(), k.path), theirs.end());
        EXPECT_EQ(k.cause.reason + " " + k.cause.detail, c.why);
        EXPECT_FALSE(k.refused) << "kept on purpose, not a failure to report afterwards";
    }
    if (before == 0)
        GTEST_SKIP() << "this file system lists ours before all of theirs; the rest was checked";

    const ProgramResult r = t.run(plan.paths);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(ours));
    for (const std::string& p : theirs)
        EXPECT_TRUE(std::filesystem::exists(p)) << p;
}

INSTANTIATE_TEST_SUITE_P(Cases, OtherMakersComponents, ::testing::ValuesIn(kMakerCases), ByTitle());

// Given straight to the removal script, a component that none of the maker's own bundles names is
// no product's: the engine keeps it, whatever its caller says, and goes on with the rest.
TEST(OtherMakersComponents, TheEngineKeepsAComponentNoProductOfTheMakerCarries)
{
    ScriptTree t;
    writeComponent(
        t.f.components / "OtherMaker Reverb.component", "OtherMaker Reverb", "com.othermaker.reverb", {"OthM"});
    writeComponent(t.f.components / "Unnamed.component", "", nullptr, {});
    writeBundle(t.f.vst / "Echo.vst", "Echo", "1.0");
    writeComponent(t.f.components / "Echo.component", "Echo", "com.quorvane.echo.au", {"Qrvn"});
    const std::vector<std::string> paths{(t.f.components / "OtherMaker Reverb.component").string(),
                                         (t.f.components / "Unnamed.component").string(),
                                         (t.f.components / "Echo.component").string()};
    const RemovalOutcome o = reportOf(t.run(paths), paths);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(o.paths[i].kind, PathOutcome::Kind::Refused) << said(o.paths[i]);
        EXPECT_EQ(o.paths[i].cause.reason, reason::kNoProduct);
        EXPECT_TRUE(std::filesystem::exists(paths[i] + "/Contents/Info.plist"));
    }
    EXPECT_EQ(o.paths[2].kind, PathOutcome::Kind::Removed) << said(o.paths[2]);
}

}  // namespace
