// Keys that end the application, through the program's own start-up and event loop.

#include "app/Application.h"
#include "support/MainViewFixture.h"
#include "support/TempTree.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/KeyCase.h"

using namespace rq;
using namespace rq::test;

namespace {

class KeyEndsTheApplication : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyEndsTheApplication, WithTheWindowActive)
{
    const Qt::Key key = GetParam().key;
    TempTree tree;
    const PluginFolders folders = tree.makeFolders();
    bool pressed = false;
    bool endedByKey = true;
    char name[] = "remove-quorvane";
    char* argv[] = {name, nullptr};
    int argc = 1;
    const int rc = applicationMain(argc, argv, [&] {
        // Press the key once the window is up and active; close it ourselves if the key does not.
        auto* poll = new QTimer(qApp);  // owned by the application
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            QWidget* window = QApplication::activeWindow();
            if (!window || pressed)
                return;
            pressed = true;
            poll->stop();
            QTest::keyClick(window, key, Qt::ControlModifier);
            QTimer::singleShot(10000, qApp, [&] {
                endedByKey = false;
                QApplication::closeAllWindows();
            });
        });
        poll->start(10);
        return servicesOn(
            folders, [](const std::vector<std::string>& paths, const RemovalWatch&) { return removeForTest(paths); });
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(endedByKey) << GetParam().name << " did not end the application";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyEndsTheApplication,
                         ::testing::Values(KeyCase{"CtrlQ_quits", Qt::Key_Q},
                                           KeyCase{"CtrlW_closes_the_window", Qt::Key_W}),
                         keyRowName);

}  // namespace
