// A removal the window can take back: what it holds, what it says about it, and how it puts it back
// or deletes it for good, through the real removal script and engine (run as the caller) and the
// desktop's Trash, with a stand-in for pkexec that counts each time the password would be asked for.

#include "app/demo/LinuxBundleWriter.h"
#include "app/demo/ScriptTemplate.h"
#include "install/BundleSize.h"
#include "install/HeldRemovals.h"
#include "install/ProcessAuthorization.h"
#include "install/ResourceFolder.h"
#include "support/CaseNames.h"
#include "support/LinuxTree.h"
#include "support/MainViewFixture.h"
#include "ui/HeldReading.h"
#include "ui/HeldRemovalsDialog.h"
#include "ui/toolkit/DataSize.h"
#include "ui/toolkit/TextView.h"

#include <QAccessible>
#include <QDateTime>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace rq;
using namespace rq::test;

namespace {

// Counts each time the administrator password would be asked for, then starts the script as the
// caller (or, told to, is dismissed as a user dismisses the dialog).
struct CountingPassword : UnprivilegedAuthorization {
    // Counts requests, whether or not the password is then given.
    int asked = 0;
    bool dismiss = false;
    AuthStatus executeWithPrivileges(AuthRef ref, const std::string& tool, AuthFlags flags,
                                     const std::vector<std::string>& arguments, ToolChannel* channel) override
    {
        ++asked;
        // A dismissal is told in two ways, by the start noted in the channel and by the status
        // returned. The channel may be null, and then the status alone tells it.
        if (dismiss) {
            if (channel)
                channel->start = RemovalStart{RemovalStart::Kind::Dismissed, {}};
            return auth::kCanceled;
        }
        return UnprivilegedAuthorization::executeWithPrivileges(ref, tool, flags, arguments, channel);
    }
};

// Answers each alert as answer says (by default its second button: OK to a confirmation, Undo to a
// removal's report) and remembers it.
struct Answers : AlertRunner {
    // Kept in the order shown: after a removal, index 0 is its confirmation and index 1 its
    // report. What follows, such as a restore's report, comes after them.
    std::vector<Alert> asked;
    std::function<int(const Alert&)> answer = [](const Alert&) { return kAlertSecondButtonReturn; };
    int runModal(const Alert& alert, QWidget*) override
    {
        // Stored before it is answered, so an answer that looks at last() sees the alert it is
        // answering.
        asked.push_back(alert);
        return answer(alert);
    }
    // Needs at least one alert. The reference holds until the next alert is stored, which may move
    // the vector's contents.
    const Alert& last() const { return asked.back(); }
};

// OK to a confirmation, OK to a report (no Undo).
int okOnly(const Alert& alert)
{
    // Buttons Cancel and Delete for Good give the second, OK and Undo the first. value(0) yields
    // an empty string for an alert without buttons, so that case falls to the first as well.
    return alert.buttons.value(0) == "Cancel" ? kAlertSecondButtonReturn : kAlertFirstButtonReturn;
}

// A machine's tree (LinuxTree) with the maker's VST bundles besides, a removal script made for it that
// holds what it removes, the desktop's Trash inside it, and the main window on it.
struct HeldWindow {  // NOLINT(cppcoreguidelines-special-member-functions): its TempTree cannot be copied
    // The order of the members matters: data and script are made from t, userHeld from data, and
    // heldScript from password and script. They are destroyed in reverse, so the tree on disk goes
    // last.
    LinuxTree t;
    std::filesystem::path data = t.at("home/.local/share");
    std::filesystem::path userHeld = data / "remove-quorvane/held";
    std::filesystem::path script = t.at("removeProduct.sh");
    std::shared_ptr<CountingPassword> password = std::make_shared<CountingPassword>();
    std::shared_ptr<Answers> alerts = std::make_shared<Answers>();
    // Stands still unless a test moves it. The window asks for it through a service, so a test can
    // age a removal without waiting.
    std::int64_t now = QDateTime::currentSecsSinceEpoch();
    HeldScriptRunner heldScript = heldRunner(password, script.string(), [](const std::string&) {});
    std::unique_ptr<Window> window;
    RemoveQuorvane* view = nullptr;

