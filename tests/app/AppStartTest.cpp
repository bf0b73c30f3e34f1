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
    struct Seen {
        bool windowShown = false;
        int mainViews = 0;
        QColor background;
        QString counter;
    } seen;
    char name[] = "remove-quorvane";
    char* argv[] = {name, nullptr};
    int argc = 1;
    const int rc = applicationMain(argc, argv, [&] {
        // Runs once the application exists and before launching finishes.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_TRUE(w->findChildren<RemoveQuorvane*>().isEmpty()) << "no main view before launching finishes";
        QTimer::singleShot(100, [&] {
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
            window->close();
        });
        return servicesOn(
            folders, [](const std::vector<std::string>& paths, const RemovalWatch&) { return removeForTest(paths); });
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(seen.windowShown);
    EXPECT_EQ(seen.mainViews, 1);
    EXPECT_EQ(seen.background, darkGrey());
    EXPECT_EQ(seen.counter, "1 Installed Products Found");
}

TEST(AppStart, DelegateMakesTheMainViewOnceAndOnlyAfterLaunching)
{
    TestApplication app;
    TempTree tree;
    const MainViewServices services =
        servicesOn(tree.makeFolders(),
                   [](const std::vector<std::string>& paths, const RemovalWatch&) { return removeForTest(paths); });
    Window window;
    window.setBackgroundColor(Qt::red);
    AppDelegate delegate(services);
    delegate.setWindow(&window);
    EXPECT_EQ(delegate.mainView(), nullptr);
    delegate.applicationDidFinishLaunching();
    RemoveQuorvane* first = delegate.mainView();
    ASSERT_TRUE(first);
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
            view->products().productFor("Echo")->makeSelected(1);
            // Runs inside the wait: the event loop goes on while the dialog is up.
            QTimer::singleShot(300, [&, view] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    seen.progressShown = seen.progressShown || (w->objectName() == "removalProgress" && w->isVisible());
                seen.viewTookInput = view->isEnabled();
                ::kill(::getpid(), SIGTERM);
            });
            view->findChild<QPushButton*>("removeSelectedButton")->click();
            seen.clickReturned = true;
        });
        auto alerts = std::make_shared<ScriptedAlerts>();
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

// The demo's whole flow: sample plug-ins, the real window, the real script without elevation.
TEST(Demo, RemovesTheTickedSampleBundlesAndNothingElse)
{
    TestApplication app;
    TempTree base;
    DemoSandbox sandbox;
    std::string error;
    ASSERT_TRUE(
        makeDemoSandbox(base.root(), resourceFolder() / "removeProduct.sh.in", removalEnginePath(), sandbox, error))
        << error;
    const auto before = treeListing(sandbox.root);

    auto alerts = std::make_shared<ScriptedAlerts>();
    alerts->answer = kAlertSecondButtonReturn;
    MainViewServices services = servicesOn(
        sandbox.folders, privilegedRemover(std::make_shared<UnprivilegedAuthorization>(), sandbox.script.string()));
    services.alerts = alerts;
    Window window;
    auto* view = new RemoveQuorvane(&window, services);
    window.show();
    ProductTable* table = view->findChild<ProductTable*>("tableView");
    ASSERT_EQ(table->numberOfRows(), 8);
    // Echo Chamber lies in the /Library folders alone; Tape Drift in them and in the Linux folders, for
    // everyone and for the user.
    for (const char* name : {"Quorvane Echo Chamber", "Quorvane Tape Drift"}) {
        Product* product = view->products().productFor(QString::fromUtf8(name));
        ASSERT_TRUE(product) << name;
        QTest::mouseClick(product->tickBox(), Qt::LeftButton);
    }
    QTest::mouseClick(view->findChild<QPushButton*>("removeSelectedButton"), Qt::LeftButton);
    EXPECT_EQ(table->numberOfRows(), 6);

    std::vector<std::filesystem::path> gone;
    for (const char* name : {"Quorvane Echo Chamber", "Quorvane Tape Drift"})
        for (const auto& [folder, suffix] : {std::pair{sandbox.folders.vst, ".vst"},
                                             std::pair{sandbox.folders.aax, ".aaxplugin"},
                                             std::pair{sandbox.folders.components, ".component"}})
            gone.push_back(folder / (std::string(name) + suffix));
    for (const char* linux : {"home/.vst3/Quorvane/Tape Drift.vst3",
                              "usr/lib/vst3/Quorvane/Tape Drift.vst3",
                              "home/.clap/Quorvane/Quorvane Tape Drift.clap"})
        gone.push_back(sandbox.root / linux);
    for (int i = 0; i < 500 && std::filesystem::exists(gone.back()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::string> expected;
    for (const std::string& line : before) {
        bool removed = false;
        for (const auto& g : gone)
            removed |= line.rfind(std::filesystem::relative(g, sandbox.root).string(), 0) == 0;
        if (!removed)
            expected.push_back(line);
    }
    EXPECT_EQ(treeListing(sandbox.root), expected);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
