#include "install/InfoPlist.h"
#include "install/PlistNesting.h"
#include "support/CaseNames.h"
#include "support/MainViewFixture.h"
#include "support/PlistBytes.h"
#include "ui/toolkit/Colours.h"
#include "ui/toolkit/FlippedFrame.h"
#include "ui/toolkit/Fonts.h"
#include "ui/toolkit/TextView.h"

#include "ui/toolkit/AlertDialog.h"
#include <QApplication>

#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// The tick-all box's title is one space: a person clicks its box.
void clickTickAll(const MainViewFixture& f) { QTest::mouseClick(f.selectAll(), Qt::LeftButton, {}, QPoint(8, 10)); }

void expectFrame(const QWidget* w, QRectF frame, const char* what) { EXPECT_EQ(frameOf(w), frame) << what; }

struct HeightCase {
    int products;
    int height;
};

class WindowHeights : public ::testing::TestWithParam<HeightCase> {};

TEST_P(WindowHeights, FramesAtStartAndAfterResizes)
{
    const auto [count, H] = GetParam();
    MainViewFixture f(productNames(count));
    EXPECT_EQ(f.window.size(), QSize(510, H));
    EXPECT_EQ(f.window.minimumSize(), QSize(510, 420));
    EXPECT_EQ(f.window.maximumSize(), QSize(510, 800));
    EXPECT_EQ(f.view->getRequiredHeight(), count * 30 + 145);

    expectFrame(f.view, QRectF(0, 0, 510, H), "view");
    expectFrame(f.selectAll(), QRectF(32, H - 53, 120, 20), "tick-all box");
    expectFrame(f.find<TextView>("allProductsHeader"), QRectF(60, H - 54.5, 150, 20), "All Products");
    expectFrame(f.find<TextView>("versionHeader"), QRectF(370, H - 54.5, 150, 20), "Version");
    expectFrame(f.find<QScrollArea>("tableContainer"), QRectF(15, 70, 480, H - 140), "table area");
    expectFrame(f.find<TextView>("productCount"), QRectF(45, 20, 400, 30), "counter");
    expectFrame(f.removeButton(), QRectF(335, 20, 150, 36), "remove button");
    // Bottom-left frames land where they should in Qt's top-down geometry.
    EXPECT_EQ(f.find<QScrollArea>("tableContainer")->geometry(), QRect(15, 70, 480, H - 140));
    EXPECT_EQ(f.removeButton()->geometry(), QRect(335, H - 56, 150, 36));

    // A real resize of the window reaches the view as the user's live resize does.
    f.window.show();
    const int h = H > 700 ? H - 150 : H + 100;  // within the window's limits
    f.window.resize(510, h);
    expectFrame(f.view, QRectF(0, 0, 510, h), "view after resize");
    expectFrame(f.selectAll(), QRectF(32, h - 53, 120, 20), "tick-all box after resize");
    expectFrame(f.find<TextView>("allProductsHeader"), QRectF(60, h - 54.5, 150, 20), "All Products after resize");
    expectFrame(f.find<QScrollArea>("tableContainer"), QRectF(15, 70, 480, h - 140), "table area after resize");
    expectFrame(f.find<TextView>("productCount"), QRectF(45, 20, 400, 30), "counter after resize");
    expectFrame(f.removeButton(), QRectF(335, 20, 150, 36), "remove button after resize");
    EXPECT_EQ(f.view->geometry(), QRect(0, 0, 510, h));
    EXPECT_EQ(f.removeButton()->geometry(), QRect(335, h - 56, 150, 36)) << "the bottom row stays at the bottom";

    const QSizeF fractional(510, 500.75);
    EXPECT_EQ(f.view->windowWillResize(&f.window, fractional), fractional);
    expectFrame(f.selectAll(), QRectF(32, 447.75, 120, 20), "fractional height keeps its fraction");
    expectFrame(f.find<TextView>("versionHeader"), QRectF(370, 446.25, 150, 20), "fractional header");
    expectFrame(f.find<QScrollArea>("tableContainer"), QRectF(15, 70, 480, 360), "table height drops the fraction");
}

INSTANTIATE_TEST_SUITE_P(ByProductCount, WindowHeights,
                         ::testing::Values(HeightCase{0, 420}, HeightCase{9, 420}, HeightCase{10, 445},
                                           HeightCase{21, 775}, HeightCase{22, 800}),
                         [](const auto& info) { return std::to_string(info.param.products) + "_products"; });

