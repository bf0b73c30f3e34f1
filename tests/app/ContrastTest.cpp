// Every text the window and its dialogs show, against what lies behind it, computed from the
// application's palette and colours: WCAG AA, a contrast of at least 4.5:1, for every text a person
// is meant to read (a disabled control is not; the removal's progress is, and is enabled).

#include "support/MainViewFixture.h"
#include "ui/RemovalProgress.h"
#include "ui/toolkit/AlertDialog.h"
#include "ui/toolkit/FilledView.h"
#include "ui/toolkit/TextView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white; the three weights add up
// to 1. Alpha is ignored, so translucent colours must be blended first.
double luminance(const QColor& c)
{
    // Undoes the sRGB curve, which is a straight line near black and a power above it.
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The order of the arguments doesn't matter, as the lighter colour is always divided by the
// darker. Black on white gives 1.05 / 0.05 = 21, and a colour on itself gives 1.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette::ColorGroup groupOf(const QWidget* w)
{
    // Disabled is tested first, since a disabled widget in the active window is still drawn with
    // the disabled colours.
    return !w->isEnabled() ? QPalette::Disabled : w->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
}

// A colour laid over what is behind it.
QColor over(const QColor& top, const QColor& below)
{
    // White at half opacity over black comes out as mid grey, 0.5 in each channel. The result is
    // opaque.
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a),
                            top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

// What is painted behind a widget: the first view up the tree that fills itself.
// NOLINTNEXTLINE(misc-no-recursion): as deep as the window's few levels of widgets
QColor behind(const QWidget* w)
{
    // Begins with the widget itself, which may paint its own background. A FilledView with alpha 0
    // paints nothing and is passed over.
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (const auto* filled = qobject_cast<const FilledView*>(p); filled && filled->backgroundColor().alpha() > 0) {
            const QColor c = filled->backgroundColor();
            // A translucent fill is mixed with whatever lies behind its parent, found the same
            // way, until something opaque or a window is reached.
            return c.alpha() == 255 ? c : over(c, behind(p->parentWidget()));
        }
        if (p->isWindow() || p->autoFillBackground())
            return p->palette().color(groupOf(p), p->backgroundRole());
    }
    // Reached only when the walk runs out of parents, or at once for a null widget.
    return Qt::black;
}

struct Seen {
    QString text;
    QColor fore, back;
};

// Every visible, enabled text under root, with its colour and what lies behind it.
std::vector<Seen> textsUnder(QWidget* root)
{
    std::vector<Seen> seen;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Both are false when an ancestor is hidden or disabled, so the texts of a greyed panel
        // drop out with it.
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (auto* view = qobject_cast<TextView*>(w); view && !view->string().trimmed().isEmpty())
            seen.push_back({view->string(), view->textColor(), behind(view)});
        else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
            seen.push_back(
                {label->text(), label->palette().color(groupOf(label), label->foregroundRole()), behind(label)});
        else if (auto* button = qobject_cast<QAbstractButton*>(w);
                 button && !button->text().trimmed().isEmpty() && button->width() > 40)
            seen.push_back({button->text(),
                            button->palette().color(groupOf(button), QPalette::ButtonText),
                            button->palette().color(groupOf(button), QPalette::Button)});
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
            seen.push_back({QStringLiteral("details"),
                            edit->palette().color(groupOf(edit), QPalette::Text),
                            edit->palette().color(groupOf(edit), QPalette::Base)});
    }
    return seen;
}

void expectReadable(QWidget* root, const char* what, std::size_t atLeast)
{
    const std::vector<Seen> seen = textsUnder(root);
    // A search that finds no text would pass the loop below without checking anything, so each
    // caller says how many it expects at least.
    EXPECT_GE(seen.size(), atLeast) << what;
    for (const Seen& s : seen)
        EXPECT_GE(contrast(s.fore, s.back), 4.5)
            << what << ": \"" << s.text.left(40).toStdString() << "\" " << s.fore.name().toStdString() << " on "
            << s.back.name().toStdString();
}

// Calls check once with the first visible Dialog, looking every 10 ms. It must be armed before the
// dialog opens, because a modal dialog holds up its caller while timers go on firing. The callback
// is captured by copy, since this function returns before the timer fires.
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
        // Nothing visible yet, so another single shot is armed.
        onNext<Dialog>(check);
    });
}

TEST(Contrast, EveryTextOfTheWindowAndItsDialogsReadsAtFourAndAHalfToOne)
{
    MainViewFixture f({"Echo", "Tape", "Glass"}, /*realAlerts=*/true);
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    // Rows are sorted by name, so 0 and 2 are Echo and Tape, and Glass stays unticked between
    // them.
    f.row(0)->makeSelected(1);
    f.row(2)->makeSelected(1);
    // the headers, the counter, three names and versions, the remove button
    expectReadable(&f.window, "the window", 10);

    bool progressSeen = false;
    // Stands in for the removal and touches no files. It runs while the progress window is up,
    // which makes it the place to read that window's texts.
    f.removeWith = [&](const std::vector<std::string>& paths, const RemovalWatch& watch) {
        auto* progress = f.window.findChild<RemovalProgress*>("removalProgress");
        EXPECT_TRUE(progress && progress->isVisible());
        if (progress) {
            EXPECT_TRUE(progress->isEnabled()) << "readable and operable, not greyed with the window";
            expectReadable(progress, "the progress while the password is asked for", 1);
            // Takes the progress on from waiting for the password to the removal itself, where
            // more texts are expected: three instead of one. Events are processed so that the
            // window shows them before they are read.
            watch.began();
            QApplication::processEvents();
            expectReadable(progress, "the progress", 3);
            progressSeen = true;
        }
        RemovalOutcome outcome;
        outcome.start.kind = RemovalStart::Kind::Started;
        // Every path is reported as failed, so the report has errors to show.
        for (const std::string& path : paths)
            outcome.paths.push_back({path, PathOutcome::Kind::Failed, because("", "EPERM"), {}});
        outcome.finished = true;
        return outcome;
    };
    int dialogs = 0;
    // Serves both dialogs and captures itself by reference, so it has to outlive the timers that
    // call it.
    std::function<void(AlertDialog*)> answer = [&](AlertDialog* box) {
        // Opens the details, so that their text box is visible and is measured too.
        box->findChild<QPushButton*>("alertDetailsButton")->click();
        QApplication::processEvents();
        expectReadable(box, dialogs == 0 ? "the confirmation" : "the report", 4);
        if (++dialogs == 1) {
            // Armed again before the confirmation is answered, ready for the report that follows
            // the removal.
            onNext<AlertDialog>(answer);
            box->findChild<QPushButton*>("alertButton1")->click();
        } else {
            box->findChild<QPushButton*>("alertButton0")->click();
        }
    };
    // Has to come before the click below, which opens the modal confirmation.
    onNext<AlertDialog>(answer);
    f.removeButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs == 2; }, 5000));
    EXPECT_TRUE(progressSeen);
}

}  // namespace
