// The application's look over the real window: this program applies it before any test runs.

#include "app/Look.h"
#include "support/MainViewFixture.h"
#include "ui/Colours.h"

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// Keeps a picture for a person to look at, only when RQ_TEST_ARTIFACTS names a folder; with it
// unset or empty the test runs the same and writes nothing.
void saveArtifact(const QImage& image, const char* name)
{
    const QByteArray folder = qgetenv("RQ_TEST_ARTIFACTS");
    if (folder.isEmpty())
        return;
    std::filesystem::create_directories(folder.toStdString());
    image.save(QString::fromLocal8Bit(folder) + "/" + QLatin1String(name));
}

TEST(Look, WindowWithOneRowTickedAndOneNot)
{
    MainViewFixture f({"Echo Chamber", "Tape Drift", "Glass Reverb"});
    f.window.setBackgroundColor(darkGrey());
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    QTest::mouseClick(f.row(0)->tickBox(), Qt::LeftButton);
    f.view->setFocus();
    const QImage shot = f.window.grab().toImage();
    // Saved before the size is checked, so a run that fails there leaves its picture too.
    saveArtifact(shot, "main-window-ticked.png");
    ASSERT_EQ(shot.size(), QSize(510, 420));
}

}  // namespace

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin while it is constructed, so this has to come first. A
    // value already in the environment is kept; an unset or empty one becomes offscreen, which
    // needs no display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    applyLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
