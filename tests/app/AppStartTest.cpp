// Runs the application's own start-up in this process, so this program has its own main.

#include "app/AppDelegate.h"
#include "app/Application.h"
#include "app/demo/DemoSandbox.h"
#include "app/demo/ScriptTemplate.h"
#include "install/ProcessAuthorization.h"
#include "install/ResourceFolder.h"
#include "support/MainViewFixture.h"
#include "support/TempTree.h"
#include "ui/toolkit/Colours.h"
#include "ui/toolkit/TextView.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

// A QApplication of the test's own: the first test runs the program's, which makes its own.
struct TestApplication {
    // QApplication takes argc by reference and goes on using it and argv, so these members must be
    // declared before app: they are then built first and destroyed last. The name is one letter
    // and its terminator, and argv ends in a null pointer as main's does.
    int argc = 1;
    char name[2] = "t";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
};

TEST(AppStart, ClosingTheWindowEndsTheApplicationAfterOneMainView)
{
    TempTree tree;
    const auto folders = tree.makeFolders();
    writeBundle(folders.vst / "Echo.vst", "Echo", "1.0");
    // The window is gone once applicationMain returns, so the timer copies what it sees into this
    // struct and the expectations read it afterwards.
    struct Seen {
        bool windowShown = false;
        int mainViews = 0;
        QColor background;
        QString counter;
    } seen;
    char name[] = "remove-quorvane";
    char* argv[] = {name, nullptr};
    int argc = 1;
    // Returns only when the event loop ends, which here is brought about by the close() in the
    // timer below.
    const int rc = applicationMain(argc, argv, [&] {
        // Runs once the application exists and before launching finishes.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_TRUE(w->findChildren<RemoveQuorvane*>().isEmpty()) << "no main view before launching finishes";
        // The timer needs a running event loop to fire, so its body comes after this callback has
        // returned the services and launching has gone on.
        QTimer::singleShot(100, [&] {
            // Starts from the first top-level widget, or null if there is none, and prefers the
            // one named mainWindow when it is found.
            auto* window = qobject_cast<QWidget*>(QApplication::topLevelWidgets().value(0));
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "mainWindow")
                    window = w;
            ASSERT_TRUE(window);
            seen.windowShown = window->isVisible();
            seen.mainViews = static_cast<int>(window->findChildren<RemoveQuorvane*>().size());
            seen.background = window->palette().color(QPalette::Window);
            if (auto* counter = window->findChild<TextView*>("productCount"))
                seen.counter = counter->string();
            // Comes last because it ends the application; everything of interest must have been
            // read from the window by now.
            window->close();
        });
        return servicesOn(
            folders, [](const std::vector<std::string>& paths, const RemovalWatch&) { return removeForTest(paths); });
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(seen.windowShown);
    EXPECT_EQ(seen.mainViews, 1);
    EXPECT_EQ(seen.background, darkGrey());
    // One bundle was written, and the counter keeps its plural wording for a count of one.
    EXPECT_EQ(seen.counter, "1 Installed Products Found");
}

TEST(AppStart, DelegateMakesTheMainViewOnceAndOnlyAfterLaunching)
{
    // Qt needs the application object before any widget is made, so this stands ahead of the
    // Window.
    TestApplication app;
    TempTree tree;
    const MainViewServices services =
        servicesOn(tree.makeFolders(),
                   [](const std::vector<std::string>& paths, const RemovalWatch&) { return removeForTest(paths); });
    Window window;
    // A colour the application doesn't use, so dark grey at the end can only have been set by the
    // launch.
    window.setBackgroundColor(Qt::red);
    AppDelegate delegate(services);
    delegate.setWindow(&window);
    // Handing over the window makes no view by itself; that waits for
    // applicationDidFinishLaunching().
    EXPECT_EQ(delegate.mainView(), nullptr);
    delegate.applicationDidFinishLaunching();
    RemoveQuorvane* first = delegate.mainView();
    ASSERT_TRUE(first);
    // A second call must keep the existing view. The pointer comparison shows it wasn't replaced,
    // and the count shows no second one was added to the window.
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(delegate.mainView(), first);
    EXPECT_EQ(window.findChildren<RemoveQuorvane*>().size(), 1);
    EXPECT_EQ(window.palette().color(QPalette::Window), darkGrey()) << "whatever colour the window had";
    EXPECT_TRUE(delegate.applicationShouldTerminateAfterLastWindowClosed());
}

// A stand-in for pkexec that waits, as while its authentication dialog is up, then runs the tool.
TEST(AppStart, ASignalWhileTheAuthenticationDialogIsUpIsActedOnAndTheWindowKeepsRunning)
{
    TempTree tree;
    const auto folders = tree.makeFolders();
    writeBundle(folders.vst / "Echo.vst", "Echo", "1.0");
    std::string error;
    ASSERT_TRUE(writeRemovalScript(
        resourceFolder() / "removeProduct.sh.in", folders, removalEnginePath(), tree / "removeProduct.sh", error))
        << error;
    // A build tree's layout: the engine beside the script.
    std::filesystem::create_symlink(removalEnginePath(), tree / "removal-engine");
    // The three seconds of sleep play the time the dialog is up; exec then replaces the shell with
    // the command it was given. The signal is sent about 300 ms into that sleep, well before the
    // command could start.
    writeFile(tree / "pkexec", "#!/bin/sh\nsleep 3\nexec \"$@\"\n");
    std::filesystem::permissions(tree / "pkexec", std::filesystem::perms::owner_all);
    struct Seen {
        bool progressShown = false;
        bool viewTookInput = true;
        bool clickReturned = false;
    } seen;
    char name[] = "remove-quorvane";
    char* argv[] = {name, nullptr};
    int argc = 1;
    const int rc = applicationMain(argc, argv, [&] {
        QTimer::singleShot(100, [&] {
            RemoveQuorvane* view = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* found = w->findChild<RemoveQuorvane*>())
                    view = found;
            ASSERT_TRUE(view);
            // Ticks the one product, so that the button has something to remove.
            view->products().productFor("Echo")->makeSelected(1);
            // Runs inside the wait: the event loop goes on while the dialog is up.
            QTimer::singleShot(300, [&, view] {
                // The progress is a top-level window of its own, so it is looked for among those
                // and not under the view.
                for (QWidget* w : QApplication::topLevelWidgets())
                    seen.progressShown = seen.progressShown || (w->objectName() == "removalProgress" && w->isVisible());
                seen.viewTookInput = view->isEnabled();
                ::kill(::getpid(), SIGTERM);
            });
            // Does not return until the removal is over, so the timer for the signal has to be
            // armed before it. That timer fires from the event loop running inside this call.
            view->findChild<QPushButton*>("removeSelectedButton")->click();
            // Reached only if the signal let the removal unwind back to here instead of killing
            // the process on the spot.
            seen.clickReturned = true;
        });
        auto alerts = std::make_shared<ScriptedAlerts>();
        // Confirms the removal without a person; a real dialog would wait for one.
        alerts->answer = kAlertSecondButtonReturn;
        MainViewServices services =
            servicesOn(folders,
                       privilegedRemover(std::make_shared<PkexecAuthorization>(
                                             PkexecAuthorization::Setup{(tree / "pkexec").string(), "", "", "", ""}),
                                         (tree / "removeProduct.sh").string(),
                                         [](const std::string&) {}));
        services.alerts = alerts;
        return services;
    });
    EXPECT_EQ(rc, 0) << "the signal ended the application as closing its window does";
    EXPECT_TRUE(seen.progressShown);
    EXPECT_FALSE(seen.viewTookInput) << "the window took no input meanwhile";
    EXPECT_TRUE(seen.clickReturned);
    EXPECT_TRUE(std::filesystem::exists(folders.vst / "Echo.vst")) << "stopped before the removal began";
}

