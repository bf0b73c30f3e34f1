// What the confirmation's details and the report say, whatever the names and paths hold: one line
// for each name and each path, written with the rows' escapes, so that no name can forge a line or
// turn one around.

#include "ui/RemovalText.h"
#include "support/CaseNames.h"

#include <functional>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// Ends in a slash, so a bundle's file name is appended to it with no separator.
const std::string kComponents = "/Library/Audio/Plug-Ins/Components/";

// One hostile or ordinary pair of name and path, with the exact text expected for it. The three
// tests below share these rows, so a changed escape shows up in the details, the report and the
// log at once.
struct TextCase {
    const char* title;
    std::string name;
    std::string path;  // the product's bundle, as found
    QString nameLine;  // how the name is written
    QString pathLine;  // how the path is written
    // In the rows here the format's name goes with a path that ends in ".component". The row whose
    // path has no such ending expects the escaped file name instead.
    QString kind;      // what the report calls the bundle: its format, or its name as written
};

const TextCase kCases[] = {
    {"An ordinary name",
     "Echo",
     kComponents + "Echo.component",
     "Echo",
     QString::fromStdString(kComponents + "Echo.component"),
     "Audio Unit"},
    {"A newline and a forged kept line in the name",
     "Echo\n    kept: " + kComponents + "Echo.component (another maker's component)",
     kComponents + "Echo.component",
     QString::fromStdString("Echo\\u000A    kept: " + kComponents + "Echo.component (another maker's component)"),
     QString::fromStdString(kComponents + "Echo.component"),
     "Audio Unit"},
    {"A right-to-left override in the name and the path",
     // NOLINTNEXTLINE(misc-misleading-bidirectional): the override is the case
     "\xE2\x80\xAE"
     "ohcE",
     // NOLINTNEXTLINE(misc-misleading-bidirectional): the override is the case
     kComponents + "\xE2\x80\xAE"
                   "tnenopmoc.ohcE",
     "\\u202EohcE",
     QString::fromStdString(kComponents + "\\u202Etnenopmoc.ohcE"),
     "\\u202Etnenopmoc.ohcE"},
    {"A carriage return and a tab in a path",
     "Tape",
     kComponents + "Ta\rpe\t.component",
     "Tape",
     QString::fromStdString(kComponents + "Ta\\u000Dpe\\u0009.component"),
     "Audio Unit"},
};

class RemovalTextLines : public ::testing::TestWithParam<TextCase> {};

// The plan holds one product with one path to delete and one component to keep, which must give
// three lines: name, path, kept. A raw newline in the name or path would add a fourth.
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
    // Stops the test on a wrong count, because the lines are then read by index up to 2.
    ASSERT_EQ(lines.size(), 3) << describePlan(plan).toStdString();
    EXPECT_EQ(lines[0], c.nameLine);
    EXPECT_EQ(lines[1], "    " + c.pathLine);
    EXPECT_EQ(lines[2],
              QString::fromStdString("    kept: " + kComponents +
                                     "Other.component (another maker's component: com.example.echo)"));
    // Looks for the character itself, not its escape. Only the right-to-left row could fail here;
    // for the other rows it holds from the start.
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
    // The reason for the failure is outside text as well, so it carries a newline of its own and
    // has to come out escaped like the name and the path.
    said.words = "Operation\nnot permitted";
    outcome.paths = {{c.path, PathOutcome::Kind::Failed, said, {}}};
    const std::optional<Alert> report = removalReport(plan, outcome);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->detailedText, c.nameLine + "\n    " + c.pathLine + ": Operation\\u000Anot permitted");
    // The main text names the bundle by its kind and leaves the full path to the details. For
    // "Echo" the second line is "Still there: Audio Unit (...)"; for the reversed path it is the
    // escaped file name.
    EXPECT_EQ(report->informativeText, c.nameLine + "\n    Still there: " + c.kind + " (Operation\\u000Anot permitted)")
        << "the name, then one line for what stayed";
    EXPECT_FALSE(report->informativeText.contains(QChar(0x202E)));
    EXPECT_FALSE(report->messageText.contains(QChar(0x202E)));
}

// The system log's line for what remains takes the rows' escapes too: a newline in a bundle's name
// cannot forge a second log line.
TEST_P(RemovalTextLines, TheLogGivesEachPathThatRemainsOneLine)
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
    // Gives one string for each path that remains, so a forged line could appear in two ways: as
    // an extra element, or as a newline within one. The count and the search at the end cover
    // both.
    const std::vector<std::string> lines = notRemovedLogLines(plan, outcome);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(QString::fromStdString(lines[0]), "Not removed: " + c.pathLine + " (Operation\\u000Anot permitted)");
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(RemovalText, RemovalTextLines, ::testing::ValuesIn(kCases), ByTitle());

