// Odd entries in the plug-in folders: the scan and the planning finish, list the good bundles and
// never plan a path outside the folders.

#include "install/RemovalPlan.h"
#include "model/InstallerUtilityFunctions.h"
#include "model/ProductDictionary.h"
#include "support/PlistBytes.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace rq;
using namespace rq::test;

namespace {

TEST(OddEntries, ScanAndPlanningFinishAndStayInsideTheFolders)
{
    TempTree tree;
    const PluginFolders f = tree.makeFolders();
    writeBundle(tree / "elsewhere/Target.vst", "Linked Elsewhere", "1.0");
    for (const auto& folder : {f.vst, f.aax, f.components}) {
        writeBundle(folder / "Good.bundle", "Good", "1.0");
        std::filesystem::create_directory_symlink(folder / "loop-a", folder / "loop-b");
        std::filesystem::create_directory_symlink(folder / "loop-b", folder / "loop-a");
        std::filesystem::create_directory_symlink(tree / "elsewhere/Target.vst", folder / "Linked.vst");
        writeBundle(folder / "Locked.bundle", "Locked", "1.0");
        ::chmod((folder / "Locked.bundle").c_str(), 0);
        writeBundle(folder / "new\nline.bundle", "New\nLine", "1.0");
        writeBundle(folder / "bad\xff\xfe utf8.bundle", "Bad bytes name", "1.0");
        writeFile(folder / "xml-bad-utf8.bundle/Contents/Info.plist",
                  xmlDict("<key>CFBundleName</key><string>Bad \xc3\x28 text</string>\n"));
    }
    for (int i = 0; i < 5000; ++i)
        writeBundle(f.vst / ("Bulk" + std::to_string(i) + ".vst"), "Bulk " + std::to_string(i), "1");

    ProductTable table;
    InstalledProducts products(&table, nullptr);
    PopulateProductDictionary(&products, f);
    for (const char* name : {"Good", "Linked Elsewhere", "New\nLine", "Bad bytes name", "Bulk 0", "Bulk 4999"})
        EXPECT_TRUE(products.productFor(QString::fromUtf8(name))) << name;
    EXPECT_GE(products.getProductCount(), 5004);

    std::vector<std::string> names;
    for (const QString& key : products.allKeys())
        names.push_back(key.toStdString());
    const RemovalPlan plan = planRemoval(names, f);
    EXPECT_GE(plan.paths.size(), 5004u);
    for (const std::string& p : plan.paths) {
        const auto parent = std::filesystem::path(p).parent_path();
        EXPECT_TRUE(parent == f.vst || parent == f.aax || parent == f.components) << p;
    }
    const auto linked = planRemoval({"Linked Elsewhere"}, f).paths;
    EXPECT_EQ(linked,
              (std::vector<std::string>{(f.vst / "Linked.vst").string(),
                                        (f.aax / "Linked.vst").string(),
                                        (f.components / "Linked.vst").string()}))
        << "the link inside the folder, never its target";
}

}  // namespace
