// The product table as a screen reader sees it, through Qt's accessibility interfaces: a list of the
// rows in view, in screen order after the sort and after removals, each with its product's name and
// version and its tick box's name.

#include "support/HeardAccessibility.h"
#include "support/MainViewFixture.h"
#include "ui/toolkit/TextView.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTest>
#include <cctype>
#include <gtest/gtest.h>
#include <limits>

using namespace rq;
using namespace rq::test;

namespace {

QAccessibleInterface* tableOf(const MainViewFixture& f) { return QAccessible::queryAccessibleInterface(f.table()); }

QStringList itemNames(QAccessibleInterface* list)
{
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    return names;
}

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
    int lastTop = std::numeric_limits<int>::min();
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        const QRect rect = item->rect();
        EXPECT_GT(rect.top(), lastTop) << "item " << i << " lies below the one before";
        lastTop = rect.top();
        EXPECT_EQ(list->indexOfChild(item), i);
        EXPECT_EQ(item->parent(), list);
        ASSERT_LT(i, f.table()->placedRows().size());
        RowView* row = f.table()->placedRows()[i];
        ASSERT_TRUE(row);
        EXPECT_EQ(item->object(), row) << "item " << i << " is the row shown there";
    }
}

struct OrderCase {
    const char* title;
    std::vector<std::string> given;  // in the order the folder lists them
    QStringList shown;
};

class ReaderOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ReaderOrder, ItemsComeInScreenOrderWithNameVersionAndTickBox)
{
    MainViewFixture f(GetParam().given);
    f.window.show();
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
        EXPECT_EQ(item->text(QAccessible::Description), "v" + name) << "the version";
        QAccessibleInterface* box = tickBoxOf(item);
        ASSERT_TRUE(box) << name.toStdString();
        EXPECT_EQ(box->text(QAccessible::Name), "Select " + name + " for removal");
        EXPECT_FALSE(box->state().checked);
    }
}

INSTANTIATE_TEST_SUITE_P(Sorts, ReaderOrder,
                         ::testing::Values(OrderCase{"Listed out of order",
                                                     {"Echo", "Tape", "Noir", "Glass", "Bass", "Air"},
                                                     {"Air", "Bass", "Echo", "Glass", "Noir", "Tape"}},
                                           OrderCase{"Case and digits by character code",
                                                     {"beta", "Zeta", "alpha", "Alpha", "9 Lives"},
                                                     {"9 Lives", "Alpha", "Zeta", "alpha", "beta"}},
                                           OrderCase{"No products", {}, {}}),
                         [](const auto& info) {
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
    QAccessibleInterface* list = tableOf(f);
    EXPECT_TRUE(tickBoxOf(list->child(1))->state().checked) << "Bass is ticked";
    EXPECT_FALSE(tickBoxOf(list->child(0))->state().checked) << "Air is not";

    f.view->products().productFor("Echo")->makeSelected(0);
    f.alerts->answer = kAlertSecondButtonReturn;
    f.view->removeSelected();
    EXPECT_EQ(itemNames(list), (QStringList{"Air", "Echo", "Glass", "Noir"}));
    expectScreenOrder(f, list);
    EXPECT_EQ(tickBoxOf(list->child(1))->text(QAccessible::Name), "Select Echo for removal");
}

TEST(ScreenReader, ReachesEveryRowInViewOfALongList)
{
    std::vector<std::string> names;
    for (int i = 0; i < 500; ++i)
        names.push_back("P" + std::to_string(1000 + i));
    MainViewFixture f(names);
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    auto* area = f.find<QScrollArea>("tableContainer");
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 3);
    QAccessibleInterface* list = tableOf(f);
    const QStringList reached = itemNames(list);
    const QRect viewport(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    int inView = 0;
    for (qint64 r = 0; r < f.table()->numberOfRows(); ++r) {
        const QRect rowOnScreen(f.table()->mapToGlobal(QPoint(0, static_cast<int>(r * 28))),
                                QSize(f.table()->width(), 28));
        if (!viewport.intersects(rowOnScreen))
            continue;
        ++inView;
        EXPECT_TRUE(reached.contains(QString::fromStdString(names[static_cast<std::size_t>(r)]))) << "row " << r;
    }
    EXPECT_GT(inView, 5);
    EXPECT_LT(reached.size(), 100) << "rows out of view are not items";
    expectScreenOrder(f, list);
}

// The window as a reader meets it: a frame named by its title, the headers and the counter as
// labels, the list named, and each item's parts in the order they stand on the screen.
TEST(ScreenReader, TheWindowIsAFrameOfLabelsAListAndButtons)
{
    MainViewFixture f({"Echo", "Air"});
    f.window.setWindowTitle("RemoveQuorvane");
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&f.window);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "RemoveQuorvane");

    const struct {
        const char* objectName;
        QAccessible::Role role;
        QString name;
    } parts[] = {
        {"allProductsHeader", QAccessible::StaticText, "All Products"},
        {"versionHeader", QAccessible::StaticText, "Version"},
        {"productCount", QAccessible::StaticText, "2 Installed Products Found"},
        {"tableView", QAccessible::List, "Installed products"},
        {"selectAllButton", QAccessible::CheckBox, "Select all products"},
        {"removeSelectedButton", QAccessible::Button, "Remove 0"},
    };
    for (const auto& part : parts) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(f.find<QWidget>(part.objectName));
        ASSERT_TRUE(iface) << part.objectName;
        EXPECT_EQ(iface->role(), part.role) << part.objectName;
        EXPECT_EQ(iface->text(QAccessible::Name), part.name) << part.objectName;
        EXPECT_TRUE(iface->text(QAccessible::Description).isEmpty()) << part.objectName << " says nothing twice";
    }

    QAccessibleInterface* item = tableOf(f)->child(0);
    ASSERT_EQ(item->childCount(), 3);
    const std::pair<QAccessible::Role, QString> shown[] = {{QAccessible::CheckBox, "Select Air for removal"},
                                                           {QAccessible::StaticText, "Air"},
                                                           {QAccessible::StaticText, "vAir"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(item->child(i)->role(), shown[i].first) << "part " << i << " from the left";
        EXPECT_EQ(item->child(i)->text(QAccessible::Name), shown[i].second);
        EXPECT_EQ(item->indexOfChild(item->child(i)), i);
        EXPECT_TRUE(item->child(i)->text(QAccessible::Description).isEmpty());
    }
}

