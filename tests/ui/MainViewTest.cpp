/*
 * Drives the main window with clicks, keys and resizes and checks what a person would see: the
 * layout, the counter, the tick-all box, the remove button, the rows and the alerts. Where a
 * removal is to go through, a test sets f.alerts->answer before asking for it, then reads the
 * alerts from f.alerts->asked and the paths from f.removals. RealAlert opens real dialogs instead
 * and answers them from a timer, because the click that opens one does not return until it is
 * closed. The last test draws the window and judges its pixels.
 */
#include "install/BundleSize.h"
#include "install/InfoPlist.h"
#include "install/PlistNesting.h"
#include "support/CaseNames.h"
#include "support/MainViewFixture.h"
#include "support/PlistBytes.h"
#include "ui/toolkit/Colours.h"
#include "ui/toolkit/DataSize.h"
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

// Where a widget lies in the window, as a person sees it.
QRect inWindow(const MainViewFixture& f, const QWidget* w)
{
    // Widgets have different parents: a row's own position is relative to the table, a header's to
    // the view. mapTo brings them to one scale, and w must be inside the window for it to work.
    return QRect(w->mapTo(&f.window, QPoint(0, 0)), w->size());
}

// The window as a person sees it at height h: the tick-all box and the headers above the table, the
// counter and the remove button below it, none over another; each header over the column it names.
void expectLaidOut(const MainViewFixture& f, int h)
{
    const QRect table = inWindow(f, f.find<QScrollArea>("tableContainer"));
    const QRect top[] = {inWindow(f, f.selectAll()),
                         inWindow(f, f.find<TextView>("allProductsHeader")),
                         inWindow(f, f.find<TextView>("versionHeader"))};
    const QRect bottom[] = {inWindow(f, f.find<TextView>("productCount")), inWindow(f, f.removeButton())};
    const QRect window(0, 0, 510, h);
    EXPECT_TRUE(window.contains(table)) << "the table area is inside the window";
    for (const QRect& r : top) {
        EXPECT_LE(r.bottom(), table.top()) << "above the table area";
        EXPECT_GE(r.top(), 0);
    }
    for (const QRect& r : bottom) {
        EXPECT_GE(r.top(), table.bottom()) << "below the table area";
        // QRect::bottom() is the last line of pixels inside, top + height - 1, so in a window 420
        // high the lowest allowed value is 419.
        EXPECT_LE(r.bottom(), h - 1) << "inside the window";
    }
    auto* counter = f.find<TextView>("productCount");
    // Measures the words and not the widget, since the counter's frame may be wider than its text.
    // What matters is where the last letter ends: left edge, padding, then the width in the font
    // now in use.
    EXPECT_LE(bottom[0].left() + TextView::kPadding +
                  QFontMetrics(counter->font()).horizontalAdvance(counter->string()),
              bottom[1].left())
        << "the counter's words beside the remove button";
    EXPECT_LE(top[0].left() + 20, top[1].left()) << "the tick-all box beside the header";
    EXPECT_LE(top[1].left() +
                  QFontMetrics(f.find<TextView>("allProductsHeader")->font()).horizontalAdvance("All Products"),
              top[2].left())
        << "the headers apart";
    // With no products there is no row 0 whose columns could be compared, so the check of the
    // headers against the columns is left out.
    if (f.table()->numberOfRows() > 0) {
        const auto column = [&](const char* name) { return inWindow(f, f.row(0)->findChild<TextView*>(name)).left(); };
        EXPECT_NEAR(top[1].left(), column("nameText"), 3) << "All Products over the names";
        EXPECT_NEAR(top[2].left(), column("versionText"), 3) << "Version over the versions";
    }
}

// A number of products and the window height it must lead to at the start.
struct HeightCase {
    int products;
    int height;
};

class WindowHeights : public ::testing::TestWithParam<HeightCase> {};