TEST(MainView, TheTableAreaDoesNotJumpWhenTheWindowIsShownOrResized)
{
    MainViewFixture f({});
    f.window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    expectFrame(f.find<QScrollArea>("tableContainer"), QRectF(15, 70, 480, 280), "280 high before any resize");
    f.window.resize(510, 421);
    f.window.resize(510, 420);
    expectFrame(f.find<QScrollArea>("tableContainer"), QRectF(15, 70, 480, 280), "and after one: no jump");
}

TEST(MainView, SubviewsTextsAndLook)
{
    MainViewFixture f({"Echo"});
    QStringList order;
    for (QObject* child : f.view->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            order << w->objectName();
    EXPECT_EQ(order,
              (QStringList{"selectAllButton",
                           "allProductsHeader",
                           "versionHeader",
                           "tableContainer",
                           "productCount",
                           "removeSelectedButton",
                           "emptyNote"}));
    EXPECT_EQ(f.view->parentWidget(), f.window.contentView());

    auto* header = f.find<TextView>("allProductsHeader");
    EXPECT_EQ(header->string(), "All Products");
    EXPECT_EQ(f.find<TextView>("versionHeader")->string(), "Version");
    EXPECT_EQ(header->textColor(), amber());
    EXPECT_EQ(header->backgroundColor(), darkGrey());
    EXPECT_EQ(header->font().pixelSize(), 14);
    EXPECT_TRUE(header->font().bold());
    EXPECT_FALSE(header->isEditable());
    EXPECT_EQ(f.find<TextView>("productCount")->font().pixelSize(), 20);
    EXPECT_EQ(f.selectAll()->text(), " ");
    EXPECT_EQ(f.removeButton()->font().pixelSize(), 20);
    EXPECT_TRUE(f.removeButton()->font().bold());
    EXPECT_EQ(f.removeButton()->palette().color(QPalette::ButtonText), QColor(Qt::black));
    EXPECT_EQ(f.removeButton()->palette().color(QPalette::Button), amber());
    EXPECT_EQ(f.table()->backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(f.table()->rowHeight(), 28);
}

TEST(MainView, NoProducts)
{
    MainViewFixture f({});
    EXPECT_EQ(f.counter(), "No Installed Products Found");
    EXPECT_EQ(f.removeButton()->text(), "Remove 0");
    EXPECT_FALSE(f.removeButton()->isEnabled());
    EXPECT_EQ(f.selectAll()->checkState(), Qt::Unchecked) << "nothing to tick: the box is empty";
    EXPECT_FALSE(f.selectAll()->isEnabled());
    EXPECT_TRUE(f.view->isAllSelected()) << "0 of 0 ticked counts as all";
    EXPECT_EQ(f.table()->numberOfRows(), 0);
}

// The tick-all box shows what is ticked: empty when nothing is, ticked when all are, partly ticked
// between; a click on a partly ticked box ticks all.
TEST(MainView, TheTickAllBoxIsPartlyTickedWhenSomeRowsAre)
{
    MainViewFixture f({"A", "B", "C"});
    f.window.show();
    EXPECT_EQ(f.selectAll()->checkState(), Qt::Unchecked);
    f.row(1)->makeSelected(1);
    EXPECT_EQ(f.selectAll()->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f.selectAll())->state().checkStateMixed, true);
    clickTickAll(f);
    EXPECT_EQ(f.selectAll()->checkState(), Qt::Checked);
    EXPECT_EQ(f.view->products().getSelectedCount(), 3);
    f.row(0)->makeSelected(0);
    EXPECT_EQ(f.selectAll()->checkState(), Qt::PartiallyChecked);
    f.row(1)->makeSelected(0);
    f.row(2)->makeSelected(0);
    EXPECT_EQ(f.selectAll()->checkState(), Qt::Unchecked);
    clickTickAll(f);
    EXPECT_EQ(f.selectAll()->checkState(), Qt::Checked);
}

// The counter's text at any count, its thousands separated, stays beside the remove button.
TEST(MainView, TheCounterFitsBesideTheRemoveButtonAtAnyCount)
{
    struct Shown {
        qint64 count;
        const char* text;
    };
    const Shown shown[] = {
        {0, "No Installed Products Found"},
        {1, "1 Installed Products Found"},
        {999, "999 Installed Products Found"},
        {100000, "100,000 Installed Products Found"},
        {2147483647, "2,147,483,647 Installed Products Found"},
        {(qint64{1} << 32) + 5, "5 Installed Products Found"},  // written as a signed 32-bit number
    };
    MainViewFixture f({"Echo"});
    auto* counter = f.find<TextView>("productCount");
    const int beforeRemove = f.removeButton()->geometry().left() - counter->geometry().left() - TextView::kPadding;
    for (const Shown& c : shown) {
        const QString text = RemoveQuorvane::productCountText(c.count);
        EXPECT_EQ(text, c.text);
        counter->setString(text);
        EXPECT_LE(QFontMetrics(counter->font()).horizontalAdvance(text), beforeRemove) << c.text;
        EXPECT_GE(counter->font().pixelSize(), 9) << c.text;
    }
    f.view->updateProductCount();
    EXPECT_EQ(counter->string(), "1 Installed Products Found");
    EXPECT_EQ(counter->font().pixelSize(), 20) << "a text that fits keeps its size";
}

// An empty window says where it looked; once products are listed it says nothing of it.
TEST(MainView, AnEmptyWindowNamesTheFoldersItLookedIn)
{
    MainViewFixture f({"Echo"});
    auto* note = f.find<TextView>("emptyNote");
    f.window.show();
    EXPECT_FALSE(note->isVisible()) << "a product is listed";
    f.row(0)->makeSelected(1);
    f.alerts->answer = kAlertSecondButtonReturn;
    f.view->removeSelected();
    ASSERT_EQ(f.counter(), "No Installed Products Found");
    EXPECT_TRUE(note->isVisible());
    QString expected = "No Quorvane plug-ins were found in:\n" + QString::fromStdString(f.folders.vst.string());
    for (const PluginLocation& l : f.folders.locations)
        expected += "\n" + QString::fromStdString(l.folder.string());
    EXPECT_EQ(note->string(), expected);
    EXPECT_TRUE(f.find<QScrollArea>("tableContainer")->geometry().contains(note->geometry())) << "over the table area";
    f.window.resize(510, 600);
    EXPECT_TRUE(f.find<QScrollArea>("tableContainer")->geometry().contains(note->geometry())) << "also after a resize";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(note)->text(QAccessible::Name), note->string())
        << "a reader has it";
}

