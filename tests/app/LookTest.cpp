// The application's look over the real window: this program applies it before any test runs.

#include "app/Look.h"
#include "model/UserTrash.h"
#include "support/CaseNames.h"
#include "support/MainViewFixture.h"
#include "ui/toolkit/AlertDialog.h"
#include "ui/toolkit/Colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// Writes a picture only when RQ_TEST_ARTIFACTS names a folder, so an ordinary run leaves no files
// behind. The folder is made on demand, with its parents.
void saveArtifact(const QImage& image, const char* name)
{
    const QByteArray folder = qgetenv("RQ_TEST_ARTIFACTS");
    if (folder.isEmpty())
        return;
    std::filesystem::create_directories(folder.toStdString());
    image.save(QString::fromLocal8Bit(folder) + "/" + QLatin1String(name));
}

// Compares red, green and blue each on its own and leaves alpha out. The limit itself still counts
// as near: with 12, a red of 245 matches 233 but not 232.
bool nearColour(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

int countPixels(const QImage& image, const std::function<bool(QColor)>& test)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// Counts the pixels where some channel is more than 30 apart, so 0 means no marked change rather
// than identical pictures. Only the area both pictures share is compared: where the whole matters,
// the sizes must be known to agree first.
int differingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            n += nearColour(a.pixelColor(x, y), b.pixelColor(x, y), 30) ? 0 : 1;
    return n;
}

// The average qGray of the pixels, from 0 for black to 255 for white. The image must have at least
// one pixel, as the sum is divided by their number.
double meanGrey(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (image.width() * image.height());
}

// A shown, active window, so that focus and the palette's active colours apply.
struct ShownWindow : MainViewFixture {
    explicit ShownWindow(const std::vector<std::string>& names, bool realAlerts = false)
        : MainViewFixture(names, realAlerts)
    {
        window.setBackgroundColor(darkGrey());
        window.show();
        // This only asks for activation, which comes later through the event loop. Tests that need
        // the focus therefore wait with qWaitForWindowActive before they go on.
        window.activateWindow();
    }
};

// A click on one row's box draws that box ticked, in colour, and leaves every other row as it was
// drawn: the window compared row by row before and after the click.
TEST(Look, WindowWithOneRowTickedAndOneNot)
{
    // 21 characters, then 13 more on each turn: after 14 turns the name has 203 and the loop ends.
    // With the right-to-left name below it, this puts awkward text in the rows that must not
    // change.
    std::string longName = "Quorvane Glass Reverb";
    while (longName.size() < 200)
        longName += " Forged 9.9.9";
    ShownWindow f({"Echo Chamber",
                   "Tape Drift",
                   longName,
                   // NOLINTNEXTLINE(misc-misleading-bidirectional): a name with U+202E, in UTF-8
                   "\xE2\x80\xAE"
                   "esrever"});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.view->setFocus();
    const QImage before = f.window.grab().toImage();
    QTest::mouseClick(f.row(0)->tickBox(), Qt::LeftButton);
    // The click may have moved the focus. Back on the view, as it was for the first picture, it
    // cannot add a focus mark to the differences counted below.
    f.view->setFocus();
    const QImage after = f.window.grab().toImage();
    saveArtifact(after, "main-window-ticked.png");
    // The rectangles below are cut out of both pictures, and differingPixels passes over what lies
    // outside the smaller one, so a change of size has to stop the test here.
    ASSERT_EQ(after.size(), before.size());

    // A widget's place in the window's coordinates, which are those of the two pictures, so that
    // one rectangle cuts the same area out of each.
    const auto inWindow = [&](const QWidget* w) { return QRect(w->mapTo(&f.window, QPoint(0, 0)), w->size()); };
    // A grey of whatever brightness has saturation 0 and is not counted, so light text and dark
    // grounds drop out. A strong yellow such as f5c400 has saturation 255 and value 245 and is.
    const auto coloured = [](QColor c) { return c.hsvSaturation() > 150 && c.value() > 120; };
    ASSERT_EQ(f.table()->numberOfRows(), 4);
    for (int r = 0; r < 4; ++r) {
        const QRect row = inWindow(f.row(r));
        const QRect box = inWindow(f.row(r)->tickBox());
        // A row outside the pictures would be cut out as blank from both, and two blanks would
        // pass as unchanged.
        ASSERT_TRUE(QRect(QPoint(0, 0), after.size()).contains(row)) << "row " << r << " is in view";
        EXPECT_EQ(countPixels(before.copy(box), coloured), 0) << "row " << r << " is drawn unticked at first";
        if (r == 0) {
            // The corners of a QRect belong to it, hence the one pixel off on either side. For a
            // box covering x 15 to 34, the left part ends at 14 and the right part begins at 35.
            EXPECT_GT(countPixels(after.copy(box), coloured), 60) << "the ticked row's box is drawn ticked";
            // Beside its box, the row is as it was: left of it, and its name and version right of it.
            const QRect left(row.topLeft(), QPoint(box.left() - 1, row.bottom()));
            const QRect right(QPoint(box.right() + 1, row.top()), row.bottomRight());
            EXPECT_EQ(differingPixels(before.copy(left), after.copy(left)), 0) << "left of its box";
            EXPECT_EQ(differingPixels(before.copy(right), after.copy(right)), 0) << "right of its box";
        } else {
            EXPECT_EQ(differingPixels(before.copy(row), after.copy(row)), 0) << "row " << r << " is as it was";
        }
    }
    EXPECT_TRUE(nearColour(after.pixelColor(5, 5), before.pixelColor(5, 5), 2)) << "the window keeps its colour";
}

