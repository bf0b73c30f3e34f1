// What the window says once a removal is over, for each way it can end: product by product what
// went, what stayed and why in a musician's words, the system's own account in the details, no
// heading without anything under it, and a short word when everything went.

#include "support/CaseNames.h"
#include "ui/RemovalText.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// Paths no test makes, so that what "remains" is only what the outcome says.
const std::string kVst = "/nonexistent-rq/VST/Echo.vst";
const std::string kAax = "/nonexistent-rq/AAX/Echo.aaxplugin";
const std::string kAu = "/nonexistent-rq/Components/Echo.component";

Cause cause(const char* reason, const char* error = "", bool locked = false)
{
    Cause c = because(reason, error);
    c.locked = locked;
    return c;
}

// Echo's three bundles; the VST one ends as given, the others go.
struct ReportCase {
    const char* title;
    PathOutcome::Kind kind;
    Cause why;
    QString plain;   // the words the summary gives for the VST bundle
    QString system;  // what the details say of it (after its path)
};

const ReportCase kCases[] = {
    {"A locked file inside",
     PathOutcome::Kind::Failed,
     cause("", "EPERM", true),
     "a file inside is locked",
     "Operation not permitted (locked: `chattr -i` unlocks it)"},
    {"A read-only disk",
     PathOutcome::Kind::Failed,
     cause("", "EROFS"),
     "the disk is read-only",
     "Read-only file system (a read-only file system)"},
    {"A busy mount",
     PathOutcome::Kind::Failed,
     cause("", "EBUSY"),
     "it is in use",
     "Device or resource busy (a busy mount)"},
    {"No permission",
     PathOutcome::Kind::Failed,
     cause("", "EACCES"),
     "the system did not allow it",
     "Permission denied"},
    {"Another disk mounted inside",
     PathOutcome::Kind::Refused,
     cause(reason::kMounted),
     "another disk is attached inside it",
     "another file system is mounted at or inside it"},
    {"Another removal still running",
     PathOutcome::Kind::Refused,
     cause(reason::kBusy),
     "another removal was still running; try again once it is over",
     "another removal is still running"},
    {"An unsafe folder",
     PathOutcome::Kind::Refused,
     [] {
         Cause c = cause(reason::kUnsafeFolder);
         c.trust = kTrustOthersWrite;
         c.detail = "/nonexistent-rq/VST";
         return c;
     }(),
     "its folder is not safe to work in",
     "the plug-in folder is not safe to work in: other users can change /nonexistent-rq/VST"},
    {"Files kept coming",
     PathOutcome::Kind::Failed,
     cause(reason::kEndless, "ENOTEMPTY"),
     "another program kept adding files to it",
     "entries kept appearing in it faster than they could be deleted"},
    {"An error nobody names",
     PathOutcome::Kind::Failed,
     cause("", "ENOLINK"),
     "the system would not let it go",
     "Link has been severed"},
};

class ReportOfAFailure : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportOfAFailure, SaysWhatWentWhatStayedAndWhyInPlainWords)
{
    const ReportCase& c = GetParam();
    RemovalPlan plan;
    plan.products.push_back({"Echo", {kVst, kAax, kAu}, {}});
    plan.paths = {kVst, kAax, kAu};
    RemovalOutcome outcome;
    outcome.start.kind = RemovalStart::Kind::Started;
    outcome.paths = {{kVst, c.kind, c.why, {}},
                     {kAax, PathOutcome::Kind::Removed, {}, {}},
                     {kAu, PathOutcome::Kind::Removed, {}, {}}};
    outcome.finished = true;
    outcome.installedAfter = {{"Echo", kVst}};
    const std::optional<Alert> report = removalReport(plan, outcome);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->messageText, "Echo was not removed completely");
    EXPECT_EQ(report->informativeText.toStdString(),
              ("Echo\n    Removed: AAX, Audio Unit\n    Still there: VST (" + c.plain + ")\n    It is listed again.")
                  .toStdString());
    EXPECT_EQ(report->detailedText.toStdString(),
              ("Echo\n    " + QString::fromStdString(kVst) + ": " + c.system).toStdString());
    EXPECT_EQ(report->buttons, QStringList{"OK"});
}

INSTANTIATE_TEST_SUITE_P(RemovalReport, ReportOfAFailure, ::testing::ValuesIn(kCases), ByTitle());

RemovalPlan planOf(int products)
{
    RemovalPlan plan;
    for (int i = 0; i < products; ++i) {
        const std::string path = "/nonexistent-rq/VST/P" + std::to_string(i) + ".vst";
        plan.products.push_back({"P" + std::to_string(i), {path}, {}});
        plan.paths.push_back(path);
    }
    return plan;
}

TEST(RemovalReport, AFullSuccessSaysSoInAShortWord)
{
    const RemovalPlan plan = planOf(2);
    EXPECT_FALSE(removalReport(plan, RemovalOutcome::allRemoved(plan.paths))) << "no report to give";
    const std::optional<Alert> report = removalDone(plan, RemovalOutcome::allRemoved(plan.paths));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->messageText, "The plug-ins were removed");
    EXPECT_EQ(report->informativeText, "Removed: P0, P1.");
    EXPECT_EQ(report->buttons, QStringList{"OK"});
    EXPECT_FALSE(report->cautionIcon);
    EXPECT_TRUE(report->detailedText.isEmpty());
}

// An engine that was killed says nothing more of any path: every product is named with what stayed
// of it, whole products only, never a heading left with nothing under it.
TEST(RemovalReport, AKilledRemovalNamesEveryProductWithWhatBecameOfIt)
{
    const RemovalPlan plan = planOf(30);
    RemovalOutcome outcome;
    outcome.start.kind = RemovalStart::Kind::Started;
    for (const std::string& path : plan.paths)
        outcome.paths.push_back({path, PathOutcome::Kind::Unreported, cause(reason::kUnreported), {}});
    const std::optional<Alert> report = removalReport(plan, outcome);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->messageText, "30 products were not removed completely");
    const QStringList lines = report->informativeText.split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const bool heading = !lines[i].startsWith("    ") && !lines[i].endsWith('.');
        EXPECT_TRUE(!heading || lines[i + 1].startsWith("    "))
            << "a heading with nothing under it: " << lines[i].toStdString();
    }
    EXPECT_FALSE(lines.back().startsWith("P")) << "the last line is no heading";
    EXPECT_TRUE(report->informativeText.contains("P0\n    Still there: VST (the removal stopped before it said; if it "
                                                 "was interrupted, the next removal finishes it)"));
    EXPECT_EQ(lines.back(), "and 24 more products (see the details).");
    EXPECT_LE(lines.size(), 20) << "short enough to read";
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(report->detailedText.contains(QString("P%1\n    ").arg(i))) << "every product in the details";
}

}  // namespace
