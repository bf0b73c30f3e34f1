// The window's side of a removal through the real removal script (run as the calling user): what
// the confirmation says will go, what the window says went, and that the list shows what is on disk.

#include "install/BundleSize.h"
#include "install/InfoPlist.h"
#include "install/PlistNesting.h"
#include "install/ProcessAuthorization.h"
#include "support/CaseNames.h"
#include "support/MainViewFixture.h"
#include "support/PlistBytes.h"
#include "support/RunProgram.h"
#include "support/ScriptTree.h"
#include "ui/toolkit/DataSize.h"
#include "ui/toolkit/TextView.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace rq;
using namespace rq::test;

namespace {

// A main window on a fixture tree whose removals run the real script and are recorded.
struct RealRemovalView {
    // The members' order matters: they are destroyed in reverse, so the window goes before the
    // tree, the alerts and the two records that its callbacks write to.
    ScriptTree t;
    std::shared_ptr<ScriptedAlerts> alerts = std::make_shared<ScriptedAlerts>();
    // One element for each removal that was started, holding the paths it was given. An empty
    // outer list means that nothing was started, while an empty inner one means a removal without
    // paths.
    std::vector<std::vector<std::string>> received;
    // When set, it answers in place of the script, and the paths are still recorded first. It is
    // looked up at each call, so a test may set it after the window has been built.
    std::function<RemovalOutcome(const std::vector<std::string>&)> override;
    std::vector<std::string> logged;
    Window window;
    RemoveQuorvane* view = nullptr;

    // The tree is filled before the view exists, so the window opens on it. Whatever a test
    // changes on disk after this constructor is a change behind the window's back.
    explicit RealRemovalView(const std::function<void(ScriptTree&)>& arrange)
    {
        arrange(t);
        // The same answer is given to every question. It goes ahead with the confirmation, and in
        // the notice of an interrupted removal, whose buttons are "Later" and "Finish now", it
        // picks the second.
        alerts->answer = kAlertSecondButtonReturn;
        const PathRemover real = privilegedRemover(
            std::make_shared<UnprivilegedAuthorization>(), t.script.string(), [](const std::string&) {});
        // Holds a pointer to this object, as the logging callback below does, so a RealRemovalView
        // must stay where it was built: a copy would go on recording into the original.
        const PathRemover recording = [this, real](const std::vector<std::string>& paths, const RemovalWatch& watch) {
            received.push_back(paths);
            return override ? override(paths) : real(paths, watch);
        };
        view = new RemoveQuorvane(
            &window, viewServices(t.f, recording, alerts, [this](const std::string& line) { logged.push_back(line); }));
        window.show();
    }

    InstalledProducts& products() { return view->products(); }
    // Returns nothing because ASSERT_TRUE needs a void function. A failed assertion leaves this
    // helper only, and the test that called it carries on.
    void tick(const QString& name)
    {
        Product* p = products().productFor(name);
        ASSERT_TRUE(p) << name.toStdString();
        p->makeSelected(1);
    }
    // Goes through the real button. The tests look at the alerts, the list and the disk as soon as
    // this returns, so they rely on the removal having run to its end within the click.
    void removeTicked() { QTest::mouseClick(view->findChild<QPushButton*>("removeSelectedButton"), Qt::LeftButton); }
    // Sorted, so that comparisons do not depend on the order in which the products are kept.
    QStringList listed()
    {
        QStringList names = products().allKeys();
        names.sort();
        return names;
    }
    QString counter() const { return view->findChild<TextView*>("productCount")->string(); }
};

// The paths the confirmation's details say will go, in their order.
std::vector<std::string> detailedPaths(const Alert& alert)
{
    // A path's line is four spaces and then a slash. The lines "    kept: /..." and "    no bundle
    // found" fail that test and are passed over, and mid(4) takes off the indent. The result
    // equals the real path only where the path holds nothing that gets escaped.
    std::vector<std::string> paths;
    for (const QString& line : alert.detailedText.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("    /")))
            paths.push_back(line.mid(4).toStdString());
    return paths;
}