TEST(Look, TickBoxesShowAnEdgeWhenOffAndAmberWithATickWhenOn)
{
    ShownWindow f({"Echo", "Tape"});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    f.row(1)->makeSelected(1);
    // The same 20 by 20 area of each row, x 15 to 34 and y 5 to 24 in the row's own coordinates,
    // so the counts below are out of 400 pixels.
    const QImage off = f.row(0)->grab().toImage().copy(15, 5, 20, 20);
    const QImage on = f.row(1)->grab().toImage().copy(15, 5, 20, 20);
    EXPECT_GT(countPixels(off, [](QColor c) { return qGray(c.rgb()) > 110; }), 25) << "a light edge on the dark row";
    EXPECT_EQ(countPixels(off, [](QColor c) { return nearColour(c, amber(), 40); }), 0);
    EXPECT_GT(countPixels(on, [](QColor c) { return nearColour(c, amber(), 40); }), 60) << "ticked: amber";
    // Only the middle 8 by 8 pixels are searched, so that the dark row around the box is not taken
    // for the tick.
    EXPECT_GT(countPixels(on.copy(6, 6, 8, 8), [](QColor c) { return qGray(c.rgb()) < 60; }), 4) << "with a dark tick";
}

TEST(Look, DisabledRemoveButtonLooksDisabled)
{
    ShownWindow f({"Echo"});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    ASSERT_FALSE(f.removeButton()->isEnabled());
    const QImage disabled = f.removeButton()->grab().toImage();
    f.row(0)->makeSelected(1);
    ASSERT_TRUE(f.removeButton()->isEnabled());
    const QImage enabled = f.removeButton()->grab().toImage();
    // One point, read in both pictures, stands for the button's fill. It has to lie within the
    // button and clear of its words.
    const QPoint background(140, 4);

    EXPECT_TRUE(nearColour(enabled.pixelColor(background), amber(), 2)) << "enabled: the amber it always had";
    EXPECT_FALSE(nearColour(disabled.pixelColor(background), amber(), 60)) << "disabled: dimmed";
    // More than half of the button must change, which dimmed words on an unchanged fill would not
    // achieve.
    EXPECT_GT(differingPixels(enabled, disabled), enabled.width() * enabled.height() / 2);
}

// The control is given as a function because the cases are made before any window exists; each
// test asks for it once its own window is up. The name goes into the test's name and the picture's
// file name, so it keeps to letters and underscores.
struct FocusCase {
    const char* name;
    std::function<QWidget*(const MainViewFixture&)> control;
};