TEST(MainView, EntriesALimitLeftOutAreCountedInANoticeOnceTheWindowIsUp)
{
    MainViewFixture f({"Echo", "Tape"}, false, [](const PluginFolders& folders) {
        writeFile(folders.vst / "Large.vst/Contents/Info.plist",
                  xmlDict("<key>CFBundleName</key><string>" + std::string(kMaxPlistBytes, 'x') + "</string>\n"));
        writeFile(folders.vst / "Deep.vst/Contents/Info.plist", deepXml(kMaxPlistNesting + 1));
        writeFile(folders.vst / "Broken.vst/Contents/Info.plist", "no list, no limit");
    });
    EXPECT_TRUE(f.alerts->asked.empty()) << "not while the window is being built";
    EXPECT_EQ(f.counter(), "2 Installed Products Found");
    QTRY_COMPARE(f.alerts->asked.size(), std::size_t{1});
    const Alert& notice = f.alerts->asked.front();
    EXPECT_EQ(notice.messageText, "Not every plug-in is listed");
    EXPECT_TRUE(notice.informativeText.startsWith("Entries of " + QString::fromStdString(f.folders.vst.string()) +
                                                  " that are not listed: 2."))
        << notice.informativeText.toStdString();
}

TEST(MainView, TickingOneByOneUntilAll)
{
    MainViewFixture f({"A", "B", "C"});
    f.window.show();
    EXPECT_EQ(f.counter(), "3 Installed Products Found");
    for (int r = 0; r < 3; ++r) {
        EXPECT_NE(f.selectAll()->checkState(), Qt::Checked);
        QTest::mouseClick(f.row(r)->tickBox(), Qt::LeftButton);
        EXPECT_EQ(f.removeButton()->text(), QString("Remove %1").arg(r + 1));
        EXPECT_TRUE(f.removeButton()->isEnabled());
    }
    EXPECT_EQ(f.selectAll()->checkState(), Qt::Checked);
    EXPECT_TRUE(f.view->isAllSelected());
    QTest::mouseClick(f.row(1)->tickBox(), Qt::LeftButton);
    EXPECT_EQ(f.selectAll()->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(f.view->isAllSelected());
    EXPECT_EQ(f.removeButton()->text(), "Remove 2");
}

TEST(MainView, TickAllTwiceAndWhenSomeAreTicked)
{
    MainViewFixture f({"A", "B", "C", "D"});
    f.window.show();
    QTest::mouseClick(f.row(2)->tickBox(), Qt::LeftButton);
    clickTickAll(f);
    EXPECT_EQ(f.view->products().getSelectedCount(), 4) << "some ticked: the click ticks all";
    EXPECT_EQ(f.removeButton()->text(), "Remove 4");
    EXPECT_TRUE(f.selectAll()->isChecked());
    clickTickAll(f);
    EXPECT_EQ(f.view->products().getSelectedCount(), 0);
    EXPECT_EQ(f.removeButton()->text(), "Remove 0");
    EXPECT_FALSE(f.removeButton()->isEnabled());
    EXPECT_FALSE(f.selectAll()->isChecked());
    for (int r = 0; r < 4; ++r)
        EXPECT_FALSE(f.row(r)->tickBox()->isChecked());
}

TEST(MainView, AlertCancelChangesNothingAndOkRemoves)
{
    MainViewFixture f({"A", "B", "C"});
    f.window.show();
    QTest::mouseClick(f.row(0)->tickBox(), Qt::LeftButton);
    QTest::mouseClick(f.removeButton(), Qt::LeftButton);
    ASSERT_EQ(f.alerts->asked.size(), 1u);
    const Alert& a = f.alerts->asked.front();
    EXPECT_EQ(a.messageText, "Deleting 1 Products");
    EXPECT_EQ(a.informativeText, "This action will remove 1 Quorvane plug-ins from your computer.");
    EXPECT_EQ(a.buttons, (QStringList{"Cancel", "OK"}));
    EXPECT_TRUE(a.cautionIcon);
    EXPECT_TRUE(f.removals.empty());
    EXPECT_EQ(f.view->products().getProductCount(), 3);
    EXPECT_TRUE(f.row(0)->getSelectedState()) << "ticks stay";

    QTest::mouseClick(f.row(2)->tickBox(), Qt::LeftButton);
    f.alerts->answer = kAlertSecondButtonReturn;
    QTest::mouseClick(f.removeButton(), Qt::LeftButton);
    ASSERT_EQ(f.alerts->asked.size(), 3u) << "the confirmation, then what became of the removal";
    EXPECT_EQ(f.alerts->asked[1].messageText, "Deleting 2 Products");
    EXPECT_EQ(f.alerts->asked[2].messageText, "The plug-ins were removed");
    EXPECT_EQ(f.alerts->asked[2].informativeText, "Removed: A, C.");
    ASSERT_EQ(f.removals.size(), 1u);
    EXPECT_EQ(f.removals[0],
              (std::vector<std::string>{(f.folders.vst / "A.vst").string(), (f.folders.vst / "C.vst").string()}));
    EXPECT_EQ(f.table()->numberOfRows(), 1);
    EXPECT_EQ(f.row(0)->getName(), "B");
    EXPECT_EQ(f.counter(), "1 Installed Products Found");
    EXPECT_EQ(f.removeButton()->text(), "Remove 0");
    EXPECT_FALSE(f.removeButton()->isEnabled());
    EXPECT_FALSE(f.selectAll()->isChecked());

    f.row(0)->makeSelected(1);
    QTest::mouseClick(f.removeButton(), Qt::LeftButton);
    EXPECT_EQ(f.counter(), "No Installed Products Found");
    EXPECT_TRUE(f.view->isAllSelected()) << "nothing left: 0 = 0";
    EXPECT_EQ(f.selectAll()->checkState(), Qt::Unchecked) << "but the box shows nothing to tick";
}

TEST(MainView, RemovalThatDidNotStartShowsTheProductsAgain)
{
    MainViewFixture f({"A", "B"});
    f.removalStarts = false;
    f.alerts->answer = kAlertSecondButtonReturn;
    f.window.show();
    QTest::mouseClick(f.row(1)->tickBox(), Qt::LeftButton);
    QTest::mouseClick(f.removeButton(), Qt::LeftButton);
    ASSERT_EQ(f.removals.size(), 1u);
    EXPECT_EQ(f.table()->numberOfRows(), 2);
    EXPECT_EQ(f.counter(), "2 Installed Products Found");
    EXPECT_TRUE(f.row(1)->getSelectedState());
    EXPECT_EQ(f.removeButton()->text(), "Remove 1");
    EXPECT_TRUE(f.removeButton()->isEnabled());
    EXPECT_TRUE(f.row(1)->isVisible());
}

// The real alert, answered by keys and clicks as a person would.
void answerNextAlert(std::function<void(AlertDialog*)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<AlertDialog*>(QApplication::activeModalWidget());
        if (!box) {
            answerNextAlert(answer);  // not up yet
            return;
        }
        answer(box);
    });
}