// The words for what the engine reports in codes: one table, read here as a person reads it.
struct WordsCase {
    const char* title;
    // A function, so the cause is built when the test calls it and not while the table is being
    // set up.
    std::function<Cause()> cause;
    // Passed on as the second argument of causeText. With a partly deleted bundle it changes the
    // opening from "partly deleted" to "partly deleted by an earlier removal".
    bool earlier;
    QString words;
};

// Starts from a default Cause and lets the caller set fields by name, so a row shows just what
// differs from the defaults.
Cause make(const std::function<void(Cause&)>& set)
{
    Cause c;
    set(c);
    return c;
}

// The expected texts fix the order of the parts: what became of the bundle, then the entry where
// it stopped, then the error in words, then a hint in brackets. A part whose field is not set
// leaves no stray colon or bracket behind.
const WordsCase kWordsCases[] = {
    {"The system's error where it stopped, and the lock that stopped it",
     [] {
         return make([](Cause& c) {
             c.error = "EPERM";
             c.entry = "Contents/Info.plist";
             c.locked = true;
         });
     },
     false,
     "Contents/Info.plist: Operation not permitted (locked: `chattr -i` unlocks it)"},
    {"Partly deleted, and put back",
     [] {
         return make([](Cause& c) {
             c.error = "EROFS";
             c.entry = "Contents/MacOS/Echo";
             c.partly = c.putBack = true;
         });
     },
     false,
     "partly deleted, and put back in its folder: Contents/MacOS/Echo: Read-only file system (a read-only file "
     "system)"},
    {"Partly deleted by an earlier removal",
     [] {
         return make([](Cause& c) {
             c.error = "EBUSY";
             c.partly = true;
         });
     },
     true,
     "partly deleted by an earlier removal: Device or resource busy (a busy mount)"},
    {"Another removal holds the lock",
     [] { return because(reason::kBusy); },
     false,
     "another removal is still running"},
    {"Another maker's component",
     [] {
         return make([](Cause& c) {
             c.reason = reason::kOtherMaker;
             c.detail = "com.example.echo";
         });
     },
     false,
     "another maker's component: com.example.echo"},
    {"A folder that others can change",
     [] {
         return make([](Cause& c) {
             c.reason = reason::kUnsafeFolder;
             // The code picks the words "other users can change", and the folder in the detail
             // completes the sentence.
             c.trust = "others-write";
             c.detail = "/Library/Audio";
         });
     },
     false,
     "the plug-in folder is not safe to work in: other users can change /Library/Audio"},
    {"The mount table cannot be read",
     [] { return because(reason::kMountTable, "ENOENT"); },
     false,
     "the table of mounted file systems cannot be read: No such file or directory"},
    {"Entries kept appearing",
     [] {
         return make([](Cause& c) {
             c.reason = reason::kEndless;
             // The error does not appear in the expected words: for this reason its own sentence
             // takes the place of the system's text. The mount table's row above differs, since
             // there the error's text follows the reason.
             c.error = "ENOTEMPTY";
             c.entry = "Contents";
             c.partly = c.putBack = true;
         });
     },
     false,
     "partly deleted, and put back in its folder: Contents: entries kept appearing in it faster than they could "
     "be deleted"},
    {"A name cut at its bound says where",
     [] {
         return make([](Cause& c) {
             c.error = "EACCES";
             c.entry = "Contents/AB";
             // The first number is where the cut lies and the second how many bytes are gone.
             // "Contents/A" is 10 bytes long, so the marker goes in after the A and the B that
             // followed the gap comes after it.
             c.entryCut = {10, 5000};
         });
     },
     false,
     "Contents/A[... 5000 bytes left out ...]B: Permission denied"},
    {"A line cut by the reader says so",
     [] {
         return make([](Cause& c) {
             c.error = "EIO";
             c.lineCut = true;
         });
     },
     false,
     "Input/output error (the rest of the removal's report on it was cut)"},
    {"A reason this program does not know is named by its code", [] { return because("held"); }, false, "held"},
};

class CauseWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(CauseWords, SayWhatTheCodesSay)
{
    EXPECT_EQ(causeText(GetParam().cause(), GetParam().earlier), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(RemovalText, CauseWords, ::testing::ValuesIn(kWordsCases), ByTitle());

}  // namespace
