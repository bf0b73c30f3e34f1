/*
 * Builds small plug-in folders on disk and checks what a scan of them puts into the product
 * collection: which names are listed, which bundle stands for a name that several share, and what
 * is left out. A scan case typically writes bundles into a temporary tree, runs
 * PopulateProductDictionary on its folders and looks products up by key in the same collection.
 * Where the result hangs on the order in which the system lists a folder, the expectation is
 * worked out from rawListing. The last cases try the search for one name and the visible listing
 * by themselves.
 */
#include "install/FolderListing.h"
#include "model/InstallerUtilityFunctions.h"
#include "model/ProductDictionary.h"
#include "support/CaseNames.h"
#include "support/PlistBytes.h"
#include "support/TempTree.h"
#include "ui/toolkit/TextView.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace rq;
using namespace rq::test;

namespace {

// The collection holds the table's address, so table stands first: members are built in this order
// and destroyed in reverse, and the table outlives the collection.
struct Scan {
    ProductTable table;
    InstalledProducts products{&table, nullptr};
};

// Fills the caller's Scan and returns its keys, so that a test can go on to look up products in
// that Scan.
QStringList scanNames(const PluginFolders& folders, Scan& scan)
{
    PopulateProductDictionary(&scan.products, folders);
    return scan.products.allKeys();
}

TEST(Scan, MissingOrEmptyFolderGivesNoProducts)
{
    TempTree tree;
    // This half runs before makeFolders is called on the tree, so the order of the halves matters.
    // Each has its own Scan, so neither result can come from the other.
    Scan missing;
    EXPECT_TRUE(scanNames(PluginFolders::under(tree.root()), missing).isEmpty());
    Scan empty;
    EXPECT_TRUE(scanNames(tree.makeFolders(), empty).isEmpty());
}

TEST(Scan, ListsByBundleNameNotFolderName)
{
    TempTree tree;
    const auto folders = tree.makeFolders();
    writeBundle(folders.vst / "qv_echo_x64.vst", "Echo Chamber", "2.1");
    // The second bundle's plist is binary, so one scan has to read both formats.
    writeBundle(folders.vst / "Tape.vst", "Tape Drift", "1.0", PlistFormat::Binary);
    Scan scan;
    // QStringList compares element by element, so this checks the order of the names too.
    EXPECT_EQ(scanNames(folders, scan), (QStringList{"Echo Chamber", "Tape Drift"}));
    EXPECT_EQ(scan.products.productFor("Echo Chamber")->getName(), "Echo Chamber");
}

TEST(Scan, TwoBundlesWithOneNameGiveOneProductTheLaterInListingOrder)
{
    TempTree tree;
    const auto folders = tree.makeFolders();
    writeBundle(folders.vst / "One.vst", "Same", "1.0");
    writeBundle(folders.vst / "Two.vst", "Same", "2.0");
    // The file system decides the listing order, so the expected version is read off it: if
    // Two.vst is listed last, 2.0 must show, otherwise 1.0.
    const std::vector<std::string> order = rawListing(folders.vst);
    const std::string laterVersion = order.back() == "Two.vst" ? "2.0" : "1.0";
    Scan scan;
    ASSERT_EQ(scanNames(folders, scan), QStringList{"Same"});
    Product* same = scan.products.productFor("Same");
    same->makeViews();  // a row not yet placed has no texts
    const auto* version = same->findChild<TextView*>("versionText");
    ASSERT_TRUE(version);
    EXPECT_EQ(version->string().toStdString(), laterVersion);
}

// Names whose bytes differ may show alike (bytes that are not UTF-8 show as U+FFFD, a leading
// byte-order mark not at all): of the entries that show alike, the later in listing order is listed.
struct ShownAlikeCase {
    const char* title;
    // The position gives the folder name: the name at index 2 goes into B2.vst.
    std::vector<std::string> names;  // one bundle each
};

const std::string kByteOrderMark = "\xEF\xBB\xBF";

// In the third row, for example, entries 0, 2 and 4 show as "Caf" and U+FFFD, and entries 1, 3 and
// 5 as "Cafe": six bundles, two products.
const ShownAlikeCase kShownAlikeCases[] = {
    {"The same bytes twice", {"Echo", "Echo", "Tape"}},
    {"Five bundles of one name", {"Echo", "Echo", "Echo", "Tape", "Echo", "Echo"}},
    {"Three of one name among names that show alike",
     {"Caf\xE9", "Cafe", "Caf\xEF\xBF\xBD", "Cafe", "Caf\xE9", "Cafe"}},
    {"A byte-order mark before a name", {kByteOrderMark + "Echo", "Echo", "Tape"}},
    {"A name and the same after a byte-order mark", {"Echo", kByteOrderMark + "Echo", "Tape"}},
    {"A byte that is not UTF-8 and the replacement character itself", {"Caf\xE9", "Caf\xEF\xBF\xBD", "Cafe"}},
    {"The replacement character itself and a byte that is not UTF-8", {"Caf\xEF\xBF\xBD", "Caf\xE9", "Cafe"}},
    {"Two bytes that are not UTF-8 show alike", {"A\xFF", "A\xFE", "A\xC0", "A"}},
    {"Accents as stored, and one that is not UTF-8", {"Caf\xC3\xA9", "Caf\xC3\xA9", "Caf\xE9"}},
};

class ShownAlike : public ::testing::TestWithParam<ShownAlikeCase> {};

TEST_P(ShownAlike, TheLaterInListingOrderIsListed)
{
    TempTree tree;
    const auto folders = tree.makeFolders();
    std::map<std::string, QString> shownAs;  // by entry
    for (std::size_t i = 0; i < GetParam().names.size(); ++i) {
        const std::string entry = "B" + std::to_string(i) + ".vst";
        const std::string& name = GetParam().names[i];
        // The plist is put together by hand so that the name's bytes reach the disk as the case
        // gives them.
        writeFile(folders.vst / entry / "Contents/Info.plist",
                  xmlDict("<key>CFBundleName</key><string>" + name + "</string>\n"));
        shownAs[entry] = QString::fromStdString(name);
    }
    // Walking the entries in listing order and overwriting leaves, for each shown name, the entry
    // listed last.
    std::map<QString, std::string> later;  // by what shows: the entry listed last
    for (const std::string& entry : rawListing(folders.vst))
        later[shownAs.at(entry)] = entry;
    Scan scan;
    PopulateProductDictionary(&scan.products, folders);
    // The loop below looks up expected names and would not notice an extra product; the count
    // does.
    ASSERT_EQ(scan.products.getProductCount(), static_cast<qint64>(later.size()));
    for (const auto& [shown, entry] : later) {
        const Product* product = scan.products.productFor(shown);
        ASSERT_TRUE(product) << shown.toStdString();
        EXPECT_EQ(product->getListedEntry(), (folders.vst / entry).string()) << shown.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Scan, ShownAlike, ::testing::ValuesIn(kShownAlikeCases), ByTitle());

TEST(Scan, HiddenEntriesAndLooseFilesAreLeftOut)
{
    TempTree tree;
    const auto folders = tree.makeFolders();
    writeBundle(folders.vst / ".Hidden.vst", "Hidden", "1.0");
    writeFile(folders.vst / "readme.txt", "not a bundle");
    writeBundle(folders.vst / "Shown.vst", "Shown", "1.0");
    Scan scan;
    EXPECT_EQ(scanNames(folders, scan), QStringList{"Shown"});
    // The search by name must pass over the hidden bundle as well, not just the list.
    EXPECT_FALSE(searchDirForProduct(folders.vst, "Hidden"));
}

TEST(Scan, ProductsOnlyInAaxOrComponentsAreNotListed)
{
    TempTree tree;
    const auto folders = tree.makeFolders();
    writeBundle(folders.aax / "OnlyAax.aaxplugin", "Only AAX", "1.0");
    writeBundle(folders.components / "OnlyAu.component", "Only AU", "1.0");
    Scan scan;
    EXPECT_TRUE(scanNames(folders, scan).isEmpty());
}

TEST(Scan, EntriesThatFallShortBesideGoodOnes)
{
    TempTree tree;
    const auto folders = tree.makeFolders();
    writeBundle(folders.vst / "Good.vst", "Good", "1.0");
    writeBundle(folders.vst / "NoVersion.vst", std::map<std::string, std::string>{{"CFBundleName", "No Version"}});
    writeBundle(folders.vst / "NoName.vst", std::map<std::string, std::string>{{"CFBundleVersion", "1.0"}});
    // Plists nested very deeply, one as XML and one as binary: neither may be listed, nor keep
    // Good from being listed.
    writeFile(folders.vst / "Deep.vst/Contents/Info.plist", deepXml(200000));
    writeFile(folders.vst / "DeepBin.vst/Contents/Info.plist", deepBinary(140000));
    std::filesystem::create_directories(folders.vst / "Fifo.vst/Contents");
    // A plain open for reading on a FIFO with no writer blocks, so a scan that did so would hang
    // here.
    ASSERT_EQ(::mkfifo((folders.vst / "Fifo.vst/Contents/Info.plist").c_str(), 0644), 0);
    // A link to itself, which cannot be resolved to a folder.
    std::filesystem::create_directory_symlink(folders.vst / "Loop.vst", folders.vst / "Loop.vst");
    Scan scan;
    EXPECT_EQ(scanNames(folders, scan), (QStringList{"Good", "No Version"}));
    Product* noVersion = scan.products.productFor("No Version");
    noVersion->makeViews();
    const auto* version = noVersion->findChild<TextView*>("versionText");
    // A null QString equals an empty one, so this asks for no version text, whichever of the two
    // it is.
    EXPECT_EQ(version->string(), QString());
}

// Bundles past the entry budget are counted, and once a removal is over those that then fit come
// into the list, so the counter only reads "No Installed Products Found" when none remain.
TEST(Scan, EntriesPastTheBudgetAreCountedAndListedOnceARemovalMakesRoom)
{
    TempTree tree;
    const auto folders = tree.makeFolders();
    for (int i = 0; i < 25; ++i)
        writeBundle(
            folders.vst / ("P" + std::to_string(i) + ".vst"), "P" + std::to_string(i), "1." + std::to_string(i));
    // Deletes in this process and reports each path as removed, so the case needs no elevation.
    const PathRemover deleting = [](const std::vector<std::string>& paths, const RemovalWatch&) {
        for (const std::string& p : paths)
            std::filesystem::remove_all(p);
        return RemovalOutcome::allRemoved(paths);
    };
    ProductTable table;
    InstalledProducts products(&table, nullptr);
    std::size_t leftOut = 0;
    PopulateProductDictionary(
        &products, folders, nullptr, &leftOut, ScanBudget{10, ScanBudget{}.bytes, ScanBudget{}.nodes});
    EXPECT_EQ(products.getProductCount(), 10);
    EXPECT_EQ(leftOut, 15u);
    // Pairs of products listed and bundles on disk after each round. Of 25 bundles 10 are listed;
    // removing them leaves 15, of which 10 fit again, then 5, then none.
    for (const auto& [listed, onDisk] : {std::pair{10, 15}, std::pair{5, 5}, std::pair{0, 0}}) {
        products.selectAllProducts(1);
        const RemovalPlan plan = planProducts(products.selectedProducts(), folders);
        // The inner call is an argument, so the bundles are off the disk before the collection
        // updates itself.
        products.removeSelectedProducts(plan, removePlanned(plan, folders, deleting));
        EXPECT_EQ(products.getProductCount(), listed);
        EXPECT_EQ(static_cast<int>(listVisibleEntries(folders.vst).size()), onDisk);
        for (const QString& key : products.allKeys()) {
            // Each bundle was written with its name equal to its folder's stem, so the key P7 must
            // lead to P7.vst.
            const std::filesystem::path entry = products.productFor(key)->getListedEntry();
            EXPECT_EQ(entry, folders.vst / (key.toStdString() + ".vst")) << "a product listed afresh knows its entry";
        }
    }
}

struct SoughtCase {
    const char* title;
    const char* sought;
    bool found;
};

// The last two rows look alike on screen but differ in code points: U+00E9 against "e" followed by
// U+0301.
const SoughtCase kSoughtCases[] = {
    {"The name as stored", "Echo", true},
    {"Lower case", "echo", false},
    {"Upper case", "ECHO", false},
    {"A trailing space", "Echo ", false},
    {"A leading space", " Echo", false},
    {"A precomposed accent as stored", "Caf\xC3\xA9", true},
    {"The decomposed accent, since nothing is normalised", "Cafe\xCC\x81", false},
};

class Sought : public ::testing::TestWithParam<SoughtCase> {};

TEST_P(Sought, MatchesExactlyAndCaseSensitively)
{
    TempTree tree;
    const auto folders = tree.makeFolders();
    writeBundle(folders.vst / "a.vst", "Echo", "1.0");
    writeBundle(folders.vst / "b.vst", "Caf\xC3\xA9", "1.0");  // precomposed
    EXPECT_EQ(static_cast<bool>(searchDirForProduct(folders.vst, QString::fromUtf8(GetParam().sought))),
              GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Search, Sought, ::testing::ValuesIn(kSoughtCases), ByTitle());

TEST(Search, FirstMatchInListingOrderAndAnyMakersComponent)
{
    TempTree tree;
    const auto folders = tree.makeFolders();
    writeBundle(folders.components / "First.component", "Shared", "1.0");
    writeBundle(folders.components / "Second.component", "Shared", "2.0");
    // This bundle has no name to match. It may come anywhere in the listing, even first, and the
    // search has to go on past it.
    writeBundle(folders.components / "Broken.component", std::map<std::string, std::string>{});
    const std::vector<std::string> order = rawListing(folders.components);
    std::string first;
    for (const auto& n : order)
        if (n != "Broken.component" && first.empty())
            first = n;
    const auto found = searchDirForProduct(folders.components, "Shared");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->filename().string(), first);
    EXPECT_EQ(found->parent_path(), folders.components);
}

TEST(Listing, OneLevelWithoutHiddenNames)
{
    TempTree tree;
    writeFile(tree / "dir/a", "");
    writeFile(tree / "dir/sub/b", "");
    writeFile(tree / "dir/.c", "");
    const auto entries = listVisibleEntries(tree / "dir");
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const auto& e : entries)
        names.push_back(e.filename().string());
    // Listing order is not fixed, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "sub"}));
    EXPECT_TRUE(listVisibleEntries(tree / "missing").empty());
    EXPECT_TRUE(listVisibleEntries(tree / "dir/a").empty());  // a file is no folder
}

TEST(Listing, UnreadableFolderIsEmpty)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder whatever its mode";
    TempTree tree;
    // The folder does hold a file, so an empty result can only come from its not being readable.
    writeFile(tree / "locked/a", "");
    std::filesystem::permissions(tree / "locked", std::filesystem::perms::none);
    EXPECT_TRUE(listVisibleEntries(tree / "locked").empty());
}

}  // namespace