// Three products are ticked but four paths go out: Echo has three bundles, Tape has one and Ghost
// has none left. Keep is never ticked and shows that the rest of the folder is left alone.
TEST(RemovalWindow, TheDetailsListExactlyWhatTheScriptReceives)
{
    RealRemovalView v([](ScriptTree& t) {
        for (const auto& b : {t.f.vst / "Echo.vst", t.f.aax / "Echo.aaxplugin", t.f.components / "Echo.component"})
            writeBundle(b, "Echo", "1.0");
        writeBundle(t.f.vst / "Tape.vst", "Tape", "2.0");
        writeBundle(t.f.vst / "Ghost.vst", "Ghost", "3.0");
        writeBundle(t.f.vst / "Keep.vst", "Keep", "4.0");
    });
    std::filesystem::remove_all(v.t.f.vst / "Ghost.vst");  // gone since the window opened
    for (const char* n : {"Echo", "Tape", "Ghost"})
        v.tick(n);
    // Measured before the removal, because afterwards there is nothing left to measure. The same
    // figures are then expected in the confirmation and in the final report.
    const std::optional<std::uint64_t> echo = diskUsage({(v.t.f.vst / "Echo.vst").string(),
                                                         (v.t.f.aax / "Echo.aaxplugin").string(),
                                                         (v.t.f.components / "Echo.component").string()});
    const std::optional<std::uint64_t> tape = diskUsage({(v.t.f.vst / "Tape.vst").string()});
    ASSERT_TRUE(echo && tape);
    v.removeTicked();
    ASSERT_EQ(v.received.size(), 1u);
    ASSERT_GE(v.alerts->asked.size(), 1u);
    const Alert& confirmation = v.alerts->asked.front();
    // Counts the ticked products, Ghost included, and not the bundles.
    EXPECT_EQ(confirmation.messageText, "Deleting 3 Products");
    // Compares whole lists, so the order has to agree as well as the paths.
    EXPECT_EQ(detailedPaths(confirmation), v.received.front());
    EXPECT_EQ(v.received.front().size(), 4u);
    EXPECT_TRUE(confirmation.detailedText.contains("Ghost\n    no bundle found"));
    ASSERT_EQ(v.alerts->asked.size(), 2u) << "a full success says so";
    const Alert& done = v.alerts->asked.back();
    EXPECT_EQ(done.messageText, "The plug-ins were removed");
    EXPECT_EQ(done.informativeText,
              "Removed: Echo, Tape.\nNot found, so no longer listed: Ghost.\nFreed: " + dataSizeText(*echo + *tape) +
                  ".");
    EXPECT_TRUE(confirmation.detailedText.contains("Echo (" + dataSizeText(echo) + ")\n"))
        << "each product's size beside it: " << confirmation.detailedText.toStdString();
    // The total closes the details. Ghost adds nothing to it, having no bundle on disk.
    EXPECT_TRUE(confirmation.detailedText.endsWith("\nAll together: " + dataSizeText(*echo + *tape)))
        << confirmation.detailedText.toStdString();
    EXPECT_EQ(done.buttons, QStringList{"OK"}) << "closed at once, with Return or Escape";
    EXPECT_FALSE(done.cautionIcon);
    EXPECT_EQ(v.listed(), QStringList{"Keep"});
    EXPECT_EQ(v.counter(), "1 Installed Products Found");
}

