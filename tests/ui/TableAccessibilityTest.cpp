// The product table as a screen reader sees it, through Qt's accessibility interfaces: a list with an
// item for every row, in screen order after the sort and after removals, each with its product's
// name and version and its tick box's name; its true count and each item's position, with the rows
// out of view reachable without being made.

#include "support/CaseNames.h"
#include "support/HeardAccessibility.h"
#include "support/MainViewFixture.h"
#include "ui/toolkit/TextView.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>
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

// Items top to bottom on the screen, each where its row is, each row's item its own.
void expectScreenOrder(const MainViewFixture& f, QAccessibleInterface* list)
{
    int lastTop = std::numeric_limits<int>::min();
    ASSERT_EQ(list->childCount(), f.table()->numberOfRows());
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        const QRect rect = item->rect();
        EXPECT_GT(rect.top(), lastTop) << "item " << i << " lies below the one before";
        lastTop = rect.top();
        EXPECT_EQ(list->indexOfChild(item), i);
        EXPECT_EQ(item->parent(), list);
        EXPECT_EQ(item->object(), f.table()->rowAt(i)) << "item " << i << " is the row shown there";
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
                         ByTitle());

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

// A long list reports its true count and every item's position, as a list and as a table of one
// column, while only the rows in view are made: an item out of view is there, named, out of view.
TEST(ScreenReader, ALongListReportsItsTrueCountAndEveryPositionWithoutMakingItsRows)
{
    std::vector<std::string> names;
    names.reserve(671);
    for (int i = 0; i < 671; ++i)
        names.push_back("P" + std::to_string(1000 + i));
    MainViewFixture f(names);
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    auto* area = f.find<QScrollArea>("tableContainer");
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 3);
    QAccessibleInterface* list = tableOf(f);
    ASSERT_EQ(list->childCount(), 671);
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), 671);
    EXPECT_EQ(table->columnCount(), 1);
    const QRect viewport(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    int inView = 0;
    for (int r = 0; r < 671; ++r) {
        QAccessibleInterface* item = list->child(r);
        ASSERT_TRUE(item) << "row " << r;
        EXPECT_EQ(item->text(QAccessible::Name), QString::fromStdString(names[static_cast<std::size_t>(r)]));
        EXPECT_EQ(item->text(QAccessible::Description),
                  "v" + QString::fromStdString(names[static_cast<std::size_t>(r)]));
        EXPECT_EQ(list->indexOfChild(item), r);
        EXPECT_EQ(table->cellAt(r, 0), item);
        ASSERT_TRUE(item->tableCellInterface());
        EXPECT_EQ(item->tableCellInterface()->rowIndex(), r);
        EXPECT_EQ(item->parent(), list);
        const bool shown = viewport.intersects(item->rect());
        inView += shown ? 1 : 0;
        EXPECT_FALSE(item->state().invisible) << "row " << r << " is there, in view or not";
        EXPECT_TRUE(shown || item->state().offscreen) << "row " << r;
    }
    EXPECT_GT(inView, 5);
    int made = 0;
    for (const QString& key : f.view->products().allKeys())
        made += f.view->products().productFor(key)->findChild<QCheckBox*>() ? 1 : 0;
    EXPECT_LT(made, 100) << "asking for every item makes no row's views";
    EXPECT_EQ(list->child(671), nullptr);
}

// An item can be pressed as a reader presses it, in view or not: it ticks its product.
TEST(ScreenReader, AnItemsActionTicksItsProductInViewOrNot)
{
    MainViewFixture f(productNames(300));
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    for (const int r : {0, 299}) {
        QAccessibleInterface* item = tableOf(f)->child(r);
        QAccessibleActionInterface* actions = item->actionInterface();
        ASSERT_TRUE(actions);
        ASSERT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
        actions->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(item->state().checked) << "row " << r;
    }
    EXPECT_EQ(f.removeButton()->text(), "Remove 2");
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
// as its new name, the counter's new text, rows that come into view and leave it, and shown rows that
// go from the list.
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
    EXPECT_TRUE(listener.heard(last, QAccessible::ObjectShow)) << "a row that comes into view";
    EXPECT_TRUE(listener.heard(second, QAccessible::ObjectHide)) << "a row that leaves it";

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

// Every control a reader can meet has a name: in the window (the list, its items and the scroll bar
// too) and in the confirmation with its details shown.
// NOLINTNEXTLINE(misc-no-recursion): as deep as the window's accessible tree
void expectNamedControls(QAccessibleInterface* node, QStringList& unnamed, int depth = 0)
{
    static const QSet<QAccessible::Role> controls{QAccessible::Button,
                                                  QAccessible::CheckBox,
                                                  QAccessible::ScrollBar,
                                                  QAccessible::List,
                                                  QAccessible::ListItem,
                                                  QAccessible::ProgressBar,
                                                  QAccessible::EditableText,
                                                  QAccessible::Slider};
    if (!node || depth > 12)
        return;
    if (controls.contains(node->role()) && !node->state().invisible &&
        node->text(QAccessible::Name).trimmed().isEmpty())
        unnamed
            << QString("%1 (role %2)").arg(node->object() ? node->object()->objectName() : QString()).arg(node->role());
    const int count = std::min(node->childCount(), 40);  // a long list's first items stand for the rest
    for (int i = 0; i < count; ++i)
        expectNamedControls(node->child(i), unnamed, depth + 1);
}

TEST(ScreenReader, EveryControlHasAName)
{
    MainViewFixture f(productNames(60), /*realAlerts=*/true);
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    ASSERT_TRUE(f.find<QScrollArea>("tableContainer")->verticalScrollBar()->isVisible());
    QStringList unnamed;
    expectNamedControls(QAccessible::queryAccessibleInterface(&f.window), unnamed);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();

    f.selectAll()->click();
    bool looked = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_TRUE(box);
        box->findChild<QPushButton*>("alertDetailsButton")->click();
        QApplication::processEvents();
        QStringList inAlert;
        expectNamedControls(QAccessible::queryAccessibleInterface(box), inAlert);
        EXPECT_TRUE(inAlert.isEmpty()) << inAlert.join(", ").toStdString();
        looked = true;
        box->findChild<QPushButton*>("alertButton0")->click();
    });
    f.removeButton()->click();
    EXPECT_TRUE(looked);
}

// Whatever a reader asks, whenever it asks, reaches only what exists: no part of the tree answers for
// a child before its first or past its last, also right after the list has shrunk and its scroll
// bar has gone (a reader's count is then out of date).
// NOLINTNEXTLINE(misc-no-recursion): as deep as the window's accessible tree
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
