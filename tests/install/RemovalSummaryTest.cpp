// What a removal left, placed by what the VST folder lists afterwards and by what is on disk: the
// window says "listed again" only of what is listed again.

#include "install/RemovalSummary.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>
#include <set>

using namespace rq;
using namespace rq::test;

namespace {

// Made-up paths: the tests hand in both the listing and the answers about the disk, so no such
// folder has to exist.
const std::string kVst = "/L/VST/";
const std::string kAu = "/L/Components/";

// Echo with a VST bundle and a component, as the plan hands them over.
RemovalPlan echoPlan()
{
    RemovalPlan plan;
    plan.products.push_back({"Echo", {kVst + "Echo.vst", kAu + "Echo.component"}, {}});
    // The plan holds the paths twice, per product and as one list; both put the VST bundle first,
    // as the rows below do.
    plan.paths = plan.products.front().paths;
    return plan;
}

PathOutcome removed(const std::string& p) { return {p, PathOutcome::Kind::Removed, {}, {}}; }
// An empty where stands for a bundle still at its own path; otherwise it is the place the bundle
// was moved to and could not return from.
PathOutcome failed(const std::string& p, const std::string& where = {})
{
    return {p, PathOutcome::Kind::Failed, because("", "EPERM"), where};
}
PathOutcome unreported(const std::string& p)
{
    return {p, PathOutcome::Kind::Unreported, because(reason::kUnreported), {}};
}

struct SummaryCase {
    const char* title;
    std::vector<PathOutcome> paths;
    // Set apart from onDisk because the two can differ: a component that stayed is on disk, yet a
    // listing of the VST folder does not show it.
    std::vector<ListedBundle> listedAfter;
    std::set<std::string> onDisk;
    std::vector<std::pair<Remaining::Place, std::string>> expected;  // place and path, in order
};

// A failed bundle with a where is Hidden, though neither listed nor on disk at its path. An
// unreported one is Unknown if its path is empty and NotListed if the component is still there. In
// the last row both paths went, and the answer names Echo 2.vst, which the plan never held.
const SummaryCase kCases[] = {
    {"Everything went", {removed(kVst + "Echo.vst"), removed(kAu + "Echo.component")}, {}, {}, {}},
    {"The VST bundle stayed, so the product is listed again",
     {failed(kVst + "Echo.vst"), removed(kAu + "Echo.component")},
     {{"Echo", kVst + "Echo.vst"}},
     {kVst + "Echo.vst"},
     {{Remaining::Place::ListedAgain, kVst + "Echo.vst"}}},
    {"The component stayed after the VST bundle went: on disk, not listed",
     {removed(kVst + "Echo.vst"), failed(kAu + "Echo.component")},
     {},
     {kAu + "Echo.component"},
     {{Remaining::Place::NotListed, kAu + "Echo.component"}}},
    {"A bundle that could not go back lies hidden",
     {failed(kVst + "Echo.vst", "/L/VST/.removeProduct-staging.x/Echo.vst"), removed(kAu + "Echo.component")},
     {},
     {},
     {{Remaining::Place::Hidden, kVst + "Echo.vst"}}},
    {"Killed: the one being removed is gone from its place, the other still there",
     {unreported(kVst + "Echo.vst"), unreported(kAu + "Echo.component")},
     {},
     {kAu + "Echo.component"},
     {{Remaining::Place::Unknown, kVst + "Echo.vst"}, {Remaining::Place::NotListed, kAu + "Echo.component"}}},
    {"Both went, but another VST bundle carries the name",
     {removed(kVst + "Echo.vst"), removed(kAu + "Echo.component")},
     {{"Echo", kVst + "Echo 2.vst"}},
     {kVst + "Echo 2.vst"},
     {{Remaining::Place::SameName, kVst + "Echo 2.vst"}}},
};

class WhatRemains : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(WhatRemains, PlacesEachBundleByWhatIsListedAndOnDisk)
{
    const SummaryCase& c = GetParam();
    RemovalOutcome outcome;
    outcome.start.kind = RemovalStart::Kind::Started;
    outcome.paths = c.paths;
    outcome.installedAfter = c.listedAfter;
    const std::vector<Remaining> left =
        whatRemains(echoPlan(), outcome, [&](const std::string& p) { return c.onDisk.count(p) > 0; });
    // Reduced to pairs so that one comparison covers place, path, order and number: a bundle too
    // many fails as surely as one missing.
    std::vector<std::pair<Remaining::Place, std::string>> got;
    got.reserve(left.size());
    for (const Remaining& r : left)
        got.emplace_back(r.place, r.path);
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(RemovalSummary, WhatRemains, ::testing::ValuesIn(kCases), ByTitle());

// The plan is empty, so both results can only come from the earlier outcomes.
TEST(RemovalSummary, WhatAnInterruptedRemovalCouldNotFinishIsNamedToo)
{
    RemovalOutcome outcome;
    outcome.start.kind = RemovalStart::Kind::Started;
    outcome.earlier = {removed(kVst + "Old.vst"),
                       failed(kVst + "Back.vst"),
                       failed(kAu + "Hid.component", "/L/Components/.s/Hid.component")};
    outcome.installedAfter = {{"Back", kVst + "Back.vst"}};
    // The disk answers yes for every path, so Old.vst drops out because it was reported removed,
    // and Hid.component is Hidden because of its where. Three outcomes thus leave two entries.
    const std::vector<Remaining> left = whatRemains({}, outcome, [](const std::string&) { return true; });
    // ASSERT, because the lines below index into the vector and must not run on a shorter one.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].place, Remaining::Place::ListedAgain);
    EXPECT_TRUE(left[0].earlier);
    EXPECT_EQ(left[1].place, Remaining::Place::Hidden);
    EXPECT_EQ(left[1].where, "/L/Components/.s/Hid.component");
}

}  // namespace
