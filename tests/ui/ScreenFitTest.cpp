// The window and its dialogs on the screen they open on, whatever its size and scale: the window,
// its remove button and every dialog with each of its buttons lie inside the screen's available
// area, and what does not fit scrolls. CTest runs these cases again on smaller and scaled screens.

#include "ui/toolkit/ScreenFit.h"
#include "support/MainViewFixture.h"
#include "ui/RemovalProgress.h"
#include "ui/toolkit/AlertDialog.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// A top-level widget and each of its buttons inside the available area.
void expectInsideScreen(const QWidget* window, const char* what)
{
    const QRect area = availableArea(window);
    // The window system moves a shown window in its own time.
    const bool inside = QTest::qWaitFor([&] { return area.contains(window->frameGeometry()); }, 1000);
    EXPECT_TRUE(inside) << what << ": " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
                        << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " on "
                        << area.width() << "x" << area.height();
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        const bool shown = !button->isVisible() || area.contains(globalRect(button));
        EXPECT_TRUE(shown) << what << ": " << button->text().toStdString();
    }
}

const std::string kLongName(250, 'L');  // as long as a file name may be

struct Screen : MainViewFixture {
    Screen() : MainViewFixture(names(), /*realAlerts=*/true)
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
    }
    static std::vector<std::string> names()
    {
        std::vector<std::string> n = productNames(39);
        n.push_back(kLongName);
        return n;
    }
};

// Runs check on the next dialog of the given kind once it is shown, then answers it.
template <typename Dialog>
void onNext(std::function<void(Dialog*)> check)
{
    QTimer::singleShot(10, [check] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) {
                check(d);
                return;
            }
        }
        onNext<Dialog>(check);
    });
}

TEST(ScreenFit, TheWindowAndItsRemoveButtonAreInsideTheScreen)
{
    Screen f;
    expectInsideScreen(&f.window, "the main window");
    EXPECT_TRUE(availableArea(&f.window).contains(globalRect(f.removeButton())));
    // No smaller than it must be: a title bar's height may be set aside before the real one is known.
    EXPECT_GE(f.window.height(), std::min(420, f.window.availableClientSize().height() - 40));
}

TEST(ScreenFit, TheConfirmationWithItsDetailsShownStaysInsideAndTheDetailsScroll)
{
    Screen f;
    f.selectAll()->click();
    bool checked = false;
    onNext<AlertDialog>([&](AlertDialog* box) {
        expectInsideScreen(box, "the confirmation");
        const QRect window = f.window.frameGeometry();
        const QRect frame = box->frameGeometry();
        const bool fitsOver = window.width() >= frame.width() && window.height() >= frame.height();
        EXPECT_TRUE(!fitsOver || (window.center() - frame.center()).manhattanLength() <= 4) << "centred on the window";
        box->findChild<QPushButton*>("alertDetailsButton")->click();
        QApplication::processEvents();
        expectInsideScreen(box, "the confirmation with its details");
        const QPlainTextEdit* details = box->details();
        EXPECT_TRUE(QTest::qWaitFor([&] { return details->horizontalScrollBar()->isVisible(); }, 2000))
            << "the longest path scrolls sideways";
        EXPECT_TRUE(QTest::qWaitFor([&] { return details->verticalScrollBar()->isVisible(); }, 2000))
            << "forty products scroll down";
        checked = true;
        box->findChild<QPushButton*>("alertButton0")->click();
    });
    f.removeButton()->click();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(f.removals.empty());
}

TEST(ScreenFit, TheProgressAndTheReportStayInside)
{
    Screen f;
    bool progressSeen = false;
    f.removeWith = [&](const std::vector<std::string>& paths, const RemovalWatch&) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<RemovalProgress*>(w); p && p->isVisible()) {
                QApplication::processEvents();
                expectInsideScreen(p, "the progress");
                progressSeen = true;
            }
        }
        RemovalOutcome outcome;
        outcome.start.kind = RemovalStart::Kind::Started;
        for (const std::string& path : paths)
            outcome.paths.push_back({path, PathOutcome::Kind::Failed, because("", "EPERM"), {}});
        outcome.finished = true;
        return outcome;
    };
    f.selectAll()->click();
    int dialogs = 0;
    std::function<void(AlertDialog*)> answer = [&](AlertDialog* box) {
        expectInsideScreen(box, dialogs == 0 ? "the confirmation" : "the report");
        if (++dialogs == 1) {
            onNext<AlertDialog>(answer);
            box->findChild<QPushButton*>("alertButton1")->click();
            return;
        }
        if (QPushButton* details = box->findChild<QPushButton*>("alertDetailsButton")) {
            details->click();
            QApplication::processEvents();
            expectInsideScreen(box, "the report with its details");
        }
        box->findChild<QPushButton*>("alertButton0")->click();
    };
    onNext<AlertDialog>(answer);
    f.removeButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs == 2; }, 5000));
    EXPECT_TRUE(progressSeen);
}

}  // namespace
