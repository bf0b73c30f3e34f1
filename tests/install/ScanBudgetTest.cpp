// The scan of the VST folder on several threads and within a budget: the same bundles in the same
// order as a reading on one thread, cut at the first entry that would overrun the budget.

#include "install/BundleScan.h"
#include "install/FolderListing.h"
#include "install/PlistNesting.h"
#include "support/CaseNames.h"
#include "support/PlistBytes.h"
#include "support/TempTree.h"

#include <functional>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

constexpr int kBundles = 300;

// kBundles bundles, every fifth one without an Info.plist and every third in the binary form.
struct Folder {
    TempTree tree;
    std::filesystem::path vst = tree / "VST";
    Folder()
    {
        for (int i = 0; i < kBundles; ++i) {
            const std::string name = "Bundle " + std::to_string(i);
            if (i % 5 == 4)
                std::filesystem::create_directories(vst / (name + ".vst/Contents"));
            else
                writeBundle(vst / (name + ".vst"),
                            name,
                            "1." + std::to_string(i),
                            i % 3 ? PlistFormat::Xml : PlistFormat::Binary);
        }
    }
    // What reading the entries one by one, in listing order, finds and spends.
    struct Expected {
        std::vector<std::string> names;
        std::vector<ReadCost> costs;  // per entry, in listing order
    };
    Expected readOneByOne() const
    {
        Expected e;
        for (const auto& entry : listVisibleEntries(vst)) {
            ReadCost cost;
            const auto info = readBundleInfo(entry, &cost);
            e.costs.push_back(cost);
            e.names.push_back(info && info->name ? *info->name : std::string());
        }
        return e;
    }
};

std::vector<std::string> namesOf(const std::vector<ScannedBundle>& found)
{
    std::vector<std::string> names;
    for (const auto& b : found) {
        names.push_back(b.info.name.value_or(""));
        EXPECT_EQ(std::filesystem::path(b.entry).filename().string(), names.back() + ".vst");
    }
    return names;
}

// The names found in the first `entries` entries of the listing.
std::vector<std::string> foundIn(const Folder::Expected& e, std::size_t entries)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < entries && i < e.names.size(); ++i)
        if (!e.names[i].empty())
            names.push_back(e.names[i]);
    return names;
}

struct BudgetCase {
    const char* title;
    // The budget, and the number of listed entries that fit in it, from what each entry costs.
    std::function<std::pair<ScanBudget, std::size_t>(const Folder::Expected&)> make;
};

const BudgetCase kBudgets[] = {
    {"The default budget reads everything",
     [](const Folder::Expected& e) { return std::make_pair(ScanBudget{}, e.names.size()); }},
    {"Entries past the entry budget are passed over",
     [](const Folder::Expected&) {
         return std::make_pair(ScanBudget{37, ScanBudget{}.bytes, ScanBudget{}.nodes}, std::size_t{37});
     }},
    {"The bytes run out at the 101st entry",
     [](const Folder::Expected& e) {
         std::size_t bytes = 0;
         for (std::size_t i = 0; i < 100; ++i)
             bytes += e.costs[i].bytes;
         return std::make_pair(ScanBudget{ScanBudget{}.entries, bytes, ScanBudget{}.nodes}, std::size_t{100});
     }},
    {"The nodes run out at the 201st entry",
     [](const Folder::Expected& e) {
         std::size_t nodes = 0;
         for (std::size_t i = 0; i < 200; ++i)
             nodes += e.costs[i].nodes;
         // One node short of what the 201st entry needs, unless it needs none.
         std::size_t fit = 200;
         while (fit < e.costs.size() && e.costs[fit].nodes == 0)
             ++fit;
         return std::make_pair(ScanBudget{ScanBudget{}.entries, ScanBudget{}.bytes, nodes}, fit);
     }},
    {"A budget of nothing reads nothing",
     [](const Folder::Expected&) {
         return std::make_pair(ScanBudget{0, 0, 0}, std::size_t{0});
     }},
};

class ScanWithin : public ::testing::TestWithParam<std::tuple<BudgetCase, unsigned>> {};