    HeldWindow()
    {
        // The desktop's Trash lies below XDG_DATA_HOME, so this keeps it inside the tree, under
        // home/.local, which digest leaves out.
        std::filesystem::create_directories(data);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before the window reads it
        // A failure is recorded with ADD_FAILURE because googletest's ASSERT macros return from
        // the function, which a constructor does not allow.
        std::string error;
        if (!writeRemovalScript(
                resourceFolder() / "removeProduct.sh.in", t.folders, removalEnginePath(), script, error, true))
            ADD_FAILURE() << error;
        writeBundle(t.folders.vst / "TapeDrift.vst", "Tape Drift", "1.3");
        // The 50,000 bytes make Tape Drift plainly larger than its bare bundle, so a size reported
        // without it would not match.
        writeFile(t.folders.vst / "TapeDrift.vst/Contents/MacOS/Tape Drift", std::string(50000, 't'));
        writeBundle(t.folders.vst / "EchoChamber.vst", "Echo Chamber", "2.4.1");
        // Comes last, so the window finds the bundles, the script and the environment in place.
        open();
    }
    ~HeldWindow()
    {
        // Members are destroyed after this body has run, so the window is closed by hand while the
        // variable still stands.
        window.reset();
        ::unsetenv("XDG_DATA_HOME");  // NOLINT(concurrency-mt-unsafe): the window and its reading are gone
    }

    void open()
    {
        window = std::make_unique<Window>();
        // Everyone's bundles go through the script and its password, the user's own through the
        // Trash. The alerts go to Answers, so no alert box waits for a person.
        MainViewServices s = viewServices(t.folders,
                                          privilegedRemover(password, script.string(), [](const std::string&) {}),
                                          alerts,
                                          {},
                                          trashRemover(userHeld));
        s.userHeld = userHeld;
        // This and the clock below hold a pointer to this object, so it must stay where it is and
        // outlive the window.
        s.heldScript = [this](const std::vector<std::string>& options,
                              const std::vector<std::string>& paths,
                              const RemovalWatch& watch) { return heldScript(options, paths, watch); };
        s.now = [this] { return now; };
        // The window owns the view. Each open sets view anew, so a pointer into the old view or
        // its dialogs must not be used after a restart.
        view = new RemoveQuorvane(window.get(), s);
        window->show();
    }
    // The window closed and opened again, as at the program's next start.
    void restart()
    {
        // The old window goes before open makes the next one. Without this the two would exist
        // side by side until the assignment.
        window.reset();
        open();
    }

    // Waits until what is held has been read afresh.
    bool heldRead() const
    {
        // Both conditions are needed, since a reading that is already known may be under way again
        // after a removal or a restore.
        return QTest::qWaitFor([&] { return view->heldReading().known() && !view->heldReading().busy(); });
    }
    QPushButton* heldButton() const { return view->findChild<QPushButton*>("heldButton"); }

    void tick(const std::vector<QString>& names)
    {
        // A click turns a tick box over, so a name must be unticked beforehand. A failed ASSERT
        // here leaves this helper but not the test that called it.
        for (const QString& name : names) {
            Product* p = view->products().productFor(name);
            ASSERT_TRUE(p) << name.toStdString();
            QTest::mouseClick(p->tickBox(), Qt::LeftButton);
        }
    }
    // Answers replies while the click is being handled, so a test can look at the alerts and the
    // disk as soon as this returns.
    void remove() { QTest::mouseClick(view->findChild<QPushButton*>("removeSelectedButton"), Qt::LeftButton); }

    // Opens the list of earlier removals with a click on the held control, as a person does.
    HeldRemovalsDialog* openList()
    {
        // Gives null when the reading does not finish, when nothing is held and the control is
        // hidden, or when the list does not appear. Callers assert on the result before using it.
        if (!heldRead() || !heldButton()->isVisible())
            return nullptr;
        QTest::mouseClick(heldButton(), Qt::LeftButton);
        auto* dialog = window->findChild<HeldRemovalsDialog*>("heldRemovals");
        // Visible is not enough: the rows are worth reading once no reading of the held removals
        // is running.
        return dialog && QTest::qWaitFor([&] { return dialog->isVisible() && !view->heldReading().busy(); }) ? dialog
                                                                                                             : nullptr;
    }
    // Ticks an entry of the list with the keyboard: the removal at row, or one of its products.
    static void tickInList(HeldRemovalsDialog* dialog, int row, int product = -1)
    {
        // A row or product that does not exist gives a null item, which the assertions catch
        // before it is used.
        QTreeWidgetItem* item = dialog->list()->topLevelItem(row);
        ASSERT_TRUE(item);
        if (product >= 0)
            item = item->child(product);
        ASSERT_TRUE(item);
        // Space acts on the current item of the widget that has the focus, so both are set first.
        // The item has to start unticked, or the key would clear it and the last check would fail.
        dialog->list()->setFocus();
        dialog->list()->setCurrentItem(item);
        QTest::keyClick(dialog->list(), Qt::Key_Space);
        ASSERT_EQ(item->checkState(0), Qt::Checked);
    }
    static void click(HeldRemovalsDialog* dialog, const char* button)
    {
        QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    }

