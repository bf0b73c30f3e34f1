// A planned removal of products in the Linux folders: everyone's bundles through the script with one
// password at most, the user's own through the engine run as the user with none, and the folders read
// back afterwards.

#include "model/PlannedRemoval.h"
#include "install/Catalog.h"
#include "install/ProcessAuthorization.h"
#include "install/ResourceFolder.h"
#include "support/CaseNames.h"
#include "support/LinuxTree.h"
#include "support/ScriptTree.h"

#include <gtest/gtest.h>
#include <set>

using namespace rq;
using namespace rq::test;

namespace {

// One selection of products, by catalogue name, and how often pkexec may start for it. The count
// depends on whose bundles they are, not on how many: three products for everyone still make one
// start.
struct StartsCase {
    const char* title;
    std::vector<const char*> products;
    int pkexecStarts;
};

const StartsCase kStartsCases[] = {
    {"The user's own bundles alone ask for no password", {"Glass Reverb"}, 0},
    {"Everyone's bundles ask once", {"Air Shelf", "Echo Chamber", "Noir Compressor"}, 1},
    {"A mixed selection asks once, for everyone's part", {"Tape Drift", "Glass Reverb", "Air Shelf"}, 1},
};

class PkexecStarts : public ::testing::TestWithParam<StartsCase> {};

TEST_P(PkexecStarts, OnePasswordAtMostAndOnlyForEveryonesBundles)
{
    LinuxScript t;
    // The counting program takes the place of pkexec in the setup, so each request for rights
    // shows up in starts().
    const CountingPkexec pkexec(t.tree.root());
    PkexecAuthorization::Setup setup;
    setup.pkexec = pkexec.program.string();
    std::vector<PlannedProduct> planned;
    // The plan follows the order of the catalogue, not that of the case, and the checks below do
    // not depend on order.
    for (const CatalogProduct& p : readCatalog(t.folders).products) {
        for (const char* wanted : GetParam().products) {
            if (p.name != wanted)
                continue;
            PlannedProduct product{p.name, p.listedEntry, {}};
            for (const FoundBundle& b : p.linuxBundles)
                product.linuxPaths.push_back(b.path);
            planned.push_back(std::move(product));
        }
    }
    // A wanted name that the catalogue lacks would shrink the plan and let the later checks pass
    // on fewer products.
    ASSERT_EQ(planned.size(), GetParam().products.size());
    const RemovalPlan plan = planRemoval(planned, t.folders);
    // The first remover gets everyone's paths, the second the user's own.
    const RemovalOutcome outcome = removePlanned(
        plan,
        t.folders,
        privilegedRemover(std::make_shared<PkexecAuthorization>(setup), t.script.string(), [](const std::string&) {}),
        ownRemover(t.folders, removalEnginePath().string(), [](const std::string&) {}));
    EXPECT_EQ(pkexec.starts(), GetParam().pkexecStarts);
    ASSERT_TRUE(outcome.started()) << outcome.start.problem;
    for (const PathOutcome& p : outcome.paths) {
        EXPECT_EQ(p.kind, PathOutcome::Kind::Removed) << said(p);
        // symlink_status does not follow links, so a link left behind with its target gone still
        // counts as present.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(p.path))) << p.path;
    }
    // Without this count, an outcome with too few paths would pass the loop above.
    EXPECT_EQ(outcome.paths.size(), plan.bundleCount());
    std::set<std::string> after;
    for (const ListedBundle& b : outcome.installedAfter)
        after.insert(b.name);
    for (const char* gone : GetParam().products)
        EXPECT_FALSE(after.count(gone)) << gone << " is listed again";
}

INSTANTIATE_TEST_SUITE_P(PlannedRemoval, PkexecStarts, ::testing::ValuesIn(kStartsCases), ByTitle());

TEST(PlannedRemoval, TheUsersOwnPartJoinsTheRemovalOfEveryonesPart)
{
    TempTree tree;
    const PluginFolders folders = tree.makeFolders();
    RemovalPlan plan;
    plan.paths = {(tree / "everyone").string()};
    plan.userPaths = {(tree / "own").string()};
    const PathRemover remove = [](const std::vector<std::string>& paths, const RemovalWatch&) {
        RemovalOutcome o = RemovalOutcome::allRemoved(paths);
        o.heldAs = "held-everyone";
        return o;
    };
    // This start value tells a remover that was never called from one that was called with an
    // empty string.
    std::string joined = "(not asked)";
    const OwnRemover removeOwn =
        [&joined](const std::vector<std::string>& paths, const std::string& joins, const RemovalWatch&) {
            joined = joins;
            // No heldAs is set on this outcome, so the joined one has to keep the value from
            // everyone's part.
            return RemovalOutcome::allRemoved(paths);
        };
    const RemovalOutcome outcome = removePlanned(plan, folders, remove, removeOwn);
    EXPECT_EQ(joined, "held-everyone");
    EXPECT_EQ(outcome.heldAs, "held-everyone");
    EXPECT_EQ(outcome.paths.size(), 2U);
}

}  // namespace
