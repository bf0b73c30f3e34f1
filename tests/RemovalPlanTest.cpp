/*
 * Checks how product names become the list of bundle paths to delete, over plug-in folders built
 * in a temporary tree. planRemoval is compared with written-out lists and with a fresh search for
 * each name, and its count of plist reads is held under a bound. deleteProducts is then given a
 * remover that only records, which shows what list is passed on and that the remover's answer
 * comes back.
 */
#include "install/FolderIndex.h"
#include "install/InstallerUtilityFunctions.h"
#include "install/RemovalPlan.h"
#include "model/ProductDictionary.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// A fixture of the three folders: Echo everywhere, Bass only in Components, Tape in VST and AAX.
struct ThreeFolders {
    // The tree is declared before f because f is made from it, and members are initialized in the
    // order they are declared.
    TempTree tree;
    PluginFolders f = tree.makeFolders();
    ThreeFolders()
    {
        writeBundle(f.vst / "Echo.vst", "Echo", "1.0");
        // One bundle has a binary plist, so finding Echo in all three folders also needs that
        // format to be read.
        writeBundle(f.aax / "Echo.aaxplugin", "Echo", "1.0", PlistFormat::Binary);
        writeBundle(f.components / "Echo.component", "Echo", "1.0");
        writeBundle(f.components / "Bass.component", "Bass", "1.0");
        writeBundle(f.vst / "Tape.vst", "Tape", "1.0");
        writeBundle(f.aax / "Tape.aaxplugin", "Tape", "1.0");
        writeBundle(f.components / "Other.component", "Other Maker", "1.0");
    }
    std::string vst(const char* n) const { return (f.vst / n).string(); }
    std::string aax(const char* n) const { return (f.aax / n).string(); }
    std::string au(const char* n) const { return (f.components / n).string(); }
};

// The order is by product as given, and within a product VST, AAX, Components. {"Tape", "Echo"}
// thus gives Tape's two paths before Echo's three. A name with no bundle adds nothing and does not
// disturb its neighbours, and names match by exact case.
TEST(RemovalPlan, PathsPerProductInFolderOrder)
{
    ThreeFolders t;
    struct Case {
        const char* title;
        std::vector<std::string> names;
        std::vector<std::string> paths;
    } cases[] = {
        {"present in all three", {"Echo"}, {t.vst("Echo.vst"), t.aax("Echo.aaxplugin"), t.au("Echo.component")}},
        {"only in Components", {"Bass"}, {t.au("Bass.component")}},
        {"found nowhere", {"Nowhere"}, {}},
        {"nowhere beside found ones", {"Nowhere", "Bass"}, {t.au("Bass.component")}},
        {"two products keep their order",
         {"Tape", "Echo"},
         {t.vst("Tape.vst"), t.aax("Tape.aaxplugin"), t.vst("Echo.vst"), t.aax("Echo.aaxplugin"), t.au("Echo.component")}},
        {"empty input", {}, {}},
        {"case differs", {"echo"}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planRemoval(c.names, t.f).paths, c.paths) << c.title;
}

TEST(RemovalPlan, AaxPathKeepsItsSpacesAndNoEscapes)
{
    ThreeFolders t;
    const auto plan = planRemoval({"Tape"}, PluginFolders::under(t.tree.root()));
    // Tape has no component, so index 1 is its AAX path; ASSERT guards the indexing below.
    ASSERT_EQ(plan.paths.size(), 2u);
    EXPECT_NE(plan.paths[1].find("Application Support"), std::string::npos);
    EXPECT_EQ(plan.paths[1].find('%'), std::string::npos);
    EXPECT_NE(plan.paths[1].back(), '/');
}

TEST(RemovalPlan, ReadsEachInfoPlistAtMostOnceAndMatchesFreshSearches)
{
    TempTree tree;
    const auto f = tree.makeFolders();
    std::vector<std::string> names;
    // Gives 40 VST bundles, 20 AAX (even numbers) and 14 components (0, 3, up to 39), while ten
    // names are sought: P0, P4, up to P36.
    for (int i = 0; i < 40; ++i) {
        const std::string n = "P" + std::to_string(i);
        writeBundle(f.vst / (n + ".vst"), n, "1");
        if (i % 2 == 0)
            writeBundle(f.aax / (n + ".aaxplugin"), n, "1");
        if (i % 3 == 0)
            writeBundle(f.components / (n + ".component"), n, "1");
        if (i % 4 == 0)
            names.push_back(n);
    }
    names.push_back("Missing");
    writeBundle(f.vst / "Dup.vst", "P0", "2");  // a second bundle with a sought name
    const auto plan = planRemoval(names, f);
    // Dup.vst makes 41 in the VST folder, so 75 plists exist in all. Reading a folder again for
    // each of the 11 names would go far beyond that.
    EXPECT_LE(plan.plistReads, 41u + 20u + 14u);

    // The plain way, one search for each name and folder, is the measure. With two bundles called
    // P0 the plan must also settle on the same one as searchFolder.
    std::vector<std::string> fresh;
    for (const std::string& n : names)
        for (const auto& folder : {f.vst, f.aax, f.components})
            if (const auto hit = searchFolder(folder, n))
                fresh.push_back(hit->string());
    EXPECT_EQ(plan.paths, fresh);
}

TEST(DeleteProducts, HandsEveryPathOnEvenWhenNoneWasFound)
{
    ThreeFolders t;
    ProductTable table;
    InstalledProducts owner(&table, nullptr, nullptr);
    Product echo("Echo", "1", &owner);
    Product none("Nowhere", "1", &owner);
    std::vector<std::vector<std::string>> handed;
    // Stands in for the real removal: it deletes nothing, keeps each list in the order of the
    // calls and reports success.
    const PathRemover remover = [&](const std::vector<std::string>& p) {
        handed.push_back(p);
        return true;
    };
    EXPECT_TRUE(deleteProducts({&none}, t.f, remover));
    EXPECT_TRUE(deleteProducts({}, t.f, remover));
    EXPECT_TRUE(deleteProducts({&echo, &none}, t.f, remover));
    // Three calls must give three lists, the empty ones included, so the remover is asked even
    // when there is nothing to delete.
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_TRUE(handed[0].empty());
    EXPECT_TRUE(handed[1].empty());
    // Echo's three paths alone; the product that was not found adds no placeholder.
    EXPECT_EQ(handed[2].size(), 3u);
    EXPECT_FALSE(deleteProducts({&echo}, t.f, [](const auto&) { return false; }));
}

}  // namespace