// GoogleTest finds this by its name and argument type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class KeyboardFocusIsVisible : public ::testing::TestWithParam<FocusCase> {};

TEST_P(KeyboardFocusIsVisible, OnTheDarkWindow)
{
    ShownWindow f({"Echo", "Tape"});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.row(1)->makeSelected(1);  // the remove button takes focus only when enabled
    QWidget* control = GetParam().control(f);
    // The focus goes to the view first, so that the control is pictured without it even if it had
    // it from the start. Nothing but the focus is changed between the two pictures.
    f.view->setFocus(Qt::TabFocusReason);
    const QImage without = control->grab().toImage();
    control->setFocus(Qt::TabFocusReason);
    // A control that refuses the focus would give two equal pictures; this tells that apart from a
    // focus mark that is not drawn.
    ASSERT_TRUE(control->hasFocus());
    const QImage with = control->grab().toImage();
    saveArtifact(with, (std::string("focus-") + GetParam().name + ".png").c_str());
    EXPECT_GT(differingPixels(with, without), 30);
}

// The two row cases rely on the test's own preparation, which ticks row 1 and leaves row 0 alone.
INSTANTIATE_TEST_SUITE_P(
    Controls, KeyboardFocusIsVisible,
    ::testing::Values(FocusCase{"tick_all_box", [](const MainViewFixture& f) -> QWidget* { return f.selectAll(); }},
                      FocusCase{"unticked_row", [](const MainViewFixture& f) -> QWidget* { return f.row(0); }},
                      FocusCase{"ticked_row", [](const MainViewFixture& f) -> QWidget* { return f.row(1); }},
                      FocusCase{"remove_button",
                                [](const MainViewFixture& f) -> QWidget* { return f.removeButton(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Look, TheScrollBarIsDark)
{
    // Enough rows to outgrow the window, since the bar must be visible to be judged.
    ShownWindow f(productNames(40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    QScrollBar* bar = f.find<QScrollArea>("tableContainer")->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }));
    EXPECT_LT(meanGrey(bar->grab().toImage()), 90);
}

TEST(Look, TheConfirmationAlertIsDark)
{
    ShownWindow f({"Echo"}, /*realAlerts=*/true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    f.row(0)->makeSelected(1);
    QImage alert;
    // Runs from the event loop while removeSelected waits on the alert. It queues itself again
    // until the alert is visible, takes the picture, then closes the alert so that removeSelected
    // can return.
    std::function<void()> grabAndCancel = [&] {
        auto* box = qobject_cast<AlertDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(0, grabAndCancel);  // not up yet
            return;
        }
        alert = box->grab().toImage();
        saveArtifact(alert, "alert.png");
        box->reject();
    };
    // Queued before the call below, which does not come back until the alert is closed.
    QTimer::singleShot(0, grabAndCancel);
    f.view->removeSelected();
    ASSERT_FALSE(alert.isNull());
    EXPECT_LT(meanGrey(alert), 70) << "a dark alert";
    EXPECT_GT(countPixels(alert, [](QColor c) { return qGray(c.rgb()) > 200; }), 50) << "with light text";
}

TEST(Look, TheHeldControlAndTheListOfEarlierRemovalsAreDark)
{
    // A removal of the user's own bundles held in the Trash of the tree's own data folder.
    std::filesystem::path data;
    MainViewFixture f({"Echo"}, false, [&](const PluginFolders& folders) {
        // Four levels up from the VST folder: for T/a/b/c/d this gives T/data.
        data = folders.vst.parent_path().parent_path().parent_path().parent_path() / "data";
        std::filesystem::create_directories(data);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before the window reads it
        const std::filesystem::path own = folders.locations.front().folder / "Quorvane/Tape Drift.vst3";
        writeFile(own / "Contents/Resources/moduleinfo.json", R"({"Name": "Tape Drift"})");
        writeFile(own / "Contents/x86_64-linux/Tape Drift.so", std::string(40000, 'x'));
        moveToTrash({own.string()}, userHeldFolder());
    });
    f.window.setBackgroundColor(darkGrey());
    f.window.show();
    auto* control = f.find<QPushButton>("heldButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return control->isVisible(); }));
    const QImage shot = f.window.grab().toImage();
    saveArtifact(shot, "main-window-held.png");
    EXPECT_GT(countPixels(control->grab().toImage(), [](QColor c) { return nearColour(c, amber(), 40); }), 20)
        << "its words in amber";
    QTest::mouseClick(control, Qt::LeftButton);
    // The click returns with the dialog still open, so the test can look it up by name, and has to
    // close it itself.
    auto* list = f.window.findChild<QDialog*>("heldRemovals");
    ASSERT_TRUE(list);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    const QImage dialog = list->grab().toImage();
    saveArtifact(dialog, "held-removals.png");
    EXPECT_LT(meanGrey(dialog), 70) << "a dark dialog";
    list->close();
    ::unsetenv("XDG_DATA_HOME");  // NOLINT(concurrency-mt-unsafe): the removals were read: their list is shown
}

// A tick box's title is drawn where it has room and shows something; a blank one, or one with no
// room beside the box (as on the rows), leaves the box exactly as it is without a title.
struct TitleCase {
    const char* title;
    QString text;
    int width;
    bool shows;
};

// The first two cases differ in width alone, so only the room beside the box can decide between
// them.
const TitleCase kTitleCases[] = {
    {"A title beside the box", QStringLiteral("Select"), 120, true},
    {"A title with no room beside the box", QStringLiteral("Select"), 20, false},
    {"A blank title", QStringLiteral(" "), 120, false},
};

class TickBoxTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TickBoxTitle, DrawsOnlyWhatShows)
{
    // Draws a ticked box that is never shown on screen. Height and state are fixed, so two
    // pictures of one width can differ only through the text.
    const auto drawn = [](const QString& text, int width) {
        QCheckBox box;
        box.setText(text);
        box.resize(width, 20);
        box.setChecked(true);
        return box.grab().toImage();
    };
    const QImage titled = drawn(GetParam().text, GetParam().width);
    const QImage bare = drawn(QString(), GetParam().width);
    EXPECT_EQ(differingPixels(titled, bare) > 0, GetParam().shows);
    // Two empty pictures would also show no difference, so the box itself must be there.
    EXPECT_GT(countPixels(titled, [](QColor c) { return nearColour(c, amber()); }), 50) << "the ticked box";
}

INSTANTIATE_TEST_SUITE_P(Look, TickBoxTitle, ::testing::ValuesIn(kTitleCases), ByTitle());

TEST(Look, TheWindowShowsTheApplicationsIcon)
{
    ShownWindow f({});
    // windowIcon() gives the application's icon when the window has none of its own.
    const QIcon icon = f.window.windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage drawn = icon.pixmap(64, 64).toImage();
    ASSERT_FALSE(drawn.isNull()) << "the icon has no pixmap of that size";
    EXPECT_GT(countPixels(drawn, [](QColor c) { return nearColour(c, QColor(0xf5, 0xc4, 0x00), 10); }), 100)
        << "the icon's amber";
}

// The icon built into the program is the SVG icon, rendered at each size a window icon is given.
class IconSize : public ::testing::TestWithParam<int> {};

TEST_P(IconSize, IsTheSvgIconRendered)
{
    const int size = GetParam();
    const QImage built = applicationIcon().pixmap(size, size).toImage();
    const QImage drawn = QIcon(QStringLiteral(RQ_ICON_SVG)).pixmap(size, size).toImage();
    ASSERT_FALSE(drawn.isNull()) << "the SVG icon engine is missing";
    // An icon may hand out a pixmap smaller than asked for, and the comparison below would then
    // cover only part of it.
    ASSERT_EQ(built.size(), QSize(size, size));
    EXPECT_EQ(differingPixels(built, drawn), 0);
}

INSTANTIATE_TEST_SUITE_P(Look, IconSize, ::testing::Values(16, 32, 64, 128));

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing runs no test, so it is done before a QApplication is made and works without a
    // display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    // Widgets and pixmaps need the application object, so it comes before the look and outlives
    // all the tests.
    QApplication app(argc, argv);
    applyLook();
    return RUN_ALL_TESTS();
}