TEST_P(WindowHeights, AtStartAndAfterResizes)
{
    const auto [count, H] = GetParam();
    MainViewFixture f(productNames(count));
    EXPECT_EQ(f.window.size(), QSize(510, H));
    EXPECT_EQ(f.window.minimumSize(), QSize(510, 420));
    EXPECT_EQ(f.window.maximumSize(), QSize(510, 800));
    EXPECT_EQ(f.view->geometry(), QRect(0, 0, 510, H)) << "the view fills the window";
    expectLaidOut(f, H);
    const auto bottomGap = [&](const QWidget* w) { return H - inWindow(f, w).bottom(); };
    // The distances from the bottom edge are noted before the resize. Together with the table's
    // height they show afterwards that the bottom row moved with the edge and the table alone took
    // up the change.
    const int counterGap = bottomGap(f.find<TextView>("productCount"));
    const int buttonGap = bottomGap(f.removeButton());
    const int tableHeight = f.find<QScrollArea>("tableContainer")->height();

    // A real resize of the window reaches the view as the user's live resize does.
    f.window.show();
    // Picks a height that differs from H and stays between 420 and 800: 420 becomes 520, 445
    // becomes 545, 775 becomes 625 and 800 becomes 650. Beyond the limits the window would not
    // take the size asked for.
    const int h = H > 700 ? H - 150 : H + 100;  // within the window's limits
    f.window.resize(510, h);
    EXPECT_EQ(f.view->geometry(), QRect(0, 0, 510, h)) << "the view fills the window";
    expectLaidOut(f, h);
    EXPECT_EQ(h - inWindow(f, f.find<TextView>("productCount")).bottom(), counterGap) << "the bottom row stays put";
    EXPECT_EQ(h - inWindow(f, f.removeButton()).bottom(), buttonGap) << "the bottom row stays put";
    // With H = 420 and h = 520 the table area must be 100 pixels taller; with H = 800 and h = 650
    // it must be 150 shorter.
    EXPECT_EQ(f.find<QScrollArea>("tableContainer")->height(), tableHeight + h - H) << "the table takes what changed";

    // The view is asked about a size but the window is not resized, so the fraction must come back
    // unrounded and the layout must still be the one for h.
    const QSizeF fractional(510, 500.75);
    EXPECT_EQ(f.view->windowWillResize(&f.window, fractional), fractional) << "the size is as proposed";
    expectLaidOut(f, h);
}

// The cases sit on both sides of each limit. From 10 to 21 products the height grows by 330, which
// is 30 for each product. By that step 9 products would give 415, raised to the minimum of 420,
// and 22 would give 805, held to the maximum of 800.
INSTANTIATE_TEST_SUITE_P(ByProductCount, WindowHeights,
                         ::testing::Values(HeightCase{0, 420}, HeightCase{9, 420}, HeightCase{10, 445},
                                           HeightCase{21, 775}, HeightCase{22, 800}),
                         [](const auto& info) { return std::to_string(info.param.products) + "_products"; });

TEST(MainView, TheTableAreaDoesNotJumpWhenTheWindowIsShownOrResized)
{
    MainViewFixture f({});
    // Taken before the window is shown, so a layout that settles only on the first show would be
    // caught as a jump.
    const QRect before = f.find<QScrollArea>("tableContainer")->geometry();
    f.window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    EXPECT_EQ(f.find<QScrollArea>("tableContainer")->geometry(), before) << "shown: no jump";
    // One pixel up and one back ends at the starting height of 420. A layout that adds up
    // differences or rounds them could be off by a pixel after such a round trip.
    f.window.resize(510, 421);
    f.window.resize(510, 420);
    EXPECT_EQ(f.find<QScrollArea>("tableContainer")->geometry(), before) << "and after a resize back: no jump";
}

TEST(MainView, SubviewsTextsAndLook)
{
    MainViewFixture f({"Echo"});
    // Children later in this order are drawn over earlier ones, so the order matters: emptyNote
    // lies over the table area and must come after tableContainer. Adding a widget to the view
    // means adding its name here.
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
                           "emptyNote",
                           "heldButton"}));
    EXPECT_EQ(f.view->parentWidget(), f.window.contentView());

    auto* header = f.find<TextView>("allProductsHeader");
    EXPECT_EQ(header->string(), "All Products");
    EXPECT_EQ(f.find<TextView>("versionHeader")->string(), "Version");
    EXPECT_EQ(f.selectAll()->text(), " ");
    for (const char* text : {"allProductsHeader", "versionHeader", "productCount"})
        EXPECT_FALSE(f.find<TextView>(text)->isEditable()) << text << " takes no typing";

    // The headers stand out from the rows they head; the counter and the button read from afar.
    auto* name = f.row(0)->findChild<TextView*>("nameText");
    EXPECT_TRUE(header->font().bold());
    EXPECT_FALSE(name->font().bold());
    EXPECT_NE(header->textColor(), name->textColor());
    EXPECT_GT(f.find<TextView>("productCount")->font().pixelSize(), name->font().pixelSize());
    EXPECT_GT(f.removeButton()->font().pixelSize(), name->font().pixelSize());
    EXPECT_TRUE(f.removeButton()->font().bold());
    // Each row tall enough for its name.
    EXPECT_GE(f.table()->rowHeight(), QFontMetrics(name->font()).height());
}

