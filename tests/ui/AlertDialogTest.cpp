// The alert as a keyboard user meets it: Tab reaches every button and the details in screen order,
// Return and Escape answer as they should, and the details grow with the dialog and keep each path
// on a line of its own.

#include "ui/toolkit/AlertDialog.h"
#include "support/CaseNames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <gtest/gtest.h>

using namespace rq;
using namespace rq::test;

namespace {

// The spaces in this path are places where word wrapping could break it, and its width is what the
// details must offer without scrolling in the test of growing.
const QString kLongPath = "/Library/Application Support/Avid/Audio/Plug-Ins/Quorvane/Quorvane Echo Chamber.aaxplugin";

// Puts each product name at the start of a line and its paths four spaces in. Cancel comes first
// by default, so it is alertButton0, where the keyboard cases begin.
Alert confirmation(const QStringList& buttons = {"Cancel", "OK"})
{
    Alert a;
    a.messageText = "Deleting 2 Products";
    a.informativeText = "This action will remove 2 Quorvane plug-ins from your computer.";
    a.buttons = buttons;
    a.cautionIcon = true;
    a.detailedText =
        "Echo\n    " + kLongPath + "\n    /Library/Audio/Plug-Ins/VST/Quorvane/Echo.vst\nTape\n    no bundle found";
    return a;
}

// The constructor asks for activation, but the window system grants it later. A test that presses
// keys therefore waits for the window to be active first: until then there may be no focus widget
// to send a key to.
struct ShownAlert {
    AlertDialog dialog;
    explicit ShownAlert(const Alert& alert) : dialog(alert, nullptr)
    {
        dialog.show();
        dialog.activateWindow();
    }
    QPushButton* button(const char* name) const { return dialog.findChild<QPushButton*>(name); }
    // The key goes to whatever has the focus now, so a row of presses follows the focus as each
    // one moves it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
};

// What Tab can stop at, top to bottom and then left to right as it stands on the screen.
QList<QWidget*> inScreenOrder(QWidget* dialog)
{
    // The focus policy is a set of bits, so masking with TabFocus takes in StrongFocus and leaves
    // out ClickFocus. Hidden widgets are passed over, which is why the details text counts as a
    // stop just while it is shown.
    QList<QWidget*> stops;
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled())
            stops << w;
    // A widget's own position is relative to its parent. Mapping each corner to the dialog makes
    // widgets from different containers comparable.
    std::sort(stops.begin(), stops.end(), [dialog](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(dialog, QPoint(0, 0)), pb = b->mapTo(dialog, QPoint(0, 0));
        // The pair puts y before x: corners at x 10, y 80 and x 90, y 80 tie on y and are then
        // ordered left to right.
        return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
    });
    return stops;
}

struct TabCase {
    const char* title;
    bool detailsShown;
    int stops;
};

class AlertTab : public ::testing::TestWithParam<TabCase> {};

TEST_P(AlertTab, ReachesEveryButtonAndTheDetailsInScreenOrder)
{
    ShownAlert a(confirmation());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a.dialog));
    EXPECT_EQ(QApplication::focusWidget(), a.button("alertButton0")) << "it opens on Cancel";
    // Whatever opening the details does to the focus, it is set back on Cancel, so both cases walk
    // from the same button.
    if (GetParam().detailsShown) {
        a.button("alertDetailsButton")->click();
        a.button("alertButton0")->setFocus(Qt::OtherFocusReason);
    }
    const QList<QWidget*> order = inScreenOrder(&a.dialog);
    ASSERT_EQ(order.size(), GetParam().stops);
    const qsizetype start = order.indexOf(QApplication::focusWidget());
    ASSERT_GE(start, 0);
    // Two full rounds show that the focus wraps and that no stop keeps it. With three stops and
    // Cancel at index 1, the six Tabs visit 2, 0, 1, 2, 0, 1 and end where they began.
    for (qsizetype i = 1; i <= 2 * order.size(); ++i) {
        a.press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), order[(start + i) % order.size()]) << "Tab " << i;
    }
    // Adding twice the size keeps the index from going below zero, where % would give a negative
    // result: with start 1 and size 3, step 2 gives 1 - 2 + 6 = 5, and 5 % 3 = 2, the last stop.
    for (qsizetype i = 1; i <= order.size(); ++i) {
        a.press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), order[(start - i + 2 * order.size()) % order.size()])
            << "Shift+Tab " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Alert, AlertTab,
                         ::testing::Values(TabCase{"Details hidden: Show Details, Cancel, OK", false, 3},
                                           TabCase{"Details shown: the details text first", true, 4}),
                         ByTitle());

// The keys run on the live dialog, so a case may also check what stands on the screen between two
// presses.
struct AnswerCase {
    const char* title;
    QStringList buttons;
    std::function<void(ShownAlert&)> keys;
    int response;
};

