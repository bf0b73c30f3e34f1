// A long list: only the rows in view are made, and yet scrolling, Tab and Shift+Tab reach every row
// in order, and the counts stay right through tick-all, single ticks and removals.

#include "support/MainViewFixture.h"

#include <QApplication>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// Far more rows than the window can show, so a table that made or styled them all would overshoot
// the bounds below many times over.
constexpr int kLong = 2000;

// Names that sort as they are numbered, so row r shows name(r).
std::vector<std::string> numberedNames(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[32];
        // The leading zeros keep text order equal to number order: "Product 00009" sorts before
        // "Product 00010", while "Product 9" would sort after "Product 10".
        std::snprintf(name, sizeof name, "Product %05d", i);  // NOLINT(cert-err33-c): "Product 99999" fits
        names.emplace_back(name);
    }
    return names;
}

// Builds the list up to r and takes its last name, so the format is written in one place. r must
// be 0 or more, since back() needs a name to return. The cost grows with r: over 2000 rows the Tab
// test builds about two million names.
QString nameOfRow(int r) { return QString::fromStdString(numberedNames(r + 1).back()); }

// The window is shown and asked to become active here, but neither has surely happened when the
// constructor returns. Each test therefore waits for exposure or activation before it relies on
// what is drawn or focused.
struct LongList : MainViewFixture {
    LongList() : MainViewFixture(numberedNames(kLong))
    {
        window.show();
        window.activateWindow();
    }
    QScrollArea* area() const { return find<QScrollArea>("tableContainer"); }
    // Wholly inside the visible part of the table.
    bool inView(const QWidget* row) const
    {
        // A row's geometry is relative to the table, and scrolling moves the table inside the
        // viewport. With the table at y = -280, a row at 280 in the table lies at 0 in the
        // viewport.
        const QRect inViewport = row->geometry().translated(table()->pos());
        return row->isVisible() && area()->viewport()->rect().contains(inViewport);
    }
    // A tick box among the children shows that a row's inner widgets were made. The Product itself
    // is there for each key whether or not it has them, so counting products would prove nothing.
    int productsWithViews() const
    {
        int made = 0;
        for (const QString& key : view->products().allKeys())
            made += view->products().productFor(key)->findChild<QCheckBox*>() ? 1 : 0;
        return made;
    }
    // The count as the mapping says it, walked product by product.
    qint64 walkedCount() const
    {
        // Adds up the ticks without asking getSelectedCount(), so that the two can be compared and
        // a wrong total cannot vouch for itself.
        qint64 ticked = 0;
        for (const QString& key : view->products().allKeys())
            ticked += view->products().productFor(key)->getSelectedState() ? 1 : 0;
        return ticked;
    }
    Product* focusedRow() const
    {
        // Null both when nothing has the focus and when a widget other than a row has it, so check
        // the result before using it.
        QWidget* focus = QApplication::focusWidget();
        return qobject_cast<Product*>(focus);
    }
};

TEST(LongList, OnlyTheRowsInViewAreMade)
{
    LongList f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    EXPECT_EQ(f.table()->numberOfRows(), kLong);
    EXPECT_EQ(f.table()->height(), kLong * 28) << "as tall as all its rows";
    // A bound, not an exact count: 800 / 28 gives 28 rows for a window at its full height, plus
    // one, plus kRowsBeyond above and below. The table area is shorter than the window, which
    // leaves some slack.
    const int fitInWindow = 800 / 28 + 1 + 2 * ProductTable::kRowsBeyond;
    EXPECT_LE(f.productsWithViews(), fitInWindow);
    EXPECT_LE(f.window.findChildren<QCheckBox*>().size(), fitInWindow + 1) << "the row boxes and the tick-all box";
    EXPECT_TRUE(f.inView(f.row(0)));
    EXPECT_EQ(f.row(kLong - 1), nullptr) << "the last row is not placed";

    f.area()->verticalScrollBar()->setValue(f.area()->verticalScrollBar()->maximum());
    Product* last = f.row(kLong - 1);
    ASSERT_TRUE(last) << "scrolled into view, it is placed";
    EXPECT_TRUE(f.inView(last));
    EXPECT_EQ(last->getName(), nameOfRow(kLong - 1));
    // Row 0 may have been taken out of the table or just hidden, and either will do. The null
    // check must come first.
    EXPECT_FALSE(f.row(0) && f.row(0)->isVisible()) << "the top row left the view";
    // Twice the bound, because the rows made at the top may still have their views when those at
    // the bottom get theirs.
    EXPECT_LE(f.productsWithViews(), 2 * fitInWindow) << "the rows passed over by the jump stay bare";
}