struct AnswerCase {
    const char* title;
    std::function<void(AlertDialog*)> answer;
    bool removes;
};

const AnswerCase kAnswerCases[] = {
    {"Escape", [](AlertDialog* b) { QTest::keyClick(b, Qt::Key_Escape); }, false},
    {"Return", [](AlertDialog* b) { QTest::keyClick(b, Qt::Key_Return); }, false},
    {"Cancel clicked",
     [](AlertDialog* b) { QTest::mouseClick(b->findChild<QPushButton*>("alertButton0"), Qt::LeftButton); },
     false},
    {"OK clicked",
     [](AlertDialog* b) { QTest::mouseClick(b->findChild<QPushButton*>("alertButton1"), Qt::LeftButton); },
     true},
};

class RealAlert : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(RealAlert, AnsweredAsAPersonWould)
{
    const AnswerCase& c = GetParam();
    MainViewFixture f({"A", "B"}, /*realAlerts=*/true);
    f.window.show();
    QTest::mouseClick(f.row(0)->tickBox(), Qt::LeftButton);
    QString text;
    QString told;
    answerNextAlert([&, answer = c.answer](AlertDialog* box) {
        text =
            box->findChild<QLabel*>("alertMessage")->text() + "|" + box->findChild<QLabel*>("alertInformative")->text();
        if (c.removes) {
            // What became of the removal, closed at once with Return.
            answerNextAlert([&](AlertDialog* report) {
                told = report->findChild<QLabel*>("alertMessage")->text();
                QTest::keyClick(report, Qt::Key_Return);
            });
        }
        answer(box);
    });
    QTest::mouseClick(f.removeButton(), Qt::LeftButton);
    EXPECT_EQ(text, "Deleting 1 Products|This action will remove 1 Quorvane plug-ins from your computer.");
    EXPECT_EQ(f.removals.size(), c.removes ? 1u : 0u);
    EXPECT_EQ(told, c.removes ? "The plug-ins were removed" : "");
    EXPECT_EQ(f.view->products().getProductCount(), c.removes ? 1 : 2);
    EXPECT_EQ(f.row(0)->getSelectedState(), !c.removes);
}

