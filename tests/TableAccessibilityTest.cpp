// The product table as a screen reader sees it, through Qt's accessibility interfaces: a list of the
// rows in view, in screen order after the sort and after removals, each with its product's name and
// version and its tick box's name.

#include "support/MainViewFixture.h"

#include <QAccessible>
#include <cctype>
#include <limits>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// Qt keeps the interface in its own cache and owns it, so callers must not delete the pointer.
QAccessibleInterface* tableOf(const MainViewFixture& f) { return QAccessible::queryAccessibleInterface(f.table()); }

// Walks the children by index, as a screen reader would, so the names come back in the list's own
// order. A list without children gives an empty result.
QStringList itemNames(QAccessibleInterface* list)
{
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    return names;
}

// Finds the box by its role, not by its place among the item's children, and returns the first
// match. The result is null when the item has none, so a test that isn't sure of one has to check.
QAccessibleInterface* tickBoxOf(QAccessibleInterface* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->role() == QAccessible::CheckBox)
            return item->child(i);
    return nullptr;
}

// Items top to bottom on the screen, each where its row is.
void expectScreenOrder(const MainViewFixture& f, QAccessibleInterface* list)
{
    // The smallest int lets the first item pass at whatever height it has, even a negative one.
    // After that the comparison is strict, so two items at the same height fail.
    int lastTop = std::numeric_limits<int>::min();
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        const QRect rect = item->rect();
        EXPECT_GT(rect.top(), lastTop) << "item " << i << " lies below the one before";
        lastTop = rect.top();
        // indexOfChild() has to undo child(), and parent() has to lead back to the list, or a
        // reader moving between siblings would lose its place.
        EXPECT_EQ(list->indexOfChild(item), i);
        EXPECT_EQ(item->parent(), list);
        // Items count from the first placed row, not from row 0: with 160 as the first placed row,
        // item 3 must be row 163.
        Product* row = f.row(f.table()->firstPlacedRow() + i);
        // A failed ASSERT returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(row);
        EXPECT_EQ(item->object(), row) << "item " << i << " is the row shown there";
    }
}

struct OrderCase {
    const char* title;
    std::vector<std::string> given;  // in the order the folder lists them
    // The expected names from top to bottom, which also serve to build the expected version and
    // tick box name of each item.
    QStringList shown;
};

class ReaderOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ReaderOrder, ItemsComeInScreenOrderWithNameVersionAndTickBox)
{
    MainViewFixture f(GetParam().given);
    f.window.show();
    // Item rectangles are in screen coordinates, so the window has to be up before any are read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    QAccessibleInterface* list = tableOf(f);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(itemNames(list), GetParam().shown);
    expectScreenOrder(f, list);
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        const QString name = GetParam().shown[i];
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        // The expected version is built from the item's own name, "vEcho" for Echo, so a
        // description taken from another row fails.
        EXPECT_EQ(item->text(QAccessible::Description), "v" + name) << "the version";
        QAccessibleInterface* box = tickBoxOf(item);
        ASSERT_TRUE(box) << name.toStdString();
        EXPECT_EQ(box->text(QAccessible::Name), "Select " + name + " for removal");
        EXPECT_FALSE(box->state().checked);
    }
}

// Character codes put digits before capitals and capitals before small letters: '9' is 57, 'A' 65,
// 'Z' 90 and 'a' 97, hence "Zeta" before "alpha". With no products the per-item loops don't run,
// and what remains checked is the list's role and that it has no items.
INSTANTIATE_TEST_SUITE_P(
    Sorts, ReaderOrder,
    ::testing::Values(OrderCase{"Listed out of order", {"Echo", "Tape", "Noir", "Glass", "Bass", "Air"},
                                {"Air", "Bass", "Echo", "Glass", "Noir", "Tape"}},
                      OrderCase{"Case and digits by character code", {"beta", "Zeta", "alpha", "Alpha", "9 Lives"},
                                {"9 Lives", "Alpha", "Zeta", "alpha", "beta"}},
                      OrderCase{"No products", {}, {}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so "No products"
        // becomes "No_products".
        std::string n;
        for (const char c : std::string(info.param.title))
            n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

TEST(ScreenReader, OrderFollowsRemovalsAndTicksShow)
{
    MainViewFixture f({"Echo", "Tape", "Noir", "Glass", "Bass", "Air"});
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    f.view->products().productFor("Bass")->makeSelected(1);
    f.view->products().productFor("Tape")->makeSelected(1);
    f.view->products().productFor("Echo")->makeSelected(1);
    // Fetched once and used again after the removal, so the same interface has to report the
    // changed rows. Sorted, the six products are Air, Bass, Echo, Glass, Noir and Tape, which puts
    // Bass at index 1.
    QAccessibleInterface* list = tableOf(f);
    EXPECT_TRUE(tickBoxOf(list->child(1))->state().checked) << "Bass is ticked";
    EXPECT_FALSE(tickBoxOf(list->child(0))->state().checked) << "Air is not";

    // Unticked again before the removal, so Echo must survive while Bass and Tape go.
    f.view->products().productFor("Echo")->makeSelected(0);
    f.alerts->answer = kAlertSecondButtonReturn;
    f.view->removeSelected();
    EXPECT_EQ(itemNames(list), (QStringList{"Air", "Echo", "Glass", "Noir"}));
    expectScreenOrder(f, list);
    // Index 1 was Bass before the removal and is Echo now, so the box's name has to change with
    // the row.
    EXPECT_EQ(tickBoxOf(list->child(1))->text(QAccessible::Name), "Select Echo for removal");
}

TEST(ScreenReader, ReachesEveryRowInViewOfALongList)
{
    std::vector<std::string> names;
    // P1000 to P1499 all have four digits, so sorting by character keeps them in numeric order and
    // names[r] is the product in row r.
    for (int i = 0; i < 500; ++i)
        names.push_back("P" + std::to_string(1000 + i));
    MainViewFixture f(names);
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    auto* area = f.find<QScrollArea>("tableContainer");
    // A third of the way down leaves rows out of view both above and below.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 3);
    QAccessibleInterface* list = tableOf(f);
    const QStringList reached = itemNames(list);
    const QRect viewport(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    int inView = 0;
    for (qint64 r = 0; r < f.table()->numberOfRows(); ++r) {
        // Rows are 28 pixels high, so row 10 starts 280 pixels below the table's top. A row that
        // is only partly inside the viewport still counts as in view.
        const QRect rowOnScreen(f.table()->mapToGlobal(QPoint(0, static_cast<int>(r * 28))), QSize(f.table()->width(), 28));
        if (!viewport.intersects(rowOnScreen))
            continue;
        ++inView;
        EXPECT_TRUE(reached.contains(QString::fromStdString(names[static_cast<std::size_t>(r)]))) << "row " << r;
    }
    // Without this the loop could pass by finding no row in view at all.
    EXPECT_GT(inView, 5);
    EXPECT_LT(reached.size(), 100) << "rows out of view are not items";
    expectScreenOrder(f, list);
}

}  // namespace
