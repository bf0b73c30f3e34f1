// Odd entries in the plug-in folders: the scan and the planning finish, list the good bundles and
// never plan a path outside the folders.

#include "install/RemovalPlan.h"
#include "model/InstallerUtilityFunctions.h"
#include "model/ProductDictionary.h"
#include "support/PlistBytes.h"
#include "support/TempTree.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

TEST(OddEntries, ScanAndPlanningFinishAndStayInsideTheFolders)
{
    TempTree tree;
    const PluginFolders f = tree.makeFolders();
    // This bundle lies outside the three folders and is reachable only through the links made in
    // the loop below, so its own path must not turn up in a plan.
    writeBundle(tree / "elsewhere/Target.vst", "Linked Elsewhere", "1.0");
    for (const auto& folder : {f.vst, f.aax, f.components}) {
        writeBundle(folder / "Good.bundle", "Good", "1.0");
        // Each link names the other, so following either one never reaches a directory. The scan
        // has to give up on both and list neither.
        std::filesystem::create_directory_symlink(folder / "loop-a", folder / "loop-b");
        std::filesystem::create_directory_symlink(folder / "loop-b", folder / "loop-a");
        // The product's name is read through the link, while the path expected later is that of
        // the link itself.
        std::filesystem::create_directory_symlink(tree / "elsewhere/Target.vst", folder / "Linked.vst");
        // With mode 0 only root can still look inside, so this name is expected only when the test
        // runs as root.
        writeBundle(folder / "Locked.bundle", "Locked", "1.0");
        ::chmod((folder / "Locked.bundle").c_str(), 0);
        writeBundle(folder / "new\nline.bundle", "New\nLine", "1.0");
        writeBundle(folder / "bad\xff\xfe utf8.bundle", "Bad bytes name", "1.0");
        // In UTF-8 the byte C3 must be followed by a continuation byte, and 28 is not one. The
        // name has to come through byte for byte all the same.
        writeFile(folder / "xml-bad-utf8.bundle/Contents/Info.plist",
                  xmlDict("<key>CFBundleName</key><string>Bad \xc3\x28 text</string>\n"));
    }
    for (int i = 0; i < 5000; ++i)
        writeBundle(f.vst / ("Bulk" + std::to_string(i) + ".vst"), "Bulk " + std::to_string(i), "1");

    ProductTable table;
    InstalledProducts products(&table, nullptr);
    PopulateProductDictionary(&products, f);
    // One product each, by the exact bytes of its name; root reads the bundle nobody may read.
    std::vector<std::pair<std::string, std::string>> named{{"Good.bundle", "Good"},
                                                           {"Linked.vst", "Linked Elsewhere"},
                                                           {"new\nline.bundle", "New\nLine"},
                                                           {"bad\xff\xfe utf8.bundle", "Bad bytes name"},
                                                           {"xml-bad-utf8.bundle", "Bad \xc3\x28 text"}};
    if (::geteuid() == 0)
        named.push_back({"Locked.bundle", "Locked"});
    // A run without root expects 5 + 5000 = 5005 names and 5 * 3 + 5000 = 5015 paths; as root it
    // is 5006 names and 5018 paths.
    std::vector<std::string> expectedNames;
    std::vector<std::string> expectedPaths;
    // Bundles of one name in three folders make one product, so the name goes in once and its path
    // three times.
    for (const auto& [file, name] : named) {
        expectedNames.push_back(name);
        for (const auto& folder : {f.vst, f.aax, f.components})
            expectedPaths.push_back((folder / file).string());
    }
    for (int i = 0; i < 5000; ++i) {
        expectedNames.push_back("Bulk " + std::to_string(i));
        expectedPaths.push_back((f.vst / ("Bulk" + std::to_string(i) + ".vst")).string());
    }
    std::vector<std::string> listedNames;
    std::vector<Product*> listed;
    for (const QString& key : products.allKeys()) {
        listed.push_back(products.productFor(key));
        listedNames.push_back(listed.back()->getBundleName());
    }
    // Listing order is up to the file system, so both sides are sorted. Sorting keeps duplicates,
    // so a product listed twice still fails the comparison.
    std::sort(expectedNames.begin(), expectedNames.end());
    std::sort(listedNames.begin(), listedNames.end());
    EXPECT_EQ(listedNames, expectedNames) << "every good bundle once, nothing else";

    // Planned as the window plans them: by each product's own name.
    std::vector<std::string> planned = planProducts(listed, f).paths;
    std::sort(planned.begin(), planned.end());
    std::sort(expectedPaths.begin(), expectedPaths.end());
    EXPECT_EQ(planned, expectedPaths) << "each bundle once, and only inside the folders";
    // This plan is compared unsorted, which also pins the folder order: VST, AAX, Components.
    const auto linked = planRemoval({"Linked Elsewhere"}, f).paths;
    EXPECT_EQ(linked,
              (std::vector<std::string>{(f.vst / "Linked.vst").string(),
                                        (f.aax / "Linked.vst").string(),
                                        (f.components / "Linked.vst").string()}))
        << "the link inside the folder, never its target";
}

}  // namespace