// An interrupted removal of the only product left its bundles in hidden staging folders: nothing is
// listed, so no removal could finish them, yet the notice's "Finish now" does, asking for no path.
TEST(RemovalWindow, FinishNowFromAnEmptyListFinishesWhatAnInterruptedRemovalLeft)
{
    // The bundles lie one level down, in folders whose names start with a dot, so the window finds
    // no product in either place. The nested file makes the script delete a tree of some depth.
    RealRemovalView v([](ScriptTree& t) {
        writeBundle(t.f.vst / ".removeProduct-staging.a1/Echo.vst", "Echo", "1.0");
        writeBundle(t.f.aax / ".removeProduct-staging.b2/Echo.aaxplugin", "Echo", "1.0");
        writeFile(t.f.aax / ".removeProduct-staging.b2/Echo.aaxplugin/Contents/Resources/deep/file", "x");
    });
    EXPECT_EQ(v.counter(), "No Installed Products Found");
    // No click starts this: the notice comes up by itself once events are handled, so the wait has
    // to run the event loop. Two alerts are needed, the notice and then the report, and the real
    // script runs between them, hence the long limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.alerts->asked.size() >= 2; }, 20000));
    const Alert& notice = v.alerts->asked.front();
    EXPECT_EQ(notice.messageText, "An earlier removal was interrupted");
    EXPECT_EQ(notice.buttons, (QStringList{"Later", "Finish now"}));
    // Two bundles wait, one in each plug-in folder.
    EXPECT_TRUE(notice.informativeText.contains(": 2.")) << notice.informativeText.toStdString();
    ASSERT_EQ(v.received.size(), 1u);
    EXPECT_TRUE(v.received.front().empty()) << "no path is handed over: only what waits is finished";
    const Alert& report = v.alerts->asked.back();
    EXPECT_EQ(report.messageText, "The interrupted removal is finished") << report.informativeText.toStdString();
    // The iterator also returns names that start with a dot, so a staging folder left empty would
    // be reported too, not just a leftover bundle.
    for (const auto& folder : {v.t.f.vst, v.t.f.aax})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            ADD_FAILURE() << "left behind: " << entry.path();
    EXPECT_EQ(v.counter(), "No Installed Products Found");
}

// A VST folder past the scan's limits (entries larger or deeper than the window reads) lists the
// bundles it could read, and those can be removed, through the real script, like any other.
TEST(RemovalWindow, AFolderPastTheScansLimitsListsWhatItCanAndItCanBeRemoved)
{
    // The name alone is kMaxPlistBytes long, so with the tags around it the file is over that
    // size. The other bad entry is nested one level deeper than kMaxPlistNesting. Each goes just
    // past one limit, so each limit is tried by itself.
    RealRemovalView v([](ScriptTree& t) {
        writeFile(t.f.vst / "Large.vst/Contents/Info.plist",
                  xmlDict("<key>CFBundleName</key><string>" + std::string(kMaxPlistBytes, 'x') + "</string>\n"));
        writeFile(t.f.vst / "Deep.vst/Contents/Info.plist", deepXml(kMaxPlistNesting + 1));
        writeBundle(t.f.vst / "Echo.vst", "Echo", "1.0");
        writeBundle(t.f.aax / "Echo.aaxplugin", "Echo", "1.0");
        writeBundle(t.f.vst / "Tape.vst", "Tape", "1.0");
    });
    EXPECT_EQ(v.listed(), (QStringList{"Echo", "Tape"})) << "what fits is listed";
    // The warning is not there yet when the constructor returns, so events must run first. Waiting
    // also makes it certain that the first alert is this one and not the confirmation of the
    // removal below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !v.alerts->asked.empty(); }, 5000));
    EXPECT_EQ(v.alerts->asked.front().messageText, "Not every plug-in is listed");
    v.tick("Echo");
    v.removeTicked();
    ASSERT_EQ(v.received.size(), 1u);
    EXPECT_EQ(v.received.front(),
              (std::vector<std::string>{(v.t.f.vst / "Echo.vst").string(), (v.t.f.aax / "Echo.aaxplugin").string()}));
    EXPECT_FALSE(std::filesystem::exists(v.t.f.vst / "Echo.vst"));
    EXPECT_FALSE(std::filesystem::exists(v.t.f.aax / "Echo.aaxplugin"));
    EXPECT_EQ(v.listed(), QStringList{"Tape"});
    EXPECT_TRUE(std::filesystem::exists(v.t.f.vst / "Large.vst")) << "what was not listed was not touched";
}

