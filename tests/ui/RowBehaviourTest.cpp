// The list as people expect a list to behave: a click anywhere on a row ticks it, the keys that
// move through a list move the focus from row to row (bringing it into view), and a name cut short
// shows in full in its tooltip and to a reader.

#include "support/CaseNames.h"
#include "support/MainViewFixture.h"
#include "ui/toolkit/TextView.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

struct ClickCase {
    const char* title;
    QPoint at;  // in the row
};

class ClickOnRow : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickOnRow, TicksItOnceAndAgainUnticks)
{
    MainViewFixture f({"Echo", "Tape"});
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    Product* row = f.row(0);
    // childAt gives null where no child lies under the point, and then the row itself is clicked
    // at that point. A child takes the click in its own coordinates, so the point is mapped from
    // the row first: for a child whose corner is at (20, 10), the row's (25, 15) becomes (5, 5).
    QWidget* target = row->childAt(GetParam().at);
    const QPoint inTarget = target ? target->mapFrom(row, GetParam().at) : GetParam().at;
    QTest::mouseClick(target ? target : row, Qt::LeftButton, {}, inTarget);
    EXPECT_TRUE(row->getSelectedState());
    EXPECT_TRUE(row->tickBox()->isChecked());
    EXPECT_EQ(f.removeButton()->text(), "Remove 1");
    EXPECT_EQ(QApplication::focusWidget(), row) << "the row clicked takes the focus";
    QTest::mouseClick(target ? target : row, Qt::LeftButton, {}, inTarget);
    EXPECT_FALSE(row->getSelectedState());
    EXPECT_FALSE(f.row(1)->getSelectedState());
}

INSTANTIATE_TEST_SUITE_P(Rows, ClickOnRow,
                         ::testing::Values(ClickCase{"On the tick box", QPoint(25, 15)},
                                           ClickCase{"On the name", QPoint(60, 14)},
                                           ClickCase{"On the version", QPoint(380, 14)},
                                           ClickCase{"On the space between", QPoint(300, 4)}),
                         ByTitle());

// One key press, starting from row `from`. A negative `to` means the target depends on the
// viewport's height and is worked out in the test. That only makes sense for the two page keys:
// any key but Page Down would be counted as a page up.
struct KeyMove {
    const char* title;
    int from;
    Qt::Key key;
    int to;
};

constexpr int kRows = 200;

class MovesTheFocus : public ::testing::TestWithParam<KeyMove> {};

TEST_P(MovesTheFocus, ToTheRowAndBringsItIntoView)
{
    const KeyMove& c = GetParam();
    MainViewFixture f(productNames(kRows));
    f.window.show();
    f.window.activateWindow();
    // Keyboard focus and the accessible focused state follow the active window, so an exposed
    // window is not enough here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    // Rows out of view may not have been made yet, so row 150, say, is brought into view before it
    // is asked for and given the focus.
    f.table()->scrollRowToVisible(c.from);
    f.row(c.from)->setFocus(Qt::OtherFocusReason);
    // The page step to expect is the viewport's height over 28, rounded down, less one. A height
    // of 300 gives 10 - 1 = 9, so Page Down from row 5 should land on 14 and Page Up from row 150
    // on 141.
    const int page = f.find<QScrollArea>("tableContainer")->viewport()->height() / 28 - 1;
    QTest::keyClick(QApplication::focusWidget(), c.key);
    const int to = c.to >= 0 ? c.to : std::clamp(c.from + (c.key == Qt::Key_PageDown ? page : -page), 0, kRows - 1);
    Product* focused = qobject_cast<Product*>(QApplication::focusWidget());
    ASSERT_TRUE(focused);
    EXPECT_EQ(f.table()->rowOf(focused), to);
    // The row's geometry is relative to the table, and the table's own position turns negative as
    // it scrolls. A row at y 2800 in a table at y -2700 lies at y 100 in the viewport. The whole
    // row must be inside, not just a part of it.
    const QRect inViewport = focused->geometry().translated(f.table()->pos());
    EXPECT_TRUE(f.find<QScrollArea>("tableContainer")->viewport()->rect().contains(inViewport));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(focused)->state().focused);
    EXPECT_EQ(f.view->products().getSelectedCount(), 0) << "moving ticks nothing";
}

INSTANTIATE_TEST_SUITE_P(Keys, MovesTheFocus,
                         ::testing::Values(KeyMove{"Down goes to the next row", 3, Qt::Key_Down, 4},
                                           KeyMove{"Up goes to the row before", 3, Qt::Key_Up, 2},
                                           KeyMove{"Up stays on the top row", 0, Qt::Key_Up, 0},
                                           KeyMove{"Down stays on the last row", kRows - 1, Qt::Key_Down, kRows - 1},
                                           KeyMove{"Home goes to the top", 120, Qt::Key_Home, 0},
                                           KeyMove{"End goes to the last row", 5, Qt::Key_End, kRows - 1},
                                           KeyMove{"Page Down goes a page on", 5, Qt::Key_PageDown, -1},
                                           KeyMove{"Page Up goes a page back", 150, Qt::Key_PageUp, -1},
                                           KeyMove{"Page Up stops at the top", 2, Qt::Key_PageUp, 0},
                                           KeyMove{
                                               "Page Down stops at the end", kRows - 3, Qt::Key_PageDown, kRows - 1}),
                         ByTitle());

QString tooltipOver(QWidget* w)
{
    // A tooltip hides after a short delay, so one left from an earlier call must be gone before
    // the event is sent, or its text would be read as this widget's.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    QHelpEvent help(QEvent::ToolTip, QPoint(10, 5), w->mapToGlobal(QPoint(10, 5)));
    QApplication::sendEvent(w, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST(Rows, ANameCutShortShowsInFullInItsTooltipAndToAReader)
{
    const std::string longName = "Quorvane Grand Cathedral Convolution Reverb With Twelve Impulse Sets";
    MainViewFixture f({longName, "Echo"});
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    Product* cut = f.row(1);  // after Echo
    ASSERT_EQ(cut->getName().toStdString(), longName);
    auto* name = cut->findChild<TextView*>("nameText");
    // Guards the premise: if the name fitted, the accessible names below would match without
    // showing anything about shortened ones.
    ASSERT_NE(name->shownString(), QString::fromStdString(longName)) << "the name is cut short";
    EXPECT_EQ(tooltipOver(name), QString::fromStdString(longName));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(cut)->text(QAccessible::Name), QString::fromStdString(longName));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Name), QString::fromStdString(longName));

    auto* whole = f.row(0)->findChild<TextView*>("nameText");
    EXPECT_EQ(whole->shownString(), "Echo");
    EXPECT_EQ(tooltipOver(whole), QString()) << "a name shown whole needs no tooltip";
}

}  // namespace