    // Each listed product with its version and formats.
    std::vector<std::string> listed() const
    {
        std::vector<std::string> all;
        for (const QString& key : view->products().allKeys()) {
            Product* p = view->products().productFor(key);
            // Makes the product's views before the version is read from one of them, so that
            // findChild has a text view to find.
            p->makeViews();
            all.push_back(
                (key + " " + p->findChild<TextView*>("versionText")->string() + " " + p->formatsText()).toStdString());
        }
        return all;
    }
    // Every entry of the tree as it is (but the Trash, the notes and the holding folder), the times of the
    // plug-in folders aside, which change as bundles leave them and come back.
    std::vector<std::string> digest() const
    {
        // treeDigest names entries relative to the root, so the folders whose times are set aside
        // must be given in the same form.
        std::vector<std::string> folders;
        for (const auto& f : {t.folders.vst, t.folders.aax, t.folders.components})
            folders.push_back(std::filesystem::relative(f, t.tree.root()).string());
        // Each location can hold bundles directly or in its Quorvane subfolder, and the times of
        // both change as bundles move.
        for (const PluginLocation& l : t.folders.locations)
            for (const auto& f : {l.folder, l.folder / "Quorvane"})
                folders.push_back(std::filesystem::relative(f, t.tree.root()).string());
        return withoutTimesOf(treeDigest(t.tree.root(), {"home/.local", "var"}), folders);
    }
    // What is held now, everyone's and the user's own.
    std::vector<HeldRemovalInfo> held() const { return readHeldCatalog(t.folders, userHeld, false); }
};

// The names shown in the window, which differ from the bundles' file names: Tape Drift lies in
// TapeDrift.vst.
const QString kTape = "Tape Drift";
const QString kEcho = "Echo Chamber";

// Tape Drift: VST for everyone, VST3 for everyone and for the user, CLAP for the user. Echo Chamber:
// VST, and VST3 directly in a folder every maker shares.
std::vector<std::string> tapeAndEcho(const HeldWindow& w)
{
    // Tests rely on this order: 0 to 3 are Tape Drift's and 4 and 5 Echo Chamber's. Of these, 2
    // and 3 are the user's own and the others everyone's.
    return {(w.t.folders.vst / "TapeDrift.vst").string(),
            w.t.at("usr/lib/vst3/Quorvane/TapeDrift.vst3").string(),
            w.t.at("home/.vst3/Quorvane/TapeDrift.vst3").string(),
            w.t.at("home/.clap/Quorvane/Tape Drift.clap").string(),
            (w.t.folders.vst / "EchoChamber.vst").string(),
            w.t.at("usr/local/lib/vst3/EchoChamber.vst3").string()};
}

// Undo answers the removal's own report. The other two accept that report and go through the list,
// in the same window or in a new one.
struct WayBack {
    const char* title;
    enum How { Undo, List, ListAfterRestart } how;
};

class RemovedThenRestored : public ::testing::TestWithParam<WayBack> {};

TEST_P(RemovedThenRestored, TheTreeIsExactlyAsItWasAndTheProductsAreListedAgain)
{
    HeldWindow w;
    const std::vector<std::string> bundles = tapeAndEcho(w);
    // The digest, the products listed and the sizes are all taken now, while the bundles still lie
    // in their places.
    const std::vector<std::string> before = w.digest();
    const std::vector<std::string> listedBefore = w.listed();
    const std::optional<std::uint64_t> tape = diskUsage({bundles[0], bundles[1], bundles[2], bundles[3]});
    const std::optional<std::uint64_t> echo = diskUsage({bundles[4], bundles[5]});
    ASSERT_TRUE(tape && echo);
    // The default answer picks the second button, which on the removal's report is Undo, so the
    // two ways through the list need okOnly.
    if (GetParam().how != WayBack::Undo)
        w.alerts->answer = okOnly;
    std::vector<std::string> stillThere;
    // Stays at -1 if no report with an Undo button appears, and the check for one password then
    // fails.
    int passwordsByThen = -1;
    // The report is answered while the window stands as the removal left it.
    const auto answer = w.alerts->answer;
    // Wraps the answer chosen above. An alert with an Undo button is the removal's report, so the
    // disk and the password count are looked at here, before Undo can put anything back.
    w.alerts->answer = [&](const Alert& a) {
        if (a.buttons.contains("Undo")) {
            for (const std::string& b : bundles)
                if (std::filesystem::exists(b))
                    stillThere.push_back(b);
            passwordsByThen = w.password->asked;
        }
        return answer(a);
    };
    w.tick({kTape, kEcho});
    w.remove();
    // With Undo the restore is over by now and its report stored too, so the removal's own alerts
    // are taken by index and not as the last.
    ASSERT_GE(w.alerts->asked.size(), 2u);
    EXPECT_TRUE(w.alerts->asked[0].detailedText.contains("All together: " + dataSizeText(*tape + *echo)))
        << w.alerts->asked[0].detailedText.toStdString();
    const Alert& report = w.alerts->asked[1];
    EXPECT_EQ(report.messageText, "The plug-ins were removed");
    EXPECT_EQ(report.buttons, (QStringList{"OK", "Undo"})) << "OK stays the default";
    // The names come in alphabetical order, though Tape Drift was ticked first.
    EXPECT_EQ(report.informativeText,
              "Removed: Echo Chamber, Tape Drift.\nHeld until you delete them for good, which frees " +
                  dataSizeText(*tape + *echo) + ".");
    // The message after << is built just when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(stillThere.empty()) << stillThere.front();
    EXPECT_EQ(passwordsByThen, 1) << "once, for everyone's bundles";

    if (GetParam().how != WayBack::Undo) {
        // Both ticked products have left the window's list, and the others are still there.
        EXPECT_EQ(w.view->products().getProductCount(), static_cast<qint64>(listedBefore.size()) - 2);
        if (GetParam().how == WayBack::ListAfterRestart)
            w.restart();
        HeldRemovalsDialog* list = w.openList();
        ASSERT_TRUE(list);
        EXPECT_EQ(w.heldButton()->text(), "Earlier removals: " + dataSizeText(*tape + *echo));
        ASSERT_EQ(list->list()->topLevelItemCount(), 1);
        EXPECT_EQ(list->list()->topLevelItem(0)->childCount(), 2);
        EXPECT_EQ(list->list()->topLevelItem(0)->text(1), dataSizeText(*tape + *echo));
        EXPECT_EQ(w.password->asked, 1) << "reading what is held asks for nothing";
        // Ticks the row of the removal itself, which stands for both products below it.
        HeldWindow::tickInList(list, 0);
        HeldWindow::click(list, "restoreHeldButton");
    }
    // From here on all three ways must have led to the same end.
    ASSERT_FALSE(w.alerts->asked.empty());
    EXPECT_EQ(w.alerts->last().messageText, "The plug-ins were put back")
        << w.alerts->last().informativeText.toStdString();
    // One request for the removal and one for the restore, however many of everyone's bundles each
    // of them moves.
    EXPECT_EQ(w.password->asked, 2) << "once more, for everyone's bundles";
    EXPECT_EQ(w.digest(), before) << "every byte, mode, owner, time and attribute as it was";
    EXPECT_EQ(w.listed(), listedBefore) << "listed again, with the same versions and formats";
    EXPECT_TRUE(w.held().empty());
    // The held control follows the reading, so its being hidden means something once the reading
    // has finished again.
    ASSERT_TRUE(w.heldRead());
    EXPECT_FALSE(w.heldButton()->isVisible()) << "nothing is held any more";
}

INSTANTIATE_TEST_SUITE_P(HeldWindow, RemovedThenRestored,
                         ::testing::Values(WayBack{"The report's Undo puts the whole removal back", WayBack::Undo},
                                           WayBack{"The list of earlier removals puts it back", WayBack::List},
                                           WayBack{"After a restart the list of earlier removals puts it back",
                                                   WayBack::ListAfterRestart}),
                         ByTitle{});

// What stands in a held bundle's way when it is put back: it stays held and the report names why;
// once that is mended, a second restore puts it back, and nothing was lost.
struct InTheWay {
    // arrange runs between the removal and the first restore, mend between the two restores. Both
    // are given the path the bundle had before it was removed.
    const char* title;
    const char* bundle;  // relative to the tree
    std::function<void(const std::filesystem::path&bundle)> arrange, mend;
    const char* said;  // %1: the bundle, %2: its folder
};

class RestoreKeepsWhatStandsInItsWay : public ::testing::TestWithParam<InTheWay> {};

TEST_P(RestoreKeepsWhatStandsInItsWay, AndTheHeldBundleStaysHeldUntilItCanGoBack)
{
    HeldWindow w;
    w.alerts->answer = okOnly;
    const std::vector<std::string> before = w.digest();
    const std::filesystem::path bundle = w.t.at(GetParam().bundle);
    w.tick({kTape});
    w.remove();
    // arrange works on this path or its folder, so the bundle has to be gone first.
    ASSERT_FALSE(std::filesystem::exists(bundle));
    GetParam().arrange(bundle);
    // Taken after arrange and compared after the failed restore, to show that the attempt altered
    // nothing there.
    const std::vector<std::string> arranged = treeDigest(bundle.parent_path());

    HeldRemovalsDialog* list = w.openList();
    ASSERT_TRUE(list);
    HeldWindow::tickInList(list, 0);
    HeldWindow::click(list, "restoreHeldButton");
    // Refers to the stored alert, so it is read before the second restore adds another.
    const Alert& report = w.alerts->last();
    EXPECT_EQ(report.messageText, "Tape Drift was not put back completely");
    // replace leaves a text without the marker as it is, which suits reasons that name just the
    // bundle or just its folder.
    const QString said = QString(GetParam().said)
                             .replace("%1", QString::fromStdString(bundle.string()))
                             .replace("%2", QString::fromStdString(bundle.parent_path().string()));
    // Each case blocks a single VST3 bundle, so no other format may be named as held.
    EXPECT_TRUE(report.informativeText.contains("    Still held: VST3 (" + said + ")"))
        << report.informativeText.toStdString();
    EXPECT_TRUE(report.detailedText.contains(QString::fromStdString(bundle.string()) + ", held at "))
        << "where it is held is named: " << report.detailedText.toStdString();
    EXPECT_EQ(treeDigest(bundle.parent_path()), arranged) << "what stands there is kept as it is";
    // One removal with one product is left. That the bundles not in question went back is
    // confirmed by the full digest after the second restore.
    ASSERT_EQ(w.held().size(), 1u);
    EXPECT_EQ(w.held()[0].products.size(), 1u) << "the rest went back";
    ASSERT_TRUE(w.heldRead());
    ASSERT_EQ(list->list()->topLevelItemCount(), 1) << "still offered";

    // With the obstacle out of the way the same entry is ticked and restored again, which must
    // bring the tree back to its first digest.
    GetParam().mend(bundle);
    HeldWindow::tickInList(list, 0);
    HeldWindow::click(list, "restoreHeldButton");
    EXPECT_EQ(w.alerts->last().messageText, "The plug-ins were put back");
    EXPECT_EQ(w.digest(), before) << "nothing was lost";
    EXPECT_TRUE(w.held().empty());
}

// Gives the new bundle version 2.0.0, so it differs from the held one and overwriting either would
// show.
void installedAgain(const std::filesystem::path& bundle)
{
    if (bundle.extension() == ".vst3")
        writeVst3Bundle(bundle, "Tape Drift", "2.0.0", "Quorvane");
    else
        writeFile(bundle, "installed again");
}
void uninstalledAgain(const std::filesystem::path& bundle) { std::filesystem::remove_all(bundle); }
// remove takes a folder just when it is empty and throws otherwise, so the held bundle must have
// been the last entry in it.
void folderGone(const std::filesystem::path& bundle) { std::filesystem::remove(bundle.parent_path()); }
void folderBack(const std::filesystem::path& bundle)
{
    // The mode a new folder gets depends on the process's umask. The chmod that follows fixes it
    // at 0755, since the final digest compares modes as well.
    std::filesystem::create_directory(bundle.parent_path());
    ::chmod(bundle.parent_path().c_str(), 0755);
}
// Mode 0777 lets every user write to the folder, and the restore must then refuse to work in it.
void othersMayWrite(const std::filesystem::path& bundle) { ::chmod(bundle.parent_path().c_str(), 0777); }
// Back to 0755, both to let the restore through and to match the mode in the first digest.
void othersMayNot(const std::filesystem::path& bundle) { ::chmod(bundle.parent_path().c_str(), 0755); }

INSTANTIATE_TEST_SUITE_P(HeldWindow, RestoreKeepsWhatStandsInItsWay,
                         ::testing::Values(InTheWay{"A bundle for everyone of its name was installed again",
                                                    "usr/lib/vst3/Quorvane/TapeDrift.vst3",
                                                    installedAgain,
                                                    uninstalledAgain,
                                                    "a plug-in of that name is installed again at %1; both are kept"},
                                           InTheWay{"A bundle of the user's own of its name was installed again",
                                                    "home/.vst3/Quorvane/TapeDrift.vst3",
                                                    installedAgain,
                                                    uninstalledAgain,
                                                    "a plug-in of that name is installed again at %1; both are kept"},
                                           InTheWay{"The folder for everyone it lay in is gone",
                                                    "usr/lib/vst3/Quorvane/TapeDrift.vst3",
                                                    folderGone,
                                                    folderBack,
                                                    "its folder %2 is gone"},
                                           InTheWay{"The user's own folder it lay in is gone",
                                                    "home/.vst3/Quorvane/TapeDrift.vst3",
                                                    folderGone,
                                                    folderBack,
                                                    "its folder %2 is gone"},
                                           InTheWay{"The folder for everyone it lay in is no longer safe to work in",
                                                    "usr/lib/vst3/Quorvane/TapeDrift.vst3",
                                                    othersMayWrite,
                                                    othersMayNot,
                                                    "its folder %2 is not safe to work in"}),
                         ByTitle{});

TEST(HeldWindow, SomeProductsOfARemovalGoBackAndTheRestStaysOffered)
{
    HeldWindow w;
    w.alerts->answer = okOnly;
    const std::vector<std::string> bundles = tapeAndEcho(w);
    w.tick({kTape, kEcho});
    w.remove();
    HeldRemovalsDialog* list = w.openList();
    ASSERT_TRUE(list);
    QTreeWidgetItem* removal = list->list()->topLevelItem(0);
    ASSERT_EQ(removal->childCount(), 2);
    // The place of each product below the removal is looked up rather than assumed, since the
    // index is needed to tick the right one.
    const int echoAt = removal->child(0)->text(0).startsWith("Echo Chamber") ? 0 : 1;
    EXPECT_EQ(removal->child(echoAt)->text(0), "Echo Chamber (VST, VST3)");
    HeldWindow::tickInList(list, 0, echoAt);
    // One of two children is ticked, so the removal above them shows the state in between.
    EXPECT_EQ(removal->checkState(0), Qt::PartiallyChecked);
    HeldWindow::click(list, "restoreHeldButton");
    EXPECT_EQ(w.alerts->last().messageText, "The plug-ins were put back");
    EXPECT_EQ(w.alerts->last().informativeText, "Put back: Echo Chamber.");
    // 4 and 5 are Echo Chamber's bundles. The loop below goes through 0 to 3, Tape Drift's, which
    // must still be away.
    EXPECT_TRUE(std::filesystem::exists(bundles[4]) && std::filesystem::exists(bundles[5]));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(std::filesystem::exists(bundles[i])) << bundles[i];
    EXPECT_TRUE(w.view->products().productFor(kEcho)) << "listed again";
    EXPECT_FALSE(w.view->products().productFor(kTape));
    // The list is brought up to date after the restore, so its rows are fetched afresh here and
    // the earlier removal pointer is left alone.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->list()->topLevelItemCount() == 1 && list->list()->topLevelItem(0)->childCount() == 1; }));
    EXPECT_TRUE(list->list()->topLevelItem(0)->child(0)->text(0).startsWith("Tape Drift"));
}

TEST(HeldWindow, DeletedForGoodTheyAreGoneAndTheReportSaysWhatThatFreed)
{
    HeldWindow w;
    w.alerts->answer = okOnly;
    const std::vector<std::string> bundles = tapeAndEcho(w);
    // Measured before the removal, as the bundles' paths lead nowhere afterwards. The confirmation
    // and the report must both name this size.
    const std::optional<std::uint64_t> tape = diskUsage({bundles[0], bundles[1], bundles[2], bundles[3]});
    ASSERT_TRUE(tape);
    w.tick({kTape});
    w.remove();
    HeldRemovalsDialog* list = w.openList();
    ASSERT_TRUE(list);
    HeldWindow::tickInList(list, 0);
    HeldWindow::click(list, "deleteHeldButton");
    // Four alerts: the removal's confirmation and report, then the deletion's. Index 2 is
    // therefore the question asked before deleting.
    ASSERT_GE(w.alerts->asked.size(), 4u);
    const Alert& confirmation = w.alerts->asked[2];
    EXPECT_EQ(confirmation.messageText, "Deleting 1 held product for good");
    EXPECT_EQ(confirmation.buttons, (QStringList{"Cancel", "Delete for Good"}));
    EXPECT_TRUE(confirmation.informativeText.contains("frees " + dataSizeText(tape)))
        << confirmation.informativeText.toStdString();
    EXPECT_TRUE(confirmation.informativeText.contains("administrator password"));
    const Alert& report = w.alerts->last();
    EXPECT_EQ(report.messageText, "The held plug-ins were deleted for good");
    EXPECT_EQ(report.informativeText, "Deleted for good: Tape Drift.\nFreed: " + dataSizeText(tape) + ".");
    EXPECT_EQ(w.password->asked, 2) << "the removal, then the deletion the user asked for";
    EXPECT_TRUE(w.held().empty());
    // The Trash keeps an entry's contents in files and a record of where it came from in info.
    // Both must be empty, or a trace of the entry would be left.
    EXPECT_TRUE(std::filesystem::is_empty(w.data / "Trash/files")) << "the user's own went from the Trash too";
    EXPECT_TRUE(std::filesystem::is_empty(w.data / "Trash/info"));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(std::filesystem::exists(bundles[i])) << bundles[i];
    // Echo Chamber was not ticked, so its VST must have outlasted both the removal and the
    // deletion.
    EXPECT_TRUE(std::filesystem::exists(bundles[4])) << "what was not asked for stays";
    ASSERT_TRUE(w.heldRead());
    EXPECT_FALSE(w.heldButton()->isVisible());
    EXPECT_EQ(list->list()->topLevelItemCount(), 0);
}

TEST(HeldWindow, TheAdministratorPasswordIsAskedForOnlyForEveryonesBundlesAndOnlyWhenAsked)
{
    HeldWindow w;
    w.alerts->answer = okOnly;
    // Glass Reverb lies in the user's own LV2 folder alone.
    w.tick({"Glass Reverb"});
    w.remove();
    EXPECT_EQ(w.password->asked, 0) << "the user's own bundles need none";
    // The new window has to find the removal on disk, so a restore without a password does not
    // hang on anything the first window remembered.
    w.restart();
    HeldRemovalsDialog* list = w.openList();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->findChild<QWidget*>("heldPasswordNote")->isVisible()) << "no password is spoken of";
    HeldWindow::tickInList(list, 0);
    HeldWindow::click(list, "restoreHeldButton");
    EXPECT_EQ(w.alerts->last().messageText, "The plug-ins were put back");
    EXPECT_EQ(w.password->asked, 0) << "putting them back needs none either";