// What will not go is named, and whether its product is listed again: a locked bundle that never
// leaves its folder, one whose locked file is found only once it is in staging (it goes back to its
// folder, so that what the window lists is what is on disk), and a component left after its
// product's VST bundle went.
TEST(RemovalWindow, WhatWillNotGoIsNamedWithWhetherItsProductIsListedAgain)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "marking files immutable needs root";
    RealRemovalView v([](ScriptTree& t) {
        for (const char* name : {"Stuck", "Back", "Echo"})
            writeBundle(t.f.vst / (std::string(name) + ".vst"), name, "1.0");
        writeBundle(t.f.components / "Echo.component", "Echo", "1.0");
    });
    const auto stuck = v.t.f.vst / "Stuck.vst";
    const auto back = v.t.f.vst / "Back.vst";
    const auto component = v.t.f.components / "Echo.component";
    // Each product gets its lock in a different place: Stuck on the bundle's own folder, Back on a
    // file inside, and Echo on a file in its component while its VST bundle stays free to go.
    const std::vector<std::filesystem::path> locked{
        stuck, back / "Contents/Info.plist", component / "Contents/Info.plist"};
    for (const auto& p : locked)
        if (runProgram({"/usr/bin/chattr", "+i", p.string()}).exitCode != 0)
            GTEST_SKIP() << "this file system has no immutable flag";
    for (const char* name : {"Stuck", "Back", "Echo"})
        v.tick(name);
    // Of the four bundles only this one can be deleted, so its size alone is the amount freed.
    const std::optional<std::uint64_t> echoVst = diskUsage({(v.t.f.vst / "Echo.vst").string()});
    ASSERT_TRUE(echoVst);
    v.removeTicked();
    // A file with this flag cannot be deleted even by root, so the flags come off before the tree
    // is cleared away. It is done ahead of the checks because a failed ASSERT would leave the test
    // at once.
    for (const auto& p : locked)
        runProgram({"/usr/bin/chattr", "-i", p.string()});

    // Echo is missing here although its component is still on disk: with its VST bundle gone, the
    // component alone does not bring the product back into the list.
    EXPECT_EQ(v.listed(), (QStringList{"Back", "Stuck"})) << "both are still in their folder";
    EXPECT_EQ(v.counter(), "2 Installed Products Found");
    EXPECT_TRUE(std::filesystem::exists(back / "Contents/Info.plist"));
    ASSERT_EQ(v.alerts->asked.size(), 2u) << "the window says what remains";
    const Alert& report = v.alerts->asked.back();
    // Echo counts among the three because one of its two bundles stayed. The text that follows
    // goes Back, Echo, Stuck, although they were ticked in another order.
    EXPECT_EQ(report.messageText, "3 products were not removed completely");
    EXPECT_EQ(report.buttons, QStringList{"OK"});
    // Product by product, in the plan's order: what went, what stayed and why, in plain words.
    EXPECT_EQ(report.informativeText.toStdString(),
              "Back\n"
              "    Still there: VST (a file inside is locked)\n"
              "    It is listed again.\n"
              "Echo\n"
              "    Removed: VST\n"
              "    Still there: Audio Unit (a file inside is locked)\n"
              "Stuck\n"
              "    Still there: VST (a file inside is locked)\n"
              "    It is listed again.\n"
              "Freed: " +
                  dataSizeText(echoVst).toStdString() + ".")
        << "what went of them, and no more";
    // The system's own account in the details.
    const auto path = [](const std::filesystem::path& p) { return QString::fromStdString(p.string()); };
    // The lock is on the bundle itself, so the error follows the bundle's path directly, with no
    // entry inside it named in between.
    EXPECT_TRUE(
        report.detailedText.contains(path(stuck) + ": Operation not permitted (locked: `chattr -i` unlocks it)"))
        << report.detailedText.toStdString();
    EXPECT_TRUE(report.detailedText.contains("    " + path(component) + ": ")) << report.detailedText.toStdString();
}