// The style's work on a widget, counted for the rows: polishing thousands of rows nobody sees would
// cost the start.
class CountingStyle : public QProxyStyle {
public:
    using QProxyStyle::polish;
    // The using line above keeps the palette and application overloads of polish visible, which
    // this override would otherwise hide. The call to the base class lets each widget still be
    // styled as usual.
    void polish(QWidget* widget) override
    {
        if (auto* row = qobject_cast<Product*>(widget))
            polished.insert(row);
        QProxyStyle::polish(widget);
    }
    // A set, so a row polished twice counts once. The rows are not owned, so follow these pointers
    // only while the list lives.
    QSet<const Product*> polished;
};

TEST(LongList, OnlyTheRowsShownTakeTheStylesWork)
{
    // In place for the whole window's life; the application's style as it was comes back after.
    const QString before = QApplication::style()->name();
    // The application takes ownership in setStyle(), so there is no delete here, and style must
    // not be used once another style is set.
    auto* style = new CountingStyle;
    QApplication::setStyle(style);
    {
        // The inner block destroys the window before the old style returns. Setting that style
        // deletes the counting one, and by then no row is left that uses it.
        LongList f;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
        QApplication::processEvents();
        EXPECT_TRUE(style->polished.contains(f.row(0))) << "a row in view is styled";
        const int fitInWindow = 800 / 28 + 1 + 2 * ProductTable::kRowsBeyond;
        EXPECT_LE(style->polished.size(), fitInWindow) << "and only the rows placed";
        // The set holds const pointers and placedRows() does not, so the cast below serves the
        // lookup alone and changes no row.
        int unplaced = 0;
        for (const Product* row : style->polished)
            unplaced += f.table()->placedRows().contains(const_cast<Product*>(row)) ? 0 : 1;
        EXPECT_EQ(unplaced, 0) << "a row waiting unseen is not styled";

        f.area()->verticalScrollBar()->setValue(f.area()->verticalScrollBar()->maximum());
        QApplication::processEvents();
        ASSERT_TRUE(f.row(kLong - 1));
        EXPECT_TRUE(style->polished.contains(f.row(kLong - 1))) << "a row scrolled into view is styled";
        EXPECT_LE(style->polished.size(), 2 * fitInWindow) << "the rows passed over by the jump are not";
    }
    QApplication::setStyle(before);
}

TEST(LongList, ScrollToTheLastRowAndTickIt)
{
    LongList f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    // Rows 1 and 1999 are both odd and must share a shade. It is read before the jump, because row
    // 1 may no longer be placed afterwards.
    const QColor oddShade = f.row(1)->backgroundColor();
    f.area()->verticalScrollBar()->setValue(f.area()->verticalScrollBar()->maximum());
    Product* last = f.row(kLong - 1);
    ASSERT_TRUE(last);
    QTest::mouseClick(last->tickBox(), Qt::LeftButton);
    EXPECT_TRUE(last->getSelectedState());
    EXPECT_EQ(f.view->products().getSelectedCount(), 1);
    EXPECT_EQ(f.removeButton()->text(), "Remove 1");
    EXPECT_TRUE(f.removeButton()->isEnabled());
    EXPECT_EQ(last->backgroundColor(), oddShade) << "an odd row, shaded as the others when it is added";
}

TEST(LongList, TabReachesEveryRowInOrderAndShiftTabComesBack)
{
    LongList f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.selectAll()->setFocus();
    // The first Tab leaves the tick-all box for row 0, so after r + 1 presses the focus must be on
    // row r. The assertions stop at the first wrong row instead of reporting each row after it
    // too.
    for (int r = 0; r < kLong; ++r) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Product* row = f.focusedRow();
        ASSERT_TRUE(row) << "row " << r;
        ASSERT_EQ(row->getName(), nameOfRow(r));
        ASSERT_TRUE(f.inView(row)) << "row " << r << " comes into view";
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(f.focusedRow()->getSelectedState());
    EXPECT_EQ(f.view->products().productFor(nameOfRow(kLong - 1))->getSelectedState(), true);
    EXPECT_EQ(f.removeButton()->text(), "Remove 1");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.removeButton()) << "after the last row";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(f.focusedRow());
    EXPECT_EQ(f.focusedRow()->getName(), nameOfRow(kLong - 1)) << "Shift+Tab enters at the last row";
    // Goes back from row 1999 over rows 1998 to 1960. Those 39 steps are more than the 28 whole
    // rows that fit in 800 pixels, so rows that had left the view must come back.
    for (int r = kLong - 2; r >= kLong - 40; --r) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        ASSERT_TRUE(f.focusedRow());
        ASSERT_EQ(f.focusedRow()->getName(), nameOfRow(r));
        ASSERT_TRUE(f.inView(f.focusedRow()));
    }
}