TEST_P(ScanWithin, FindsWhatOneByOneFindsUpToTheCut)
{
    const auto& [budgetCase, threads] = GetParam();
    Folder folder;
    const Folder::Expected expected = folder.readOneByOne();
    ASSERT_EQ(expected.names.size(), static_cast<std::size_t>(kBundles));
    const auto [budget, fit] = budgetCase.make(expected);
    for (int run = 0; run < 3; ++run) {  // the threads race differently each time; the answer does not
        const BundleScan scan = scanBundles(folder.vst, budget, threads);
        EXPECT_EQ(namesOf(scan.bundles), foundIn(expected, fit)) << budgetCase.title;
        EXPECT_EQ(scan.leftOut, kBundles - fit) << "every entry past the cut is counted, with an Info.plist or not";
    }
}

INSTANTIATE_TEST_SUITE_P(Budgets, ScanWithin,
                         ::testing::Combine(::testing::ValuesIn(kBudgets), ::testing::Values(1U, 4U, 0U)),
                         [](const auto& info) {
                             const std::string n = rowName(std::get<0>(info.param).title);
                             const unsigned t = std::get<1>(info.param);
                             return n + (t ? "_on_" + std::to_string(t) + "_threads"
                                           : std::string("_on_the_default_threads"));
                         });

TEST(ScanWithin, MissingFolderIsEmpty)
{
    TempTree tree;
    const BundleScan scan = scanBundles(tree / "missing");
    EXPECT_TRUE(scan.bundles.empty());
    EXPECT_EQ(scan.leftOut, 0u);
}

// Entries that a per-file limit leaves out are counted; entries that are no bundle at all are not.
TEST(ScanWithin, ListsOverTheFileLimitsAreCountedAsLeftOut)
{
    TempTree tree;
    const auto vst = tree / "VST";
    writeBundle(vst / "Good.vst", "Good", "1.0");
    writeFile(vst / "Large.vst/Contents/Info.plist",
              xmlDict("<key>CFBundleName</key><string>" + std::string(kMaxPlistBytes, 'x') + "</string>\n"));
    writeFile(vst / "Deep.vst/Contents/Info.plist", deepXml(kMaxPlistNesting + 1));
    writeFile(vst / "DeepBinary.vst/Contents/Info.plist", deepBinary(kMaxPlistNesting + 1));
    writeFile(vst / "Broken.vst/Contents/Info.plist", "not a list");
    writeFile(vst / "Cycle.vst/Contents/Info.plist", binaryArrays({{1}, {0}}));
    std::filesystem::create_directories(vst / "Empty.vst");
    const BundleScan scan = scanBundles(vst);
    EXPECT_EQ(namesOf(scan.bundles), std::vector<std::string>{"Good"});
    EXPECT_EQ(scan.leftOut, 3u);
}

// A binary list of `levels` arrays, each holding the next twice: 2^levels - 1 nodes from a few bytes.
std::string fanOut(std::uint32_t levels)
{
    std::vector<std::vector<std::uint32_t>> objects(levels);
    for (std::uint32_t i = 0; i + 1 < levels; ++i)
        objects[i] = {i + 1, i + 1};
    return binaryArrays(objects);
}

TEST(PlistNodes, WhatAnInfoPlistNeedsPassesAndAFanOutDoesNot)
{
    std::string components;
    for (int i = 0; i < 300; ++i)
        components +=
            "<dict><key>type</key><string>aufx</string><key>subtype</key><string>s" + std::to_string(i) +
            "</string><key>manufacturer</key><string>Qrvn</string><key>name</key><string>Q: " + std::to_string(i) +
            "</string><key>version</key><integer>65536</integer></dict>";
    const std::string bigInfoPlist =
        xmlDict("<key>CFBundleName</key><string>X</string><key>AudioComponents</key><array>" + components + "</array>");
    ASSERT_TRUE(plistExpandedNodes(bigInfoPlist));
    EXPECT_GT(*plistExpandedNodes(bigInfoPlist), 3000u);

    EXPECT_EQ(plistExpandedNodes(fanOut(14)), (std::size_t{1} << 14) - 1) << "just under the cap";
    EXPECT_FALSE(plistExpandedNodes(fanOut(15))) << "just over it";
    EXPECT_LT(fanOut(15).size(), 512u) << "from a few hundred bytes";

    std::string flat;
    for (std::size_t i = 0; i < kMaxPlistNodes; ++i)
        flat += "<true/>";
    EXPECT_FALSE(plistExpandedNodes(xmlDict("<key>K</key><array>" + flat + "</array>"))) << "XML counts its elements";
}

}  // namespace