TEST(MainView, NoProducts)
{
    MainViewFixture f({});
    EXPECT_EQ(f.counter(), "No Installed Products Found");
    EXPECT_EQ(f.removeButton()->text(), "Remove 0");
    EXPECT_FALSE(f.removeButton()->isEnabled());
    // The box cannot take its state from isAllSelected() alone, as that is true for an empty list;
    // no products has to be treated as a case of its own.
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
    // Ticks the row directly and not through a click, so the tick-all box has to follow a change
    // made in code as well.
    f.row(1)->makeSelected(1);
    EXPECT_EQ(f.selectAll()->checkState(), Qt::PartiallyChecked);
    // A screen reader goes by this state and not by the drawing, so it too has to say that the box
    // is partly ticked.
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
    // The last two cases mark the edges of the 32-bit range. 2147483647 is the greatest signed
    // value and gives the longest text here. 4294967301, which is 2 to the power 32 plus 5, keeps
    // just its low 32 bits and so reads as 5.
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
    // The room for the words, from the counter's left edge past its padding to the button's left
    // edge.
    const int beforeRemove = f.removeButton()->geometry().left() - counter->geometry().left() - TextView::kPadding;
    for (const Shown& c : shown) {
        const QString text = RemoveQuorvane::productCountText(c.count);
        EXPECT_EQ(text, c.text);
        // A long text may be fitted by making the font smaller, so the font is read again after
        // each change. The width is measured in that font, and 9 pixels is the smallest size
        // accepted.
        counter->setString(text);
        EXPECT_LE(QFontMetrics(counter->font()).horizontalAdvance(text), beforeRemove) << c.text;
        EXPECT_GE(counter->font().pixelSize(), 9) << c.text;
    }
    // Puts the real count back after the long texts. The size must be 20 again, so shrinking for
    // one text must not carry over to the next.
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
    // Removing the one product empties the list while the window is open, so the note has to
    // appear during use and not just at the start.
    f.row(0)->makeSelected(1);
    f.alerts->answer = kAlertSecondButtonReturn;
    f.view->removeSelected();
    ASSERT_EQ(f.counter(), "No Installed Products Found");
    EXPECT_TRUE(note->isVisible());
    // The VST folder comes first, then each location on a line of its own, in the order of the
    // list.
    QString expected = "No Quorvane plug-ins were found in:\n" + QString::fromStdString(f.folders.vst.string());
    for (const PluginLocation& l : f.folders.locations)
        expected += "\n" + QString::fromStdString(l.folder.string());
    EXPECT_EQ(note->string(), expected);
    // Both widgets are children of the view, so their geometries can be compared without mapping.
    // The second check, after the resize, shows that the note moves along with the table area.
    EXPECT_TRUE(f.find<QScrollArea>("tableContainer")->geometry().contains(note->geometry())) << "over the table area";
    f.window.resize(510, 600);
    EXPECT_TRUE(f.find<QScrollArea>("tableContainer")->geometry().contains(note->geometry())) << "also after a resize";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(note)->text(QAccessible::Name), note->string())
        << "a reader has it";
}

