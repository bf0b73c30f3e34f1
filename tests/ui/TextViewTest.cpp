/*
 * Checks what a TextView shows against what it was given: drawn text, tooltip and accessible name.
 * Parameterized cases feed it strings with control and format characters and compare the escaped
 * result. The eliding tests lay two overlapping views in a row and measure where the drawn text
 * ends. The last tests go through a whole main view, to see that its rows and its counter pass
 * their text on in the same way.
 */
#include "ui/toolkit/TextView.h"
#include "support/CaseNames.h"
#include "support/HeardAccessibility.h"
#include "support/MainViewFixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QTest>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// One input and the text expected for it; the title also names the test in the output.
struct ShownCase {
    const char* title;
    QString stored;
    QString shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.title; }

class ShowsWhatItsBytesSay : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShowsWhatItsBytesSay, DrawnTooltipAndAccessibleName)
{
    const ShownCase& c = GetParam();
    TextView view;
    // Wide enough that no case is cut short, so a difference in the text can only come from the
    // way its characters are written out.
    view.resize(4000, 28);
    view.setElidesAndShowsControls(true);
    view.setString(c.stored);
    EXPECT_EQ(view.string(), c.stored) << "the stored text stays as it was";
    EXPECT_EQ(view.shownString(), c.shown);
    EXPECT_EQ(view.toolTip(), c.shown);
    EXPECT_EQ(view.accessibleName(), c.shown);
}

// Built from a QChar because a NUL inside a plain string literal would end the text there when
// QString converts it.
const QString nul(QChar(0));

