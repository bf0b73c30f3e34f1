/*
 * Checks which paths a removal plan holds for given product names, in which order, and what
 * deleteProducts then hands to the remover. The tests write small bundles into a temporary tree,
 * plan from it and compare whole path lists, so a wrong order fails as well as a wrong path. Paths
 * come product by product in the order asked, and within a product as VST, AAX, Components. Names
 * match exactly by their bytes, and a listed entry decides between VST bundles that share a name.
 * The remover is a lambda that only records its paths, so no test here deletes a bundle.
 */
#include "install/RemovalPlan.h"
#include "install/FolderIndex.h"
#include "model/InstallerUtilityFunctions.h"
#include "model/ProductDictionary.h"
#include "support/CaseNames.h"
#include "support/TempTree.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// A fixture of the three folders: Echo everywhere, Bass only in Components, Tape in VST and AAX.
struct ThreeFolders {
    TempTree tree;
    // Must stay below tree: members are initialised in the order they are declared, and this one
    // is made from tree.
    PluginFolders f = tree.makeFolders();
    ThreeFolders()
    {
        writeBundle(f.vst / "Echo.vst", "Echo", "1.0");
        // The binary list sits beside the XML ones under one name, so a plan for Echo is complete
        // only if both formats are read.
        writeBundle(f.aax / "Echo.aaxplugin", "Echo", "1.0", PlistFormat::Binary);
        writeBundle(f.components / "Echo.component", "Echo", "1.0");
        writeBundle(f.components / "Bass.component", "Bass", "1.0");
        writeBundle(f.vst / "Tape.vst", "Tape", "1.0");
        writeBundle(f.aax / "Tape.aaxplugin", "Tape", "1.0");
        // No case asks for this name, so its path in a plan would mean that bundles are taken
        // without a match.
        writeBundle(f.components / "Other.component", "Other Maker", "1.0");
    }
    std::string vst(const char* n) const { return (f.vst / n).string(); }
    std::string aax(const char* n) const { return (f.aax / n).string(); }
    std::string au(const char* n) const { return (f.components / n).string(); }
};

// Paths are given by folder and entry name, so the cases can stand outside the fixture.
struct PlanCase {
    const char* title;
    std::vector<std::string> names;
    // Listed in the order the plan must have, since the row is compared without sorting.
    std::vector<std::pair<char, const char*>> paths;  // 'v' VST, 'a' AAX, 'c' Components
};

// A name found nowhere adds no path and does not disturb the others: {"Nowhere", "Bass"} gives
// just the one path for Bass.
const PlanCase kPlanCases[] = {
    {"Present in all three", {"Echo"}, {{'v', "Echo.vst"}, {'a', "Echo.aaxplugin"}, {'c', "Echo.component"}}},
    {"Only in Components", {"Bass"}, {{'c', "Bass.component"}}},
    {"Found nowhere", {"Nowhere"}, {}},
    {"Nowhere beside found ones", {"Nowhere", "Bass"}, {{'c', "Bass.component"}}},
    {"Two products keep their order",
     {"Tape", "Echo"},
     {{'v', "Tape.vst"}, {'a', "Tape.aaxplugin"}, {'v', "Echo.vst"}, {'a', "Echo.aaxplugin"}, {'c', "Echo.component"}}},
    {"Empty input", {}, {}},
    {"Case differs", {"echo"}, {}},
};

class PlanRows : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanRows, PathsPerProductInFolderOrder)
{
    ThreeFolders t;
    std::vector<std::string> expected;
    // Any letter other than 'v' and 'a' stands for Components.
    for (const auto& [folder, name] : GetParam().paths)
        expected.push_back(folder == 'v' ? t.vst(name) : folder == 'a' ? t.aax(name) : t.au(name));
    EXPECT_EQ(planRemoval(GetParam().names, t.f).paths, expected);
}

INSTANTIATE_TEST_SUITE_P(RemovalPlan, PlanRows, ::testing::ValuesIn(kPlanCases), ByTitle());