TEST(MainView, EntriesALimitLeftOutAreCountedInANoticeOnceTheWindowIsUp)
{
    // Large.vst is over the size limit, as its name alone takes kMaxPlistBytes and the tags come
    // on top. Deep.vst is nested one level beyond the limit. Broken.vst cannot be read either, but
    // no limit is the cause, so the notice must count 2 and not 3.
    MainViewFixture f({"Echo", "Tape"}, false, [](const PluginFolders& folders) {
        writeFile(folders.vst / "Large.vst/Contents/Info.plist",
                  xmlDict("<key>CFBundleName</key><string>" + std::string(kMaxPlistBytes, 'x') + "</string>\n"));
        writeFile(folders.vst / "Deep.vst/Contents/Info.plist", deepXml(kMaxPlistNesting + 1));
        writeFile(folders.vst / "Broken.vst/Contents/Info.plist", "no list, no limit");
    });
    EXPECT_TRUE(f.alerts->asked.empty()) << "not while the window is being built";
    EXPECT_EQ(f.counter(), "2 Installed Products Found");
    // The notice waits for the event loop, which has not run yet at the check above. QTRY_COMPARE
    // handles events until the alert arrives or the time is up.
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
    // The state is checked before each click, so the box may not show a full tick after one or two
    // of the three rows. After the click on row r the button must count r + 1.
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
    // With one of four ticked the box is partly ticked, so this click ticks the other three. The
    // next click meets a full box and clears it.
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
    // No answer has been set yet, and the alert comes back as cancelled. The checks below
    // therefore look for an unchanged list and an empty f.removals.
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
    // The sizes must be read now, as the bundles are gone after the removal. A result without a
    // value means a size could not be found, and the assertion stops the test before the sum would
    // use it.
    const std::optional<std::uint64_t> sizeA = diskUsage({(f.folders.vst / "A.vst").string()});
    const std::optional<std::uint64_t> sizeC = diskUsage({(f.folders.vst / "C.vst").string()});
    ASSERT_TRUE(sizeA && sizeC);
    QTest::mouseClick(f.removeButton(), Qt::LeftButton);
    // The cancelled alert is still at index 0, so this confirmation is at 1 and the report on the
    // removal at 2.
    ASSERT_EQ(f.alerts->asked.size(), 3u) << "the confirmation, then what became of the removal";
    EXPECT_EQ(f.alerts->asked[1].messageText, "Deleting 2 Products");
    EXPECT_EQ(f.alerts->asked[2].messageText, "The plug-ins were removed");
    EXPECT_EQ(f.alerts->asked[2].informativeText, "Removed: A, C.\nFreed: " + dataSizeText(*sizeA + *sizeC) + ".")
        << "what really went, as its bundles took it";
    ASSERT_EQ(f.removals.size(), 1u);
    EXPECT_EQ(f.removals[0],
              (std::vector<std::string>{(f.folders.vst / "A.vst").string(), (f.folders.vst / "C.vst").string()}));
    EXPECT_EQ(f.table()->numberOfRows(), 1);
    EXPECT_EQ(f.row(0)->getName(), "B");
    EXPECT_EQ(f.counter(), "1 Installed Products Found");
    EXPECT_EQ(f.removeButton()->text(), "Remove 0");
    EXPECT_FALSE(f.removeButton()->isEnabled());
    EXPECT_FALSE(f.selectAll()->isChecked());

    // The answer is still set to OK from above, so this click removes B and empties the list.
    f.row(0)->makeSelected(1);
    QTest::mouseClick(f.removeButton(), Qt::LeftButton);
    EXPECT_EQ(f.counter(), "No Installed Products Found");
    EXPECT_TRUE(f.view->isAllSelected()) << "nothing left: 0 = 0";
    EXPECT_EQ(f.selectAll()->checkState(), Qt::Unchecked) << "but the box shows nothing to tick";
}

TEST(MainView, RemovalThatDidNotStartShowsTheProductsAgain)
{
    MainViewFixture f({"A", "B"});
    // The request is still recorded in f.removals, but its start is reported as failed. One
    // recorded removal must therefore go together with two listed products and a tick that is
    // still in place.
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
void answerNextAlert(const std::function<void(AlertDialog*)>& answer)
{
    // The timer fires when events are next handled, which for a modal alert is inside the alert's
    // own loop. Call this before the action that opens the alert, as that action does not return
    // until the alert is closed. The answer is copied into the timer's function because this call
    // will have ended by then.
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<AlertDialog*>(QApplication::activeModalWidget());
        if (!box) {
            // Queues another try for as long as no alert is up, so use this only where one is sure
            // to come.
            answerNextAlert(answer);  // not up yet
            return;
        }
        answer(box);
    });
}

// One way of answering the confirmation, and whether it must lead to a removal.
struct AnswerCase {
    const char* title;
    std::function<void(AlertDialog*)> answer;
    bool removes;
};