    // Dismissed: what needs the password stays held, the user's own goes back, nothing is said of it.
    list->close();
    w.tick({kTape});
    w.remove();
    EXPECT_EQ(w.password->asked, 1);
    list = w.openList();
    ASSERT_TRUE(list);
    // This removal holds bundles for everyone, so the list now speaks of the password, unlike the
    // one before.
    EXPECT_TRUE(list->findChild<QWidget*>("heldPasswordNote")->isVisible());
    // Set after the removal, which needed the password to go through. Just the restore is
    // dismissed.
    w.password->dismiss = true;
    HeldWindow::tickInList(list, 0);
    HeldWindow::click(list, "restoreHeldButton");
    // The dismissed request counts as well: one for the removal and one for this restore.
    EXPECT_EQ(w.password->asked, 2);
    EXPECT_TRUE(std::filesystem::exists(w.t.at("home/.vst3/Quorvane/TapeDrift.vst3")));
    EXPECT_FALSE(std::filesystem::exists(w.t.at("usr/lib/vst3/Quorvane/TapeDrift.vst3")));
    EXPECT_TRUE(
        w.alerts->last().informativeText.contains("Still held: VST, VST3 (the administrator password was not given)"))
        << w.alerts->last().informativeText.toStdString();
    ASSERT_EQ(w.held().size(), 1u);
    // The user's VST3 and CLAP went back, so no path of the user's is held. The two left are the
    // VST and the VST3 for everyone.
    EXPECT_EQ(w.held()[0].paths(Scope::User).size(), 0u);
    EXPECT_EQ(w.held()[0].paths(Scope::System).size(), 2u);
}