// Answers every alert with its second button (OK to a confirmation, Undo to a report) and calls seen
// with each first, while the window stands as the alert finds it.
struct SecondButton : AlertRunner {
    // May be left unset. runModal checks it first, because calling an empty std::function throws.
    std::function<void(const Alert&)> seen;
    // Copies in the order they were shown, so a test can look at them after the whole flow is
    // over. The current alert is added before seen runs.
    std::vector<Alert> asked;
    int runModal(const Alert& alert, QWidget*) override
    {
        asked.push_back(alert);
        if (seen)
            seen(alert);
        return kAlertSecondButtonReturn;
    }
};

// The demo's whole flow: sample plug-ins, the real window, each ticked bundle sent to the desktop's Trash
// (everyone's sample bundles too), noted inside the sandbox; then the report's Undo puts them all back.
TEST(Demo, RemovesTheTickedSampleBundlesToTheTrashAndUndoPutsThemBack)
{
    TestApplication app;
    TempTree base;
    // The desktop's data folder, its Trash with it, is the test's own.
    const std::filesystem::path data = base / "data";
    std::filesystem::create_directories(data);
    // Kept so the end of the test can put the variable back. An unset and an empty variable both
    // read as empty here, and both end up unset.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.string()));
    DemoSandbox sandbox;
    std::string error;
    ASSERT_TRUE(
        makeDemoSandbox(base.root(), resourceFolder() / "removeProduct.sh.in", removalEnginePath(), sandbox, error))
        << error;
    // Taken before the window opens or anything is ticked, as the state that Undo has to restore.
    const auto before = treeDigest(sandbox.root);

    // Shared with the services, so the test can still set seen and read asked after handing it
    // over.
    auto alerts = std::make_shared<SecondButton>();
    MainViewServices services = trashServicesOn(sandbox.folders, sandbox.held);
    services.alerts = alerts;
    Window window;
    auto* view = new RemoveQuorvane(&window, services);
    window.show();
    ProductTable* table = view->findChild<ProductTable*>("tableView");
    ASSERT_EQ(table->numberOfRows(), 8);
    // Lists each product's key with the version its row shows. makeViews() comes first because
    // versionText is looked up among the row's child widgets and used without a null check.
    const auto versions = [&] {
        std::vector<std::pair<QString, QString>> listed;
        for (const QString& key : view->products().allKeys()) {
            Product* p = view->products().productFor(key);
            p->makeViews();
            listed.emplace_back(key, p->findChild<TextView*>("versionText")->string());
        }
        return listed;
    };
    const auto versionsBefore = versions();

    // Echo Chamber lies in the /Library folders alone; Tape Drift in them and in the Linux folders, for
    // everyone and for the user.
    std::vector<std::filesystem::path> gone;
    // Two products in three folders give six bundles, such as "Quorvane Echo Chamber.vst", and the
    // Linux paths below add three, so nine paths are expected to go.
    for (const char* name : {"Quorvane Echo Chamber", "Quorvane Tape Drift"})
        for (const auto& [folder, suffix] : {std::pair{sandbox.folders.vst, ".vst"},
                                             std::pair{sandbox.folders.aax, ".aaxplugin"},
                                             std::pair{sandbox.folders.components, ".component"}})
            gone.push_back(folder / (std::string(name) + suffix));
    for (const char* linux : {"home/.vst3/Quorvane/Tape Drift.vst3",
                              "usr/lib/vst3/Quorvane/Tape Drift.vst3",
                              "home/.clap/Quorvane/Quorvane Tape Drift.clap"})
        gone.push_back(sandbox.root / linux);
    // No real row count is negative, so this value fails the later check if the report never
    // appears.
    qint64 rowsAfterRemoval = -1;
    std::vector<std::string> stayed;
    std::size_t trashed = 0;
    // Only the report offers Undo, so the confirmation and the last alert are passed over. This
    // runs before the report is answered, the one moment when the bundles are gone and not yet put
    // back.
    alerts->seen = [&](const Alert& alert) {
        if (!alert.buttons.contains("Undo"))
            return;
        rowsAfterRemoval = table->numberOfRows();
        for (const auto& g : gone)
            if (std::filesystem::exists(g))
                stayed.push_back(g.string());
        // A default-made directory_iterator is the end, so the distance is the number of entries
        // in the Trash.
        trashed = static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(data / "Trash/files"),
                                                         std::filesystem::directory_iterator()));
    };
    // Ticks through real mouse clicks on the boxes, so the path from click to selection is covered
    // too.
    for (const char* name : {"Quorvane Echo Chamber", "Quorvane Tape Drift"})
        QTest::mouseClick(view->products().productFor(QString::fromUtf8(name))->tickBox(), Qt::LeftButton);
    // The alerts are answered in code as they come up, so the confirmation, the removal, the
    // report and the Undo all take place within this click.
    QTest::mouseClick(view->findChild<QPushButton*>("removeSelectedButton"), Qt::LeftButton);

    // Fatal on a different count, because the lines below index into the list.
    ASSERT_EQ(alerts->asked.size(), 3u) << "the confirmation, the report with its Undo, what went back";
    const Alert& report = alerts->asked[1];
    EXPECT_EQ(report.messageText, "The plug-ins were removed");
    EXPECT_EQ(report.buttons, (QStringList{"OK", "Undo"}));
    EXPECT_TRUE(report.informativeText.contains("Held until you delete them for good, which frees "))
        << report.informativeText.toStdString();
    // Eight rows at the start less the two ticked products.
    EXPECT_EQ(rowsAfterRemoval, 6);
    // The message is evaluated only when the expectation fails, so front() is called only when
    // there is an entry.
    EXPECT_TRUE(stayed.empty()) << stayed.front();
    EXPECT_EQ(trashed, gone.size()) << "each in the desktop's Trash";
    EXPECT_EQ(alerts->asked[2].messageText, "The plug-ins were put back")
        << alerts->asked[2].informativeText.toStdString();
    // Exactly as they were, in every byte, mode, owner, time and attribute, and listed again as they were.
    std::vector<std::string> folders;
    // Moving a bundle out of a folder and back changes that folder's own modification time. The
    // parent folders are therefore gathered, relative to the sandbox, and their times are left out
    // on both sides of the comparison.
    folders.reserve(gone.size());
    for (const auto& g : gone)
        folders.push_back(std::filesystem::relative(g.parent_path(), sandbox.root).string());
    EXPECT_EQ(withoutTimesOf(treeDigest(sandbox.root, {"held"}), folders), withoutTimesOf(before, folders));
    EXPECT_EQ(versions(), versionsBefore);
    // Undo has to move the bundles back; copying them would leave the Trash full.
    EXPECT_TRUE(std::filesystem::is_empty(data / "Trash/files"));
    if (oldData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}

}  // namespace

// Makes no QApplication: only one may exist at a time, and each test brings its own or has
// applicationMain make it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Nonzero if a test failed, which is how the process reports it to whatever ran it.
    return RUN_ALL_TESTS();
}