// Runs for real only in a private mount namespace (ctest starts it in one as root; see
// tests/CMakeLists.txt), where a read-only bind mount over a bundle reaches no one else.
TEST(RemovalWindow, ABundleUnderAReadOnlyMountComesBackAndIsNamed)
{
    if (qEnvironmentVariableIsEmpty("RQ_PRIVATE_MOUNTS"))
        GTEST_SKIP() << "needs a private mount namespace";
    RealRemovalView v([](ScriptTree& t) {
        writeBundle(t.f.vst / "Stuck.vst", "Stuck", "1.0");
        writeBundle(t.f.vst / "Echo.vst", "Echo", "1.0");
    });
    const std::string stuck = (v.t.f.vst / "Stuck.vst").string();
    // Binding the folder onto itself turns it into a mount point of its own. The remount can then
    // make that one bundle read-only while the rest of the plug-in folder stays writable.
    ASSERT_EQ(runProgram({"/usr/bin/mount", "--bind", stuck, stuck}).exitCode, 0);
    ASSERT_EQ(runProgram({"/usr/bin/mount", "-o", "remount,bind,ro", stuck}).exitCode, 0);
    v.tick("Stuck");
    v.tick("Echo");
    v.removeTicked();
    // Unmounted before the first check, since a failed ASSERT would return and leave the mount in
    // place. The later look at the list and the files is then at the plain folder.
    runProgram({"/usr/bin/umount", stuck});
    ASSERT_EQ(v.alerts->asked.size(), 2u);
    // Stops at the opening bracket and leaves the wording of the reason open. Echo would come
    // first by name, but the text opens with Stuck, so a product that went completely is not put
    // ahead of one that stayed.
    EXPECT_TRUE(v.alerts->asked.back().informativeText.startsWith("Stuck\n    Still there: VST ("))
        << v.alerts->asked.back().informativeText.toStdString();
    EXPECT_TRUE(v.alerts->asked.back().detailedText.contains(QString::fromStdString(stuck)))
        << v.alerts->asked.back().detailedText.toStdString();
    EXPECT_EQ(v.listed(), QStringList{"Stuck"});
    EXPECT_TRUE(std::filesystem::exists(v.t.f.vst / "Stuck.vst/Contents/Info.plist"));
}

TEST(RemovalWindow, OfTwoBundlesWithOneNameTheOneLeftIsListedAgain)
{
    // Both bundles carry the same CFBundleName, so the window shows them as a single product. One
    // removal takes one of the two, and the other needs a second round.
    RealRemovalView v([](ScriptTree& t) {
        writeBundle(t.f.vst / "One.vst", "Same", "1.0");
        writeBundle(t.f.vst / "Two.vst", "Same", "2.0");
    });
    ASSERT_EQ(v.listed(), QStringList{"Same"});
    v.tick("Same");
    // Both are measured because the test does not assume which of the two the removal takes.
    const std::optional<std::uint64_t> one = diskUsage({(v.t.f.vst / "One.vst").string()});
    const std::optional<std::uint64_t> two = diskUsage({(v.t.f.vst / "Two.vst").string()});
    ASSERT_TRUE(one && two);
    v.removeTicked();
    EXPECT_EQ(v.listed(), QStringList{"Same"}) << "one bundle of that name is still on disk";
    ASSERT_EQ(rawListing(v.t.f.vst).size(), 1u);
    // Read back from the folder after the removal, so the path expected in the details is that of
    // whichever bundle is left.
    const std::string other = (v.t.f.vst / rawListing(v.t.f.vst).front()).string();
    ASSERT_FALSE(v.alerts->asked.empty());
    const Alert& report = v.alerts->asked.back();
    // A single product is named in the title, where several are given as a number.
    EXPECT_EQ(report.messageText, "Same was not removed completely");
    // The amount freed belongs to the bundle that is gone: if One.vst still exists, Two.vst was
    // the one deleted and its size is expected, and the other way round.
    EXPECT_EQ(report.informativeText.toStdString(),
              "Same\n"
              "    Removed: VST\n"
              "    Another VST plug-in of this name is still installed, so it is listed again.\n"
              "    It is listed again.\n"
              "Freed: " +
                  dataSizeText(std::filesystem::exists(v.t.f.vst / "One.vst") ? two : one).toStdString() + ".");
    EXPECT_TRUE(report.detailedText.contains("another bundle of the same name: " + QString::fromStdString(other)));
    // The product listed again is a working entry and not a leftover: ticking and removing it
    // takes the second bundle, and both the list and the folder end up empty.
    v.tick("Same");
    v.removeTicked();
    EXPECT_TRUE(v.listed().isEmpty());
    EXPECT_TRUE(rawListing(v.t.f.vst).empty());
}