INSTANTIATE_TEST_SUITE_P(
    Names, ShowsWhatItsBytesSay,
    ::testing::Values(
        ShownCase{"a plain name as given", "Quorvane Echo Chamber", "Quorvane Echo Chamber"},
        ShownCase{
            "a right-to-left override written out, not obeyed", QString::fromUtf16(u"\u202Eesrever"), "\\u202Eesrever"},
        ShownCase{"tab, newline and NUL written out", "A\tB\nC" + nul + "D", "A\\u0009B\\u000AC\\u0000D"},
        ShownCase{"another C0 control, the bell", "Bad\aBell", "Bad\\u0007Bell"},
        ShownCase{"a C1 control and delete", QString::fromUtf16(u"A\u0085B\u007F"), "A\\u0085B\\u007F"},
        ShownCase{"embedding, isolate, pop and mark",
                  QString::fromUtf16(u"\u202Bx\u2067y\u2069\u200Ez\u202C"),
                  "\\u202Bx\\u2067y\\u2069\\u200Ez\\u202C"},
        ShownCase{"a line separator", QString::fromUtf16(u"one\u2028two"), "one\\u2028two"},
        ShownCase{"a format character beyond the first plane", QString::fromUcs4(U"tag\U000E0001"), "tag\\U000E0001"},
        ShownCase{"a lone surrogate", QString(QChar(0xD800)) + "x", "\\uD800x"},
        ShownCase{"right-to-left letters as written",
                  QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD"),
                  QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD")},
        ShownCase{"an emoji sequence with its joiner",
                  QString::fromUcs4(U"\U0001F469\u200D\U0001F4BB"),
                  QString::fromUcs4(U"\U0001F469\u200D\U0001F4BB")}),
    ByTitle());

// A name and a version laid out as a row lays them: the version text above the name's right part.
struct NameAndVersion {
    // Declared first because both views take its address as they are built; it also deletes them
    // when it goes.
    QWidget row;
    TextView* name = new TextView(&row);     // owned by row
    TextView* version = new TextView(&row);  // owned by row

    explicit NameAndVersion(const QString& text)
    {
        row.resize(600, 28);
        row.setAutoFillBackground(true);
        // White text on black lets lightPixels tell glyphs from background.
        row.setPalette(QPalette(Qt::black));
        for (TextView* t : {name, version}) {
            t->setTextColor(Qt::white);
            t->setElidesAndShowsControls(true);
        }
        // The name's frame runs from 45 to 545 and the version's from 354 to 504, so the name has
        // only 354 - 45 = 309 pixels before the two overlap.
        name->setGeometry(45, 0, 500, 28);
        version->setGeometry(354, 0, 150, 28);
        name->setString(text);
    }
};

// Counts the pixels brighter than grey 60 in the columns from fromX up to, but not including, toX.
// Columns are image pixels, so they equal widget coordinates at a device pixel ratio of 1.
int lightPixels(const QImage& image, int fromX, int toX)
{
    int count = 0;
    for (int x = fromX; x < toX; ++x)
        for (int y = 0; y < image.height(); ++y)
            count += qGray(image.pixel(x, y)) > 60 ? 1 : 0;
    return count;
}

TEST(TextViewElides, AHundredKilobyteNameStopsShortOfTheVersionAndKeepsItsWholeText)
{
    QString text = QStringLiteral("Quorvane ");
    // Starts at 9 characters and grows by 13 a turn, ending at 102410, just past the 102400 asked
    // for.
    while (text.size() < 100 * 1024)
        text += QStringLiteral("Forged 9.9.9 ");
    NameAndVersion r(text);
    const QString shown = r.name->shownString();
    EXPECT_TRUE(shown.startsWith("Quorvane Forged")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << "cut short with an ellipsis";
    // The room left is the 309 pixels up to the version, less the padding on both sides.
    EXPECT_LE(r.name->fontMetrics().horizontalAdvance(shown), 354 - 45 - 2 * TextView::kPadding);
    EXPECT_EQ(r.name->toolTip(), text);
    EXPECT_EQ(r.name->accessibleName(), text);

    const QImage drawn = r.row.grab().toImage();
    EXPECT_GT(lightPixels(drawn, 45, 354), 100) << "the name is drawn";
    // The version has no text yet, so a light pixel from 354 on could only be the name running
    // under it.
    EXPECT_EQ(lightPixels(drawn, 354, 600), 0) << "and nothing of it under the empty version text";
}

TEST(TextViewElides, AVersionStopsAtTheRowsEdgeBeforeItsOwn)
{
    NameAndVersion r(QStringLiteral("Echo"));
    // Leaves the version 480 - 354 = 126 visible pixels of its 150, so the limit must come from
    // the row and not from the view's own width.
    r.row.resize(480, 28);  // narrower than the version's frame reaches (504)
    r.version->setString(QStringLiteral("1.2.3-a-long-build-tag-that-does-not-fit"));
    const QString shown = r.version->shownString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(r.version->fontMetrics().horizontalAdvance(shown), 480 - 354 - 2 * TextView::kPadding);
}

TEST(TextViewElides, AShortNameIsWhole)
{
    NameAndVersion r(QStringLiteral("Echo"));
    EXPECT_EQ(r.name->shownString(), "Echo");
}

// The name's literal is split after its third byte because the e that follows is a hex digit and
// would be read as part of the \xAE escape.
TEST(TextViewElides, RowsWriteOutTheControlsOfTheirNames)
{
    // NOLINTNEXTLINE(misc-misleading-bidirectional): U+202E in UTF-8, as a plist stores it
    MainViewFixture f({"\xE2\x80\xAE"
                       "esrever"});
    auto* name = f.row(0)->findChild<TextView*>("nameText");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->string(), QString::fromUtf16(u"\u202Eesrever"));
    EXPECT_EQ(name->shownString(), "\\u202Eesrever");
    EXPECT_EQ(name->accessibleName(), "\\u202Eesrever");
}

// Assistive technology hears of the counter's new text as soon as it is set.
TEST(TextViewAccessibility, TheCounterAnnouncesItsNewTextAfterARemoval)
{
    MainViewFixture f({"A", "B"});
    f.window.show();
    auto* counter = f.find<TextView>("productCount");
    // Made before the removal, so that it is already listening when the counter changes.
    HeardAccessibility listener;
    f.row(0)->makeSelected(1);
    // Set before removeSelected, so that the answer is ready when the question is asked.
    f.alerts->answer = kAlertSecondButtonReturn;
    f.view->removeSelected();

    EXPECT_EQ(f.counter(), "1 Installed Products Found");
    EXPECT_TRUE(listener.heard(counter, QAccessible::NameChanged));
    // The event says only that the name changed; the interface is asked as well, to see that the
    // new text is what it answers with.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(counter);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->text(QAccessible::Name), "1 Installed Products Found");
}

}  // namespace