TEST(RemovalPlan, AaxPathKeepsItsSpacesAndNoEscapes)
{
    ThreeFolders t;
    // The folders are worked out from the root again here, so under() must lead to the ones the
    // fixture filled.
    const auto plan = planRemoval({"Tape"}, PluginFolders::under(t.tree.root()));
    // The next checks index paths[1], which is the AAX entry because VST comes first and Tape has
    // no component.
    ASSERT_EQ(plan.paths.size(), 2u);
    EXPECT_NE(plan.paths[1].find("Application Support"), std::string::npos);
    // A path turned into a URL would carry its space as "%20", and no file has that name.
    EXPECT_EQ(plan.paths[1].find('%'), std::string::npos);
    EXPECT_NE(plan.paths[1].back(), '/');
}

TEST(RemovalPlan, ReadsEachInfoPlistAtMostOnceAndMatchesFreshSearches)
{
    TempTree tree;
    const auto f = tree.makeFolders();
    std::vector<std::string> names;
    // Makes 40 VST bundles, 20 AAX bundles for the even numbers and 14 components for 0, 3, ...
    // 39. The names sought are the ten from P0, P4, ... to P36.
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
    // P0 now has two VST bundles. Which comes first depends on the listing, so the expected path
    // is looked up below, not written out.
    writeBundle(f.vst / "Dup.vst", "P0", "2");  // a second bundle with a sought name
    const auto plan = planRemoval(names, f);
    // 41 VST bundles (40 and Dup), 20 AAX and 14 Components make 75 lists. Searching afresh for
    // each of the 11 names would read many of them again and go past this bound.
    EXPECT_LE(plan.plistReads, 41u + 20u + 14u);

    std::vector<std::string> fresh;
    // Products outside, folders inside: the same nesting gives the order the plan must have.
    for (const std::string& n : names)
        for (const auto& folder : {f.vst, f.aax, f.components})
            if (const auto hit = searchFolder(folder, n))
                fresh.push_back(hit->string());
    EXPECT_EQ(plan.paths, fresh);
}

// The bundle a product was listed from is the one planned, while it still carries the product's
// name; otherwise the VST folder is searched as for a product given by name alone.
struct ListedCase {
    const char* title;
    const char* listed;   // the entry the product was listed from, below the VST folder ("" for none)
    const char* planned;  // the VST entry planned, or "" for none
    const char* outside;  // when set, the listed entry is this one outside the folders
};

// "first" stands for whichever of One.vst and Two.vst the folder lists first, which is known only
// at run time.
const ListedCase kListedCases[] = {
    {"The listed entry of two with one name", "Two.vst", "Two.vst", nullptr},
    {"The other listed entry of two with one name", "One.vst", "One.vst", nullptr},
    {"No listed entry: the first in listing order", "", "first", nullptr},
    {"A listed entry that now carries another name: looked up", "Other.vst", "first", nullptr},
    {"A listed entry that is gone: looked up", "Gone.vst", "first", nullptr},
    {"A listed entry outside the VST folder: looked up", "", "first", "Elsewhere.vst"},
};

class ListedRows : public ::testing::TestWithParam<ListedCase> {};

TEST_P(ListedRows, PlansTheListedBundleWhileItCarriesTheName)
{
    const ListedCase& c = GetParam();
    TempTree tree;
    const PluginFolders f = tree.makeFolders();
    writeBundle(f.vst / "One.vst", "Same", "1.0");
    writeBundle(f.vst / "Two.vst", "Same", "2.0");
    writeBundle(f.vst / "Other.vst", "Other", "1.0");
    writeBundle(f.aax / "Same.aaxplugin", "Same", "1.0");
    writeBundle(tree / "Elsewhere.vst", "Same", "1.0");
    const std::vector<std::string> order = rawListing(f.vst);
    // The result can be dereferenced because One.vst and Two.vst are both in the listing, so a
    // name other than Other.vst is found.
    const std::string first =
        *std::find_if(order.begin(), order.end(), [](const std::string& n) { return n != "Other.vst"; });
    // An outside entry wins over a listed one, and with neither the string is empty. For
    // "Gone.vst" this builds a path in the VST folder at which nothing was written.
    const std::string listed = c.outside ? (tree / c.outside).string() : *c.listed ? (f.vst / c.listed).string() : "";
    // Spelling out the element type picks the overload that takes listed entries instead of bare
    // names.
    const RemovalPlan plan = planRemoval(std::vector<PlannedProduct>{{"Same", listed}}, f);
    const std::string planned = std::string(c.planned) == "first" ? first : c.planned;
    // The listed entry settles only the VST path. The AAX bundle is found by name, so it is
    // expected in every row.
    EXPECT_EQ(plan.paths, (std::vector<std::string>{(f.vst / planned).string(), (f.aax / "Same.aaxplugin").string()}));
}

