// What the confirmation's details and the report say, whatever the names and paths hold: one line
// for each name and each path, written with the rows' escapes, so that no name can forge a line or
// turn one around.

#include "ui/RemovalText.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

const std::string kComponents = "/Library/Audio/Plug-Ins/Components/";

struct TextCase {
    const char* title;
    std::string name;
    std::string path;  // the product's bundle, as found
    QString nameLine;  // how the name is written
    QString pathLine;  // how the path is written
};

const TextCase kCases[] = {
    {"An ordinary name",
     "Echo",
     kComponents + "Echo.component",
     "Echo",
     QString::fromStdString(kComponents + "Echo.component")},
    {"A newline and a forged kept line in the name",
     "Echo\n    kept: " + kComponents + "Echo.component (another maker's component)",
     kComponents + "Echo.component",
     QString::fromStdString("Echo\\u000A    kept: " + kComponents + "Echo.component (another maker's component)"),
     QString::fromStdString(kComponents + "Echo.component")},
    {"A right-to-left override in the name and the path",
     "\xE2\x80\xAE"
     "ohcE",
     kComponents + "\xE2\x80\xAE"
                   "tnenopmoc.ohcE",
     "\\u202EohcE",
     QString::fromStdString(kComponents + "\\u202Etnenopmoc.ohcE")},
    {"A carriage return and a tab in a path",
     "Tape",
     kComponents + "Ta\rpe\t.component",
     "Tape",
     QString::fromStdString(kComponents + "Ta\\u000Dpe\\u0009.component")},
};

class RemovalTextLines : public ::testing::TestWithParam<TextCase> {};

TEST_P(RemovalTextLines, TheDetailsGiveEachNameAndPathOneLine)
{
    const TextCase& c = GetParam();
    RemovalPlan plan;
    Cause theirs;
    theirs.reason = reason::kOtherMaker;
    theirs.detail = "com.example.echo";
    plan.products.push_back({c.name, {c.path}, {{kComponents + "Other.component", theirs, false}}});
    plan.paths = {c.path};
    const QStringList lines = describePlan(plan).split('\n');
    ASSERT_EQ(lines.size(), 3) << describePlan(plan).toStdString();
    EXPECT_EQ(lines[0], c.nameLine);
    EXPECT_EQ(lines[1], "    " + c.pathLine);
    EXPECT_EQ(lines[2],
              QString::fromStdString("    kept: " + kComponents +
                                     "Other.component (another maker's component: com.example.echo)"));
    EXPECT_FALSE(describePlan(plan).contains(QChar(0x202E)));
}

TEST_P(RemovalTextLines, TheReportGivesEachPathThatRemainsOneLine)
{
    const TextCase& c = GetParam();
    RemovalPlan plan;
    plan.products.push_back({c.name, {c.path}, {}});
    plan.paths = {c.path};
    RemovalOutcome outcome;
    outcome.start.kind = RemovalStart::Kind::Started;
    Cause said;
    said.words = "Operation\nnot permitted";
    outcome.paths = {{c.path, PathOutcome::Kind::Failed, said, {}}};
    const std::optional<Alert> report = removalReport(plan, outcome);
    ASSERT_TRUE(report);
    const QString line = c.pathLine + ": Operation\\u000Anot permitted";
    const QString heading = "Still on disk, though their products are not listed:";
    EXPECT_EQ(report->detailedText, heading + "\n" + line);
    EXPECT_EQ(report->informativeText, heading + "\n" + line) << "the heading, then one line for the path";
    EXPECT_FALSE(report->informativeText.contains(QChar(0x202E)));
}

INSTANTIATE_TEST_SUITE_P(RemovalText, RemovalTextLines, ::testing::ValuesIn(kCases), ByTitle());

}  // namespace