// A response counts from 1000 by the button's place: 1000 for the first, 1001 for the second. A
// lone OK therefore gives 1000, as Cancel does when there are two.
const AnswerCase kAnswerCases[] = {
    {"Return at once answers Cancel", {"Cancel", "OK"}, [](ShownAlert& a) { a.press(Qt::Key_Return); }, 1000},
    {"Enter at once answers Cancel", {"Cancel", "OK"}, [](ShownAlert& a) { a.press(Qt::Key_Enter); }, 1000},
    {"Escape answers Cancel", {"Cancel", "OK"}, [](ShownAlert& a) { a.press(Qt::Key_Escape); }, 1000},
    {"Tab to OK, then Return answers OK",
     {"Cancel", "OK"},
     [](ShownAlert& a) {
         a.press(Qt::Key_Tab);
         a.press(Qt::Key_Return);
     },
     1001},
    {"Tab to OK and on to the details button, then Return shows the details and answers nothing",
     {"Cancel", "OK"},
     [](ShownAlert& a) {
         // Screen order puts the details button before Cancel, so the second Tab wraps from OK
         // round to it.
         a.press(Qt::Key_Tab);
         a.press(Qt::Key_Tab);
         a.press(Qt::Key_Return);
         EXPECT_TRUE(a.dialog.details()->isVisible());
         EXPECT_TRUE(a.dialog.isVisible());
         // One more Tab leads from the details button to Cancel, which shows that the dialog still
         // answers after the details were opened.
         a.press(Qt::Key_Tab);
         a.press(Qt::Key_Return);
     },
     1000},
    {"Return in the details text answers Cancel",
     {"Cancel", "OK"},
     [](ShownAlert& a) {
         a.button("alertDetailsButton")->click();
         a.dialog.details()->setFocus(Qt::TabFocusReason);
         a.press(Qt::Key_Return);
     },
     1000},
    {"A report's one button answers Return", {"OK"}, [](ShownAlert& a) { a.press(Qt::Key_Return); }, 1000},
    {"A report's one button answers Escape", {"OK"}, [](ShownAlert& a) { a.press(Qt::Key_Escape); }, 1000},
    {"Closing the window answers Cancel", {"Cancel", "OK"}, [](ShownAlert& a) { a.dialog.close(); }, 1000},
};

class AlertAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AlertAnswer, ByKeys)
{
    ShownAlert a(confirmation(GetParam().buttons));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a.dialog));
    GetParam().keys(a);
    EXPECT_FALSE(a.dialog.isVisible()) << "answered";
    EXPECT_EQ(a.dialog.response(), GetParam().response);
}

INSTANTIATE_TEST_SUITE_P(Alert, AlertAnswer, ::testing::ValuesIn(kAnswerCases), ByTitle());

TEST(AlertDetails, GrowWithTheDialogAndKeepEachPathOnOneLine)
{
    Alert alert = confirmation();
    // 247 characters with a single space near the end: wide enough to overflow, with one place
    // where wrapping by words would break it.
    const QString tooLong = "/Library/Audio/Plug-Ins/Components/" + QString(200, 'x') + " y.component";
    alert.detailedText += "\n    " + tooLong;
    ShownAlert a(alert);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a.dialog));
    a.button("alertDetailsButton")->click();
    QPlainTextEdit* details = a.dialog.details();
    // The dialog is laid out anew as events run, so the height has to be waited for before
    // anything is measured.
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->isVisible() && details->height() > 100; }));
    // Each line of the text is a block of its own, and a block laid out in more than one line has
    // been wrapped.
    for (QTextBlock block = details->document()->begin(); block.isValid(); block = block.next())
        EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
    // The viewport is measured because the frame and the scroll bar take width from the widget
    // itself. The overlong path is not held to this.
    EXPECT_GE(details->viewport()->width(), details->fontMetrics().horizontalAdvance("    " + kLongPath))
        << "a path that fits the screen is shown whole";

    const int before = details->height();
    // Of the 200 pixels added in height, at least 150 must reach the details.
    a.dialog.resize(a.dialog.width() + 100, a.dialog.height() + 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return details->height() >= before + 150; })) << details->height();
    a.button("alertDetailsButton")->click();
    EXPECT_FALSE(details->isVisible());
    EXPECT_EQ(a.button("alertDetailsButton")->text(), "Show Details...");
}

TEST(AlertText, IsShownAsWrittenNeverAsMarkup)
{
    Alert alert = confirmation();
    alert.messageText = "<b>Deleting</b> 2 Products";
    alert.informativeText = "<img src=x>";
    ShownAlert a(alert);
    for (const auto& [name, text] :
         {std::pair("alertMessage", alert.messageText), std::pair("alertInformative", alert.informativeText)}) {
        auto* label = a.dialog.findChild<QLabel*>(name);
        ASSERT_TRUE(label) << name;
        // The text alone would prove nothing, since a label returns the string it was given even
        // when it draws it as markup.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
        EXPECT_EQ(label->text(), text) << name;
    }
}

}  // namespace