TEST(RemovalWindow, ANameThatIsNotValidUtf8IsRemoved)
{
    RealRemovalView v([](ScriptTree& t) {
        // In ISO-8859-1 the single byte E9 is an accented e, but on its own it is not valid UTF-8.
        // The XML declaration names the encoding, so the file is well formed all the same.
        const std::string plist = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<plist version=\"1.0\"><dict>"
                                  "<key>CFBundleName</key><string>Caf\xe9</string>"
                                  "<key>CFBundleVersion</key><string>1.0</string></dict></plist>\n";
        writeFile(t.f.vst / "Cafe.vst/Contents/Info.plist", plist);
        writeFile(t.f.aax / "Cafe.aaxplugin/Contents/Info.plist", plist);
    });
    // One product for two bundles: the name has to be read the same way in both folders, or they
    // would be listed apart.
    ASSERT_EQ(v.products().getProductCount(), 1);
    // The name is taken from the list instead of being written out here, so the test does not
    // depend on how it was decoded.
    v.tick(v.products().allKeys().front());
    v.removeTicked();
    EXPECT_EQ(v.received.front().size(), 2u);
    EXPECT_TRUE(v.listed().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(v.t.f.aax / "Cafe.aaxplugin"));
}

// What remains is logged by the window, one line a bundle with the rows' escapes: a newline in a
// bundle's name cannot forge a second line in the system log.
TEST(RemovalWindow, TheLogNamesWhatRemainsOneLineABundle)
{
    // The newline is in the file name as well as in the bundle's name, because the log line is
    // made from the path.
    RealRemovalView v([](ScriptTree& t) { writeBundle(t.f.vst / "New\nLine.vst", "New\nLine", "1.0"); });
    // Stands in for the script, which would simply delete this bundle: the test needs a removal
    // that ran to its end and failed for each path it was given.
    v.override = [](const std::vector<std::string>& paths) {
        RemovalOutcome o;
        o.start.kind = RemovalStart::Kind::Started;
        o.finished = true;
        for (const std::string& p : paths)
            o.paths.push_back({p, PathOutcome::Kind::Failed, because("", "EPERM"), {}});
        return o;
    };
    v.tick("New\nLine");
    v.removeTicked();
    ASSERT_EQ(v.logged.size(), 1u);
    EXPECT_EQ(v.logged[0],
              "Not removed: " + (v.t.f.vst / "New\\u000ALine.vst").string() + " (Operation not permitted)");
}

TEST(RemovalWindow, AnEmptyPlanAsksForNoRightsAndStartsNothing)
{
    // The bundle is deleted after the window listed it, so the tick still works but the plan has
    // no path left to hand over.
    RealRemovalView v([](ScriptTree& t) { writeBundle(t.f.vst / "Gone.vst", "Gone", "1.0"); });
    std::filesystem::remove_all(v.t.f.vst / "Gone.vst");
    v.tick("Gone");
    v.removeTicked();
    EXPECT_TRUE(v.received.empty());
    EXPECT_TRUE(v.listed().isEmpty()) << "what is listed is what is on disk";
    // The user is still asked first, and the second alert then says that there was nothing to do.
    ASSERT_EQ(v.alerts->asked.size(), 2u);
    EXPECT_EQ(v.alerts->asked.back().messageText, "Nothing was removed");
}

// A removal that ended before the script ran, and what the user should see of it. The text in said
// is checked only where told is true.
struct NotStartedCase {
    const char* title;
    RemovalOutcome outcome;
    bool told;
    QString said;
};

// The first two carry the system's own message as their problem, and it must turn up in the
// details and not in the main text. The last has none, since no report is shown for it.
const NotStartedCase kNotStartedCases[] = {
    {"No pkexec",
     RemovalOutcome::notStarted(RemovalStart::Kind::Unavailable, "pkexec is not installed."),
     true,
     "The removal could not be started. Nothing was removed."},
    {"Not authorized",
     RemovalOutcome::notStarted(RemovalStart::Kind::NotAuthorized, "No authentication agent found."),
     true,
     "The administrator's permission was not given: the password was not accepted, or no password dialog could be "
     "shown. Nothing was removed."},
    {"Dismissed by the user", RemovalOutcome::notStarted(RemovalStart::Kind::Dismissed), false, {}},
};

class NotStarted : public ::testing::TestWithParam<NotStartedCase> {};

