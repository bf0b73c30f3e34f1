// The removal's report as the engine writes it and the program reads it back: every field whatever
// it holds, a field cut at its bound said to be, the rest of a line past what is read said to be cut,
// what the reader does not know passed over, and a stop that answers for every path left.

#include "install/RemovalReport.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// Hands the whole report to the reader in a single feed and takes the outcome afterwards. When
// told is given, it collects the path of each outcome the reader announces, in the order
// announced; with null the callback does nothing. The lambda holds the pointer itself, so the
// vector must outlive the reader.
RemovalOutcome readBack(const std::string& report, const std::vector<std::string>& paths,
                        std::vector<std::string>* told = nullptr)
{
    ScriptOutputReader reader(paths, [told](const PathOutcome& p) {
        if (told)
            told->push_back(p.path);
    });
    reader.feed(report.data(), report.size());
    return reader.outcome();
}

Cause everyField()
{
    Cause c;
    c.reason = reason::kUnsafeFolder;
    c.error = "EACCES";
    // A tab parts the fields of a report line and a newline ends it, so either one written raw
    // would split this value into pieces.
    c.entry = "Contents/Tab\there/New\nline/Back\\slash";
    c.detail = "/Library/Audio/Plug-Ins/VST";
    c.trust = "owner";
    c.uid = 1000;
    c.partly = c.putBack = c.inPlace = c.locked = true;
    return c;
}

TEST(RemovalReport, EveryFieldComesBackAsItWasWhateverItHolds)
{
    const std::string path = "/L/VST/Odd\tname\nwith\\all.vst";
    const std::string where = "/L/VST/.removeProduct-stuck.x/Odd\tname\nwith\\all.vst";
    const std::string line = reportLine("failed", path, everyField(), where);
    // The path, the entry and the folder in where each hold a newline. Written raw they would make
    // four with the line's own end; just that last one may remain.
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << "one line, whatever the names hold";
    const RemovalOutcome o = readBack(line, {path});
    ASSERT_EQ(o.paths.size(), 1u);
    EXPECT_EQ(o.paths[0].kind, PathOutcome::Kind::Failed);
    EXPECT_EQ(o.paths[0].cause, everyField());
    EXPECT_EQ(o.paths[0].where, where);
}

TEST(RemovalReport, AFieldPastItsBoundIsCutInItsMiddleAndSaysSoThePathNever)
{
    const std::string path = "/L/VST/" + std::string(6000, 'p') + ".vst";
    Cause deep;
    deep.error = "ENOTEMPTY";
    // 9 + 10000 + 10 = 10019 characters, with distinct text at both ends so that a cut at either
    // end would show.
    deep.entry = "Contents/" + std::string(10000, 'd') + "/last name";
    const RemovalOutcome o = readBack(reportLine("failed", path, deep), {path});
    ASSERT_EQ(o.paths[0].kind, PathOutcome::Kind::Failed) << "matched by its whole path";
    const Cause& back = o.paths[0].cause;
    EXPECT_EQ(back.entry.size(), kFieldBound);
    EXPECT_TRUE(back.entryCut.any());
    // The cut is described by two numbers: at is where the kept start ends, left is how many
    // characters were dropped there, here 10019 - kFieldBound.
    EXPECT_EQ(back.entryCut.left, deep.entry.size() - kFieldBound);
    EXPECT_EQ(back.entry.substr(0, back.entryCut.at), deep.entry.substr(0, back.entryCut.at)) << "its start";
    // The kept end fills what the start leaves of the bound, so its length is kFieldBound - at,
    // counted back from the end of the original.
    EXPECT_EQ(back.entry.substr(back.entryCut.at),
              deep.entry.substr(deep.entry.size() - (kFieldBound - back.entryCut.at)))
        << "and its end, where it stopped";
}

TEST(RemovalReport, WhatTheReaderDoesNotKnowIsPassedOver)
{
    // Four kinds of unknown in turn: a verb, a key with a value, a bare word, and a bare word
    // between known keys.
    const std::string report = "teleported\t/L/VST/A.vst\treason=elsewhere\n"
                               "removed\t/L/VST/A.vst\tcolour=blue\tshiny\n"
                               "failed\t/L/VST/B.vst\terror=EPERM\tnew-flag\treason=\n"
                               "finished\n";
    const RemovalOutcome o = readBack(report, {"/L/VST/A.vst", "/L/VST/B.vst"});
    EXPECT_EQ(o.paths[0].kind, PathOutcome::Kind::Removed);
    // An untouched Cause shows that the reason on the unknown verb's line did not stick to the
    // same path's later removal.
    EXPECT_EQ(o.paths[0].cause, Cause());
    EXPECT_EQ(o.paths[1].kind, PathOutcome::Kind::Failed);
    EXPECT_EQ(o.paths[1].cause.error, "EPERM");
    EXPECT_TRUE(o.finished);
}

TEST(RemovalReport, AStopAnswersForEveryPathNotReportedYet)
{
    const std::vector<std::string> paths{"/L/VST/A.vst", "/L/VST/B.vst", "/L/VST/C.vst"};
    std::vector<std::string> told;
    // The second path is reported first, so the stop has to fill in the paths on both sides of it.
    const RemovalOutcome o =
        readBack(reportLine("removed", paths[1]) + stoppedLine(because(reason::kInput, "EIO")), paths, &told);
    EXPECT_EQ(o.paths[1].kind, PathOutcome::Kind::Removed);
    for (const std::size_t i : {0u, 2u}) {
        EXPECT_EQ(o.paths[i].kind, PathOutcome::Kind::Refused);
        EXPECT_EQ(o.paths[i].cause, because(reason::kInput, "EIO"));
    }
    // Three, not four: the stop does not announce the removed path again.
    EXPECT_EQ(told.size(), 3u) << "the progress hears of each";
}

TEST(RemovalReport, ALineLongerThanTheReaderTakesIsSaidToBeCut)
{
    const std::string path = "/L/VST/A.vst";
    const std::string line = reportLine("failed", path, because("", "EPERM"));
    // Dropping the line's newline keeps the added detail, 1048576 characters, in the same record.
    // The error stands before it and so is read before the cut.
    const std::string report = line.substr(0, line.size() - 1) + "\tdetail=" + std::string(1 << 20, 'x') + "\n";
    const RemovalOutcome o = readBack(report, {path});
    EXPECT_EQ(o.paths[0].kind, PathOutcome::Kind::Failed);
    EXPECT_EQ(o.paths[0].cause.error, "EPERM");
    EXPECT_TRUE(o.paths[0].cause.lineCut) << "never cut silently";
}

}  // namespace
