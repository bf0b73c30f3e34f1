// A VST folder that is not safe to work in lists nothing and plans nothing, by the same rule the
// engine works by (its side is in the core's tests, on the same table).

#include "model/InstallerUtilityFunctions.h"
#include "model/ProductDictionary.h"
#include "support/AsRoot.h"
#include "support/CaseNames.h"
#include "support/FolderArrangements.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

class SafeFolders : public ::testing::TestWithParam<TrustCase> {};

TEST_P(SafeFolders, TheListAndThePlanFollowTheFoldersTrust)
{
    const TrustCase& c = GetParam();
    if (c.needsRoot && !isRoot())
        GTEST_SKIP() << "changing owners needs root";
    const ArrangedTree a(c);
    const PluginFolders& folders = a.t.f;

    ProductTable table;
    InstalledProducts products(&table, nullptr);
    std::string refused;
    PopulateProductDictionary(&products, folders, &refused);
    EXPECT_EQ(products.getProductCount(), c.trusted ? 1 : 0);
    EXPECT_EQ(refused.empty(), c.trusted) << refused;

    const RemovalPlan plan = planRemoval({"Echo"}, folders);
    EXPECT_EQ(plan.paths.size(), c.trusted ? 1u : 0u);
    ASSERT_EQ(plan.products.size(), 1u);
    EXPECT_EQ(plan.products.front().kept.size(), c.trusted ? 0u : 1u) << "kept, with its reason";
}

INSTANTIATE_TEST_SUITE_P(Arrangements, SafeFolders, ::testing::ValuesIn(trustCases()), ByTitle());

}  // namespace