// The suggestion comes with the clock the window is given: a removal held 30 days or more.
struct Age {
    // days is the age given to the removal, and suggested is what the control, its description,
    // the label and the bold row must all agree on.
    const char* title;
    int days;
    bool suggested;
};

class ThirtyDays : public ::testing::TestWithParam<Age> {};

TEST_P(ThirtyDays, AfterThirtyDaysTheWindowSuggestsDeletingForGood)
{
    HeldWindow w;
    w.alerts->answer = okOnly;
    const std::vector<std::string> bundles = tapeAndEcho(w);
    const std::optional<std::uint64_t> tape = diskUsage({bundles[0], bundles[1], bundles[2], bundles[3]});
    w.tick({kTape});
    w.remove();
    // Aged from the time the removal noted, not from the test's start: a slow removal ages nothing.
    const std::vector<HeldRemovalInfo> held = w.held();
    ASSERT_EQ(held.size(), 1U);
    // 30 days make 30 * 24 * 60 * 60 = 2,592,000 seconds. The braces make the first factor 64 bits
    // wide, so the whole product is worked out in that width.
    w.now = held.front().time + std::int64_t{GetParam().days} * 24 * 60 * 60;
    // The new window meets the moved clock from its start, as if the program were opened that many
    // days later.
    w.restart();
    HeldRemovalsDialog* list = w.openList();
    ASSERT_TRUE(list);
    const QString size = dataSizeText(tape);
    EXPECT_EQ(w.heldButton()->text(), (GetParam().suggested ? "Held over 30 days: " : "Earlier removals: ") + size);
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(w.heldButton());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->text(QAccessible::Name), w.heldButton()->text());
    // Compared with the flag rather than asserted true, so a description that suggests too early
    // fails as well.
    EXPECT_EQ(control->text(QAccessible::Description).contains("held for more than 30 days"), GetParam().suggested);
    auto* suggestion = list->findChild<QLabel*>("heldSuggestion");
    EXPECT_EQ(suggestion->isVisible(), GetParam().suggested);
    if (GetParam().suggested) {
        EXPECT_TRUE(suggestion->text().contains("deleting them for good frees " + size))
            << suggestion->text().toStdString();
    }
    QTreeWidgetItem* removal = list->list()->topLevelItem(0);
    EXPECT_TRUE(removal->text(0).contains(QString("(%1 days ago)").arg(GetParam().days)))
        << removal->text(0).toStdString();
    // The row stands out in bold exactly when deletion is suggested.
    EXPECT_EQ(removal->font(0).bold(), GetParam().suggested);
    EXPECT_EQ(w.password->asked, 1) << "a suggestion asks for nothing";
}

// 29 and 30 lie on either side of the limit and show that day 30 itself counts. 400 shows that the
// suggestion does not lapse with age.
INSTANTIATE_TEST_SUITE_P(HeldWindow, ThirtyDays,
                         ::testing::Values(Age{"Held 29 days nothing is suggested", 29, false},
                                           Age{"Held 30 days deleting it for good is suggested", 30, true},
                                           Age{"Held 400 days deleting it for good is suggested", 400, true}),
                         ByTitle{});

}  // namespace