TEST_P(NotStarted, SaysWhyUnlessTheUserDismissedIt)
{
    const NotStartedCase& c = GetParam();
    RealRemovalView v([](ScriptTree& t) { writeBundle(t.f.vst / "Echo.vst", "Echo", "1.0"); });
    // The outcome is returned as it stands, so neither the script nor any authorization runs.
    // Holding the case by reference is fine, as the parameter outlives the test's body.
    v.override = [&](const std::vector<std::string>&) { return c.outcome; };
    v.tick("Echo");
    v.removeTicked();
    // The confirmation is always the first alert, so one alert in all means that the window kept
    // quiet about the result.
    ASSERT_EQ(v.alerts->asked.size(), c.told ? 2u : 1u);
    if (c.told) {
        const Alert& report = v.alerts->asked.back();
        EXPECT_EQ(report.messageText, "The plug-ins were not removed");
        EXPECT_EQ(report.informativeText, c.said) << "in plain words";
        EXPECT_EQ(report.detailedText.toStdString(), c.outcome.start.problem) << "the system's own in the details";
    }
    EXPECT_EQ(v.listed(), QStringList{"Echo"});
    // Nothing was deleted, so the product keeps its row and its tick, and the user can try again
    // without choosing anew.
    EXPECT_TRUE(v.products().productFor("Echo")->getSelectedState()) << "the tick stays";
}

INSTANTIATE_TEST_SUITE_P(RemovalWindow, NotStarted, ::testing::ValuesIn(kNotStartedCases), ByTitle());

// The confirmation names another maker's same-named component as kept, and why.
TEST(RemovalWindow, TheDetailsNameAnotherMakersComponentAsKept)
{
    // The components share the product's name but not the maker's part of the identifier:
    // com.example against com.quorvane. There are four of them, so details that named just the
    // first would fail.
    RealRemovalView v([](ScriptTree& t) {
        writeBundle(
            t.f.vst / "Echo.vst",
            {{"CFBundleName", "Echo"}, {"CFBundleVersion", "1.0"}, {"CFBundleIdentifier", "com.quorvane.echo"}});
        for (int i = 0; i < 4; ++i)
            writeBundle(
                t.f.components / ("Echo " + std::to_string(i) + ".component"),
                {{"CFBundleName", "Echo"}, {"CFBundleVersion", "1.0"}, {"CFBundleIdentifier", "com.example.echo"}});
    });
    v.tick("Echo");
    v.removeTicked();
    ASSERT_GE(v.alerts->asked.size(), 1u);
    const QString details = v.alerts->asked.front().detailedText;
    for (int i = 0; i < 4; ++i) {
        const std::string path = (v.t.f.components / ("Echo " + std::to_string(i) + ".component")).string();
        EXPECT_TRUE(details.contains(
            QString::fromStdString("kept: " + path + " (another maker's component: com.example.echo)")))
            << details.toStdString();
        // Checked after the removal has run, so it shows that the components were really kept and
        // not merely announced as kept.
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    ASSERT_EQ(v.alerts->asked.size(), 2u);
    EXPECT_EQ(v.alerts->asked.back().messageText, "The plug-ins were removed") << "kept on purpose is no failure";
}

// The mode is set last, after the bundle has been written and before the window opens. Echo is a
// good bundle in itself, so an empty list can only come from the folder's permissions: 0777 lets
// everyone write to it.
TEST(RemovalWindow, AVstFolderThatIsNotSafeListsNothingAndTheWindowSaysWhy)
{
    RealRemovalView v([](ScriptTree& t) {
        writeBundle(t.f.vst / "Echo.vst", "Echo", "1.0");
        ::chmod(t.f.vst.c_str(), 0777);
    });
    EXPECT_EQ(v.products().getProductCount(), 0);
    EXPECT_EQ(v.counter(), "No Installed Products Found");
    // Tries again while events run, because the warning appears only after the window has opened.
    // The expected value is spelled as std::size_t since the comparison wants both sides to have
    // the same type.
    QTRY_COMPARE(v.alerts->asked.size(), std::size_t{1});
    EXPECT_TRUE(v.alerts->asked.front().informativeText.contains("Users other than its owner can change"))
        << v.alerts->asked.front().informativeText.toStdString();
}

}  // namespace
