// The removal of plug-ins installed the Linux way: the engine takes exactly the maker's entries of the
// Linux folders, whatever its caller hands it; everyone's bundles go through the script (one start, one
// password), the user's own through the engine run as the user, with no password at all.

#include "app/demo/LinuxBundleWriter.h"
#include "app/demo/ScriptTemplate.h"
#include "install/Catalog.h"
#include "install/ProcessAuthorization.h"
#include "install/Removal.h"
#include "install/ResourceFolder.h"
#include "install/UserRemoval.h"
#include "support/CaseNames.h"
#include "support/LinuxTree.h"
#include "support/ScriptTree.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

using namespace rq;
using namespace rq::test;

namespace {

struct EntryCase {
    const char* title;
    const char* path;  // below the tree
    PathOutcome::Kind kind;
    const char* reason;  // of a refusal
};

const EntryCase kEntryCases[] = {
    {"A bundle in the maker's VST3 folder goes",
     "usr/lib/vst3/Quorvane/TapeDrift.vst3",
     PathOutcome::Kind::Removed,
     ""},
    {"A VST3 bundle whose module names the maker goes from the shared folder",
     "usr/local/lib/vst3/EchoChamber.vst3",
     PathOutcome::Kind::Removed,
     ""},
    {"An LV2 bundle whose data names the maker goes from the shared folder",
     "usr/lib/lv2/noir.lv2",
     PathOutcome::Kind::Removed,
     ""},
    {"A plug-in file in the maker's CLAP folder goes",
     "usr/lib/clap/Quorvane/Bass Anchor.clap",
     PathOutcome::Kind::Removed,
     ""},
    {"Another vendor's VST3 bundle stays",
     "usr/lib/vst3/QuorvaneTapeDrift.vst3",
     PathOutcome::Kind::Refused,
     reason::kNotMakers},
    {"Another maintainer's LV2 bundle stays", "usr/lib/lv2/other.lv2", PathOutcome::Kind::Refused, reason::kNotMakers},
    {"The user's own bundle is not the script's to touch",
     "home/.vst3/Quorvane/TapeDrift.vst3",
     PathOutcome::Kind::Refused,
     reason::kNotInFolder},
    {"A bundle in a look-alike folder stays",
     "usr/lib/vst3/Quorvane2/TapeDrift.vst3",
     PathOutcome::Kind::Refused,
     reason::kNotInFolder},
    {"A CLAP file directly in the shared folder stays",
     "usr/lib/clap/Quorvane Tape Drift.clap",
     PathOutcome::Kind::Refused,
     reason::kNotInFolder},
    {"The maker's folder itself stays", "usr/lib/vst3/Quorvane", PathOutcome::Kind::Refused, reason::kNotMakers},
};

class EngineEntries : public ::testing::TestWithParam<EntryCase> {};

// The script for everyone's folders is told nothing of the user's own: those are not its to touch.
TEST_P(EngineEntries, TheEngineDecidesByTheEntrysOwnFiles)
{
    const EntryCase& c = GetParam();
    LinuxScript t;
    const std::string path = t.at(c.path).string();
    const std::vector<std::string> before = treeListing(t.tree.root());
    const RemovalOutcome o = reportOf(t.run({path}), {path});
    ASSERT_EQ(o.paths.size(), 1U);
    EXPECT_EQ(o.paths[0].kind, c.kind) << said(o.paths[0]);
    EXPECT_EQ(o.paths[0].cause.reason, c.reason) << said(o.paths[0]);
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(path)), c.kind != PathOutcome::Kind::Removed);
    if (c.kind != PathOutcome::Kind::Removed) {
        EXPECT_EQ(treeListing(t.tree.root()), before) << "nothing else changed";
    }
}

INSTANTIATE_TEST_SUITE_P(LinuxRemoval, EngineEntries, ::testing::ValuesIn(kEntryCases), ByTitle());

TEST(LinuxRemoval, TheEngineKeepsWhatAPackageInstalledWhateverItsCallerSays)
{
    LinuxScript t;
    const std::string bundle = t.at("usr/lib/vst3/Quorvane/TapeDrift.vst3").string();
    writeFile(t.folders.packageDatabase / "info/quorvane-tape-drift.list", bundle + "\n");
    const RemovalOutcome o = reportOf(t.run({bundle}), {bundle});
    ASSERT_EQ(o.paths.size(), 1U);
    EXPECT_EQ(o.paths[0].kind, PathOutcome::Kind::Refused) << said(o.paths[0]);
    EXPECT_EQ(o.paths[0].cause.reason, reason::kPackage);
    EXPECT_EQ(o.paths[0].cause.detail, "quorvane-tape-drift");
    EXPECT_TRUE(std::filesystem::exists(bundle));
}

// The engine run as the user works in the user's own folders alone: an entry of everyone's is not its.
TEST(LinuxRemoval, TheUsersEngineTakesOnlyTheUsersOwnFolders)
{
    LinuxTree t;
    const std::string own = t.at("home/.vst3/Quorvane/TapeDrift.vst3").string();
    const std::string everyones = t.at("usr/lib/vst3/Quorvane/TapeDrift.vst3").string();
    const RemovalOutcome o = removeAsUser({own, everyones}, t.folders, removalEnginePath().string());
    ASSERT_TRUE(o.started());
    ASSERT_EQ(o.paths.size(), 2U);
    EXPECT_EQ(o.paths[0].kind, PathOutcome::Kind::Removed) << said(o.paths[0]);
    EXPECT_EQ(o.paths[1].kind, PathOutcome::Kind::Refused) << said(o.paths[1]);
    EXPECT_EQ(o.paths[1].cause.reason, reason::kNotInFolder);
    EXPECT_TRUE(std::filesystem::exists(everyones));
}

}  // namespace