INSTANTIATE_TEST_SUITE_P(MainView, RealAlert, ::testing::ValuesIn(kAnswerCases), ByTitle());

TEST(ProductTable, RowOrderShadingAndRemovingRowsZeroAndTwo)
{
    MainViewFixture f({"beta", "Zeta", "alpha", "Alpha"});
    ASSERT_EQ(f.table()->numberOfRows(), 4);
    QStringList names;
    for (int r = 0; r < 4; ++r)
        names << f.row(r)->getName();
    EXPECT_EQ(names, (QStringList{"Alpha", "Zeta", "alpha", "beta"}));
    const QColor dark = colourFrom(0.07f, 0.07f, 0.07f, 1), light = colourFrom(0.14f, 0.14f, 0.14f, 1);
    EXPECT_EQ(f.row(0)->backgroundColor(), dark);
    EXPECT_EQ(f.row(1)->backgroundColor(), light);
    EXPECT_EQ(f.row(2)->backgroundColor(), dark);
    EXPECT_EQ(f.row(1)->geometry().top(), 28);
    auto& products = f.view->products();
    EXPECT_EQ(products.rowViewForRow(f.table(), 1), products.rowViewForRow(f.table(), 1));

    Product* zeta = f.row(1);
    f.row(0)->makeSelected(1);
    f.row(2)->makeSelected(1);
    f.alerts->answer = kAlertSecondButtonReturn;
    f.view->removeSelected();
    ASSERT_EQ(f.table()->numberOfRows(), 2);
    EXPECT_EQ(f.row(0), zeta);
    EXPECT_EQ(zeta->backgroundColor(), dark) << "takes the shade of its new row";
    EXPECT_EQ(zeta->geometry().top(), 0);
    EXPECT_EQ(f.row(1)->getName(), "beta");
    EXPECT_EQ(f.row(1)->backgroundColor(), light);
}

