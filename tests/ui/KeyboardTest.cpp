/*
 * Sends key presses to the widget that holds the focus and checks what the window makes of them.
 * The parameterised test plays one scenario for Return and again for Enter, each step starting
 * from what the last one left: a row ticked and unticked, then both rows ticked, then removal
 * asked for. The other test takes the opposite case, a disabled remove button, where a key press
 * must bring up no alert.
 */
#include "support/MainViewFixture.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "support/KeyCase.h"

using namespace rq;
using namespace rq::test;

namespace {

class PressesTheFocusedButton : public ::testing::TestWithParam<KeyCase> {};

// Return and Enter do what Space does: tick the focused row or tick box, press the focused button.
TEST_P(PressesTheFocusedButton, RowsTickBoxesAndTheRemoveButton)
{
    MainViewFixture f({"Beta", "Alpha"});
    const Qt::Key key = GetParam().key;
    f.window.show();
    f.window.activateWindow();
    // Focus goes to a widget only in an active window; without the wait focusWidget() could be
    // null when the first key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));

    f.row(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_TRUE(f.row(1)->getSelectedState());
    EXPECT_EQ(f.removeButton()->text(), "Remove 1") << "the product was told, as by a click";
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_FALSE(f.row(1)->getSelectedState()) << "a second press unticks";

    f.selectAll()->setFocus(Qt::TabFocusReason);
    // Nothing is ticked here, so one press ticks both rows. That also enables the remove button,
    // which could not take the focus below while disabled.
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(f.view->products().getSelectedCount(), 2);

    f.removeButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), key);
    ASSERT_EQ(f.alerts->asked.size(), 1u);
    EXPECT_EQ(f.alerts->asked.front().messageText, "Deleting 2 Products");
    EXPECT_TRUE(f.window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Keys, PressesTheFocusedButton,
                         ::testing::Values(KeyCase{"Return", Qt::Key_Return}, KeyCase{"Enter", Qt::Key_Enter}),
                         keyRowName);

TEST(Keyboard, ReturnOnTheDisabledRemoveButtonRaisesNoAlert)
{
    MainViewFixture f({"Alpha"});
    f.window.show();
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    f.row(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), f.removeButton()) << "a disabled button takes no focus";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(f.alerts->asked.empty());
}

}  // namespace