TEST(LongList, TabFromTheTickAllBoxStartsAtTheTopWhereverTheListIsScrolled)
{
    LongList f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    // Halfway down, row 0 is far out of view, so Tab can land on it only if the table places it
    // again and scrolls to it.
    f.area()->verticalScrollBar()->setValue(f.area()->verticalScrollBar()->maximum() / 2);
    f.selectAll()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(f.focusedRow());
    EXPECT_EQ(f.focusedRow()->getName(), nameOfRow(0));
    EXPECT_TRUE(f.inView(f.focusedRow()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.selectAll());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(f.focusedRow()) << "the remove button is disabled: Shift+Tab goes round to the last row";
    EXPECT_EQ(f.focusedRow()->getName(), nameOfRow(kLong - 1));
}

TEST(LongList, FocusedRowScrolledOutOfViewKeepsTheFocus)
{
    LongList f;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.selectAll()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Kept as a pointer so that the check after the jump proves the same widget still has the
    // focus, not a new row for the same product.
    Product* top = f.focusedRow();
    ASSERT_TRUE(top);
    f.area()->verticalScrollBar()->setValue(f.area()->verticalScrollBar()->maximum());
    EXPECT_EQ(f.focusedRow(), top) << "scrolling does not move the focus";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(f.focusedRow());
    EXPECT_EQ(f.focusedRow()->getName(), nameOfRow(1)) << "Tab goes on from the focused row";
    EXPECT_TRUE(f.inView(f.focusedRow()));
}

TEST(LongList, CountsAfterTickAllUntickOfOneAndRemoval)
{
    LongList f;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    // The point aims at the box near the left edge; without it the click would go to the middle of
    // the widget.
    QTest::mouseClick(f.selectAll(), Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(f.view->products().getSelectedCount(), kLong);
    EXPECT_EQ(f.walkedCount(), kLong);
    EXPECT_EQ(f.removeButton()->text(), QString("Remove %1").arg(kLong));
    EXPECT_TRUE(f.selectAll()->isChecked());

    f.area()->verticalScrollBar()->setValue(f.area()->verticalScrollBar()->maximum());
    Product* last = f.row(kLong - 1);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->tickBox()->isChecked()) << "a row made after tick-all shows its tick";
    QTest::mouseClick(last->tickBox(), Qt::LeftButton);
    EXPECT_EQ(f.view->products().getSelectedCount(), kLong - 1);
    EXPECT_EQ(f.walkedCount(), kLong - 1);
    EXPECT_EQ(f.removeButton()->text(), QString("Remove %1").arg(kLong - 1));
    EXPECT_EQ(f.selectAll()->checkState(), Qt::PartiallyChecked);

    f.alerts->answer = kAlertSecondButtonReturn;
    QTest::mouseClick(f.removeButton(), Qt::LeftButton);
    ASSERT_EQ(f.removals.size(), 1u);
    EXPECT_EQ(f.removals[0].size(), static_cast<std::size_t>(kLong - 1));
    EXPECT_EQ(f.view->products().getProductCount(), 1);
    EXPECT_EQ(f.view->products().getSelectedCount(), 0);
    EXPECT_EQ(f.walkedCount(), 0);
    EXPECT_EQ(f.counter(), "1 Installed Products Found");
    EXPECT_EQ(f.removeButton()->text(), "Remove 0");
    EXPECT_FALSE(f.removeButton()->isEnabled());
    ASSERT_EQ(f.table()->numberOfRows(), 1);
    ASSERT_TRUE(f.row(0));
    EXPECT_EQ(f.row(0), last) << "the row that stays is not made again";
    // The table has just shrunk from 2000 rows to one while scrolled to the bottom. The scroll
    // position may need events to follow, so the check is tried again until it holds or times out.
    QTRY_VERIFY(f.inView(last));

    QTest::mouseClick(f.selectAll(), Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(f.view->products().getSelectedCount(), 1);
    EXPECT_TRUE(f.selectAll()->isChecked());
}

}  // namespace