TEST(ProductRow, ViewsFramesAndLook)
{
    MainViewFixture f({"A Long Product Name"});
    Product* p = f.row(0);
    QStringList order;
    for (QObject* child : p->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            order << w->objectName();
    EXPECT_EQ(order, (QStringList{"nameText", "versionText", "tickBox"}));
    auto* name = p->findChild<TextView*>("nameText");
    auto* version = p->findChild<TextView*>("versionText");
    EXPECT_EQ(name->geometry(), QRect(45, 8, 500, 28));
    EXPECT_EQ(version->geometry(), QRect(354, 8, 150, 28));
    EXPECT_EQ(p->tickBox()->geometry(), QRect(15, 5, 20, 20));
    EXPECT_EQ(name->string(), "A Long Product Name");
    EXPECT_EQ(version->string(), "vA Long Product Name");
    for (TextView* t : {name, version}) {
        EXPECT_EQ(t->font().pixelSize(), 14);
        EXPECT_EQ(t->textColor(), QColor(Qt::white));
        EXPECT_EQ(t->backgroundColor().alpha(), 0);
        EXPECT_FALSE(t->isEditable());
    }
    EXPECT_EQ(p->tickBox()->text(), "Select");
    EXPECT_EQ(p->tickBox()->accessibleName(), "Select A Long Product Name for removal");
    EXPECT_FALSE(p->tickBox()->isChecked());
    EXPECT_FALSE(p->testAttribute(Qt::WA_Hover)) << "rows do not follow the pointer";
}

TEST(Keyboard, TabToTheRowsSpaceToTickAndTheRemoveButton)
{
    MainViewFixture f({"Beta", "Alpha"});
    f.window.show();
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.selectAll()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.row(0)) << "the top row comes first";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(f.row(0)->getSelectedState());
    EXPECT_EQ(f.row(0)->getName(), "Alpha");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.row(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.removeButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(f.alerts->asked.size(), 1u);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.selectAll());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(f.view->products().getSelectedCount(), 2);
}

TEST(Screenshot, ColoursAtKnownPixels)
{
    MainViewFixture f({"Echo Chamber", "Tape Drift", "Glass Reverb"});
    f.window.setBackgroundColor(darkGrey());
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    const QImage shot = f.window.grab().toImage();
    const QByteArray folder = qgetenv("RQ_TEST_ARTIFACTS");
    if (!folder.isEmpty()) {
        std::filesystem::create_directories(folder.toStdString());
        shot.save(QString::fromLocal8Bit(folder) + "/main-window.png");
    }
    ASSERT_EQ(shot.size(), QSize(510, 420));
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    // Qt y of a bottom-left frame's top edge: H - (y + height).
    EXPECT_TRUE(near(shot.pixelColor(5, 5), darkGrey())) << "window background";
    const QRect viewport = f.find<QScrollArea>("tableContainer")->viewport()->geometry().translated(15, 70);
    const int rowX = viewport.left() + 470;
    EXPECT_TRUE(near(shot.pixelColor(rowX, viewport.top() + 14), colourFrom(0.07f, 0.07f, 0.07f, 1))) << "row 0";
    EXPECT_TRUE(near(shot.pixelColor(rowX, viewport.top() + 28 + 14), colourFrom(0.14f, 0.14f, 0.14f, 1))) << "row 1";
    EXPECT_TRUE(near(shot.pixelColor(rowX, viewport.top() + 56 + 14), colourFrom(0.07f, 0.07f, 0.07f, 1))) << "row 2";
    EXPECT_TRUE(near(shot.pixelColor(rowX, viewport.bottom() - 10), QColor(Qt::black))) << "table below the rows";
    int amberPixels = 0;
    for (int x = 60; x < 210; ++x)
        for (int y = 420 - 385; y < 420 - 366; ++y)
            amberPixels += near(shot.pixelColor(x, y), amber()) ? 1 : 0;
    EXPECT_GT(amberPixels, 20) << "header text is amber";
    EXPECT_TRUE(near(shot.pixelColor(480, 420 - 22), amber())) << "remove button background";
}

}  // namespace