INSTANTIATE_TEST_SUITE_P(RemovalPlan, ListedRows, ::testing::ValuesIn(kListedCases), ByTitle());

TEST(DeleteProducts, AnEmptyPlanStartsNothingAndTheRestGoInOneRemoval)
{
    ThreeFolders t;
    ProductTable table;
    InstalledProducts owner(&table, nullptr);
    Product echo("Echo", "1", &owner);
    Product none("Nowhere", "1", &owner);
    // Holds one element per call of the remover, so its size is the number of removals started.
    std::vector<std::vector<std::string>> handed;
    const PathRemover remover = [&](const std::vector<std::string>& p, const RemovalWatch&) {
        handed.push_back(p);
        return RemovalOutcome::allRemoved(p);
    };
    EXPECT_EQ(deleteProducts({&none}, t.f, remover).start.kind, RemovalStart::Kind::NothingToDo);
    EXPECT_EQ(deleteProducts({}, t.f, remover).start.kind, RemovalStart::Kind::NothingToDo);
    EXPECT_TRUE(handed.empty()) << "no path: no rights asked, no script started";
    // The product found nowhere adds no path, and its presence does not stop the removal of the
    // other.
    const RemovalOutcome outcome = deleteProducts({&echo, &none}, t.f, remover);
    EXPECT_TRUE(outcome.started());
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0],
              (std::vector<std::string>{t.vst("Echo.vst"), t.aax("Echo.aaxplugin"), t.au("Echo.component")}));
    EXPECT_NE(std::find_if(outcome.installedAfter.begin(),
                           outcome.installedAfter.end(),
                           [](const ListedBundle& b) { return b.name == "Echo"; }),
              outcome.installedAfter.end())
        << "the bundle was not really deleted, so the read-back still lists it";
}

TEST(DeleteProducts, FindsANameThatIsNotValidUtf8ByItsBytes)
{
    TempTree tree;
    const PluginFolders f = tree.makeFolders();
    // An XML list declared ISO-8859-1: the name's bytes are not UTF-8.
    const std::string latin1Name = "Caf\xe9 Reverb";
    // In UTF-8 the byte E9 would open a three-byte sequence, but a space follows it here, so the
    // name cannot be read as UTF-8.
    const std::string plist = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>CFBundleName</key><string>" +
                              latin1Name +
                              "</string>"
                              "<key>CFBundleVersion</key><string>1.0</string></dict></plist>\n";
    for (const auto& bundle : {f.vst / "Cafe.vst", f.aax / "Cafe.aaxplugin", f.components / "Cafe.component"})
        writeFile(bundle / "Contents/Info.plist", plist);
    ProductTable table;
    InstalledProducts products(&table, nullptr);
    PopulateProductDictionary(&products, f);
    // Three bundles with the same name bytes make one product.
    ASSERT_EQ(products.getProductCount(), 1);
    Product* cafe = products.productFor(products.allKeys().front());
    EXPECT_TRUE(cafe->getName().contains(QChar::ReplacementCharacter)) << "only the display text is mended";
    EXPECT_EQ(cafe->getBundleName(), latin1Name);
    // Planning by the display text would look for the replacement character, which no bundle's
    // name holds, and find nothing.
    EXPECT_EQ(planProducts({cafe}, f).paths,
              (std::vector<std::string>{(f.vst / "Cafe.vst").string(),
                                        (f.aax / "Cafe.aaxplugin").string(),
                                        (f.components / "Cafe.component").string()}));
}

}  // namespace