// What changes is told as it changes: a tick as the item's checked state, the remove button's count
// as its new name, the counter's new text, rows that arrive in the list and rows that go from it.
TEST(ScreenReader, HearsTicksCountsAndRowsThatComeAndGo)
{
    MainViewFixture f(productNames(200));
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    HeardAccessibility listener;
    Product* first = f.row(0);
    QTest::mouseClick(first->tickBox(), Qt::LeftButton);
    EXPECT_TRUE(listener.heard(first, QAccessible::StateChanged));
    EXPECT_TRUE(tableOf(f)->child(0)->state().checked);
    EXPECT_FALSE(tableOf(f)->child(1)->state().checked);
    EXPECT_TRUE(listener.heard(f.removeButton(), QAccessible::NameChanged));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f.removeButton())->text(QAccessible::Name), "Remove 1");

    Product* second = f.row(1);  // the first holds the focus, so it stays
    auto* area = f.find<QScrollArea>("tableContainer");
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    Product* last = f.row(199);
    ASSERT_TRUE(last);
    EXPECT_TRUE(listener.heard(last, QAccessible::ObjectCreated)) << "a row that arrives";
    EXPECT_TRUE(listener.heard(second, QAccessible::ObjectHide)) << "a row that leaves";

    std::vector<const QObject*> shown;
    for (const QPointer<RowView>& row : f.table()->placedRows())
        if (row && row->isVisible())
            shown.push_back(row.data());
    f.selectAll()->click();
    f.alerts->answer = kAlertSecondButtonReturn;
    f.view->removeSelected();
    ASSERT_EQ(f.counter(), "No Installed Products Found");
    for (const QObject* row : shown)
        EXPECT_TRUE(listener.heard(row, QAccessible::ObjectDestroyed)) << "a shown row that is deleted";
    EXPECT_TRUE(listener.heard(f.find<TextView>("productCount"), QAccessible::NameChanged));
}

// Whatever a reader asks, whenever it asks, reaches only what exists: no part of the tree answers for
// a child before its first or past its last, also right after the list has shrunk and its scroll
// bar has gone (a reader's count is then out of date).
void expectNothingPastTheEnds(QAccessibleInterface* node, int depth = 0)
{
    ASSERT_LT(depth, 20);
    const int count = node->childCount();
    EXPECT_EQ(node->child(count), nullptr) << node->text(QAccessible::Name).toStdString() << ", role " << node->role();
    EXPECT_EQ(node->child(-1), nullptr);
    for (int i = 0; i < count; ++i)
        if (QAccessibleInterface* child = node->child(i))
            expectNothingPastTheEnds(child, depth + 1);
}

TEST(ScreenReader, NoPartOfTheTreeAnswersForAChildPastItsEnds)
{
    MainViewFixture f(productNames(40));
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    auto* area = f.find<QScrollArea>("tableContainer");
    QAccessibleInterface* scrolled = QAccessible::queryAccessibleInterface(area);
    ASSERT_EQ(scrolled->childCount(), 2) << "the list's viewport and the scroll bar";
    expectNothingPastTheEnds(QAccessible::queryAccessibleInterface(&f.window));

    f.selectAll()->click();
    f.alerts->answer = kAlertSecondButtonReturn;
    f.view->removeSelected();
    EXPECT_TRUE(QTest::qWaitFor([&] { return scrolled->childCount() == 1; })) << "the scroll bar goes with the rows";
    EXPECT_EQ(scrolled->child(1), nullptr);
    expectNothingPastTheEnds(QAccessible::queryAccessibleInterface(&f.window));
}

}  // namespace