// Return has to cancel just as Escape does, so a removal cannot be confirmed by a stray key.
// alertButton0 is Cancel and alertButton1 is OK, and of these four answers the click on OK is the
// one that removes.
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
    // Queued before the click on the remove button below, which returns only when the alerts are
    // closed. The variables captured by reference are still alive for that whole time.
    answerNextAlert([&, answer = c.answer](AlertDialog* box) {
        text =
            box->findChild<QLabel*>("alertMessage")->text() + "|" + box->findChild<QLabel*>("alertInformative")->text();
        // A report follows only when something was removed. Its answer has to be queued before the
        // confirmation is closed, or the report would open with nobody to close it; after a cancel
        // it would wait for an alert that never comes.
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
    // After a cancel row 0 is still A with its tick. After OK it is B, which was never ticked.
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
    // Names sort by character code, capitals before small letters, so "Zeta" comes before "alpha"
    // and "Alpha" and "alpha" are two separate products.
    EXPECT_EQ(names, (QStringList{"Alpha", "Zeta", "alpha", "beta"}));
    // Every other row is shaded apart from its neighbours, and the rows lie one under the other.
    const QColor dark = f.row(0)->backgroundColor(), light = f.row(1)->backgroundColor();
    // qGray turns each shade into one brightness from 0 to 255, so the rows must differ in
    // lightness and not just in hue.
    EXPECT_GE(std::abs(qGray(dark.rgb()) - qGray(light.rgb())), 8) << "neighbouring rows are told apart";
    EXPECT_EQ(f.row(2)->backgroundColor(), dark);
    EXPECT_EQ(f.row(3)->backgroundColor(), light);
    // bottom() is the last line of pixels inside a row, so a row that ends at 27 must be followed
    // by one that starts at 28, with neither a gap nor an overlap.
    for (int r = 1; r < 4; ++r)
        EXPECT_EQ(f.row(r)->geometry().top(), f.row(r - 1)->geometry().bottom() + 1) << "row " << r;
    // The collection answers for each row the view the table shows there, and the row of each view.
    auto& products = f.view->products();
    // Checks both directions, row to view and view to row. It runs again after the removal, when
    // the row numbers have moved and an old mapping would give wrong answers.
    const auto expectRowsAnswered = [&](int rows) {
        for (int r = 0; r < rows; ++r) {
            EXPECT_EQ(products.rowViewForRow(f.table(), r), f.row(r)) << "row " << r;
            EXPECT_EQ(products.rowForView(f.table(), f.row(r)), r) << "row " << r;
        }
        EXPECT_EQ(products.rowViewForRow(f.table(), rows), nullptr) << "none past the last";
    };
    expectRowsAnswered(4);

    Product* zeta = f.row(1);
    f.row(0)->makeSelected(1);
    // Ticking rows 0 and 2 removes Alpha and alpha. Zeta then moves from row 1 to row 0 and must
    // change from light to dark, while beta moves from row 3 to row 1 and stays light.
    f.row(2)->makeSelected(1);
    f.alerts->answer = kAlertSecondButtonReturn;
    f.view->removeSelected();
    ASSERT_EQ(f.table()->numberOfRows(), 2);
    // Compares pointers: the row that stays must be the same widget in a new place, not a new one
    // for the same product.
    EXPECT_EQ(f.row(0), zeta);
    EXPECT_EQ(zeta->backgroundColor(), dark) << "takes the shade of its new row";
    EXPECT_EQ(zeta->geometry().top(), 0) << "at the top";
    EXPECT_EQ(f.row(1)->getName(), "beta");
    EXPECT_EQ(f.row(1)->backgroundColor(), light);
    expectRowsAnswered(2);
}

TEST(ProductRow, ViewsFramesAndLook)
{
    MainViewFixture f({"A Long Product Name"});
    Product* p = f.row(0);
    QStringList order;
    for (QObject* child : p->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            order << w->objectName();
    // This is the order of the children, not of the columns: the tick box is last here and yet
    // stands leftmost, as the geometry checks below show.
    EXPECT_EQ(order, (QStringList{"nameText", "versionText", "tickBox"}));
    auto* name = p->findChild<TextView*>("nameText");
    auto* version = p->findChild<TextView*>("versionText");
    EXPECT_LE(p->tickBox()->geometry().right(), name->geometry().left()) << "the box, then the name";
    EXPECT_LT(name->geometry().left(), version->geometry().left()) << "then the version";
    EXPECT_EQ(name->string(), "A Long Product Name");
    EXPECT_EQ(version->string(), "vA Long Product Name");
    for (TextView* t : {name, version})
        EXPECT_FALSE(t->isEditable());
    EXPECT_EQ(p->tickBox()->text(), "Select");
    // The visible word "Select" is the same in each row, so the accessible name carries the
    // product's name to tell the boxes apart.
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
    // The remove button is a stop for Tab here because the Space above ticked a row. With nothing
    // ticked it would be disabled and passed over.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.removeButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(f.alerts->asked.size(), 1u);
    // Three steps back from the remove button: row 1, row 0, then the tick-all box. The alert was
    // not confirmed, so both rows are still there to pass through.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.selectAll());
    // One of the two rows is ticked, so the box is partly ticked and Space ticks both instead of
    // clearing them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(f.view->products().getSelectedCount(), 2);
}

// What the window draws: its background; each row in its own shade, its texts laid over it, and the
// empty table below the rows apart from both shades; the headers' words and the button's face in colour.
TEST(Screenshot, RowsHeadersAndButtonAsDrawn)
{
    MainViewFixture f({"Echo Chamber", "Tape Drift", "Glass Reverb"});
    f.window.setBackgroundColor(darkGrey());
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    // The window is drawn into an image in memory. The positions below are taken as pixels of that
    // image, which holds when one logical pixel is one device pixel.
    const QImage shot = f.window.grab().toImage();
    const QByteArray folder = qgetenv("RQ_TEST_ARTIFACTS");
    // The picture is saved for people to look at only when the variable names a folder. The checks
    // below use the image in memory and do not depend on the file.
    if (!folder.isEmpty()) {
        std::filesystem::create_directories(folder.toStdString());
        shot.save(QString::fromLocal8Bit(folder) + "/main-window.png");
    }
    // Allows a difference of 2 out of 255 in red, green and blue each, which leaves room for
    // rounding when the colours are drawn.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    // A grey has no saturation, whatever its brightness, so white words and grey rows do not
    // count. The second limit leaves out colours too dark to be seen as such.
    const auto coloured = [](QColor c) { return c.hsvSaturation() > 150 && c.value() > 120; };
    // Counts the coloured pixels in r. Both ends of each loop are included because right() and
    // bottom() still lie inside the rectangle, and r must lie within the image.
    const auto colouredIn = [&](const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += coloured(shot.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(near(shot.pixelColor(5, 5), darkGrey())) << "the window's background";

    std::vector<QColor> shades;
    for (int r = 0; r < 3; ++r) {
        const QRect row = inWindow(f, f.row(r));
        const QColor drawn = shot.pixelColor(row.left() + 470, row.center().y());  // right of the texts
        EXPECT_TRUE(near(drawn, f.row(r)->backgroundColor())) << "row " << r << " in its shade, under its texts";
        // One coloured pixel is enough to fail, so a tick box or text drawn in the headers' colour
        // would show up here.
        EXPECT_EQ(colouredIn(row), 0) << "row " << r << ": white words on grey";
        shades.push_back(drawn);
    }
    EXPECT_FALSE(near(shades[0], shades[1])) << "neighbouring rows are drawn apart";
    const QWidget* viewport = f.find<QScrollArea>("tableContainer")->viewport();
    // Taken 10 pixels in from the lower right corner of the viewport. The window is at least 420
    // high and three rows fill only a small part of it, so this point lies below the last row.
    const QColor below = shot.pixelColor(inWindow(f, viewport).right() - 10, inWindow(f, viewport).bottom() - 10);
    EXPECT_FALSE(near(below, shades[0]) || near(below, shades[1])) << "where the rows end shows";

    // Counts pixels over the whole header instead of testing one point, since the place of the
    // letters' strokes depends on the font.
    EXPECT_GT(colouredIn(inWindow(f, f.find<TextView>("allProductsHeader"))), 20) << "the header's words in colour";
    EXPECT_GT(colouredIn(inWindow(f, f.find<TextView>("versionHeader"))), 20) << "the header's words in colour";
    const QRect button = inWindow(f, f.removeButton());
    // Close to the lower right corner, so the point falls on the button's face and not on its
    // words.
    EXPECT_TRUE(coloured(shot.pixelColor(button.right() - 5, button.bottom() - 2))) << "the button's face in colour";
}

}  // namespace
