/*
 * Both functions skip no text or background update but work on a copy of the button's palette, so
 * roles they don't name keep their brushes.
 */
#include "ButtonLook.h"

#include <QAbstractButton>
#include <QPalette>

namespace rq {

void applyStyledTitle(QAbstractButton* button, const StyledTitle& title)
{
    button->setText(title.text);
    // Re-titled after every tick: setting a palette or font that is already there still costs.
    if (button->font() != title.font)
        button->setFont(title.font);
    const QPalette& current = button->palette();
    // A matching colour counts only if the palette also marks its brush as set, so one that merely
    // equals an unset default is still written.
    const auto holds = [&](QPalette::ColorRole role) {
        return current.isBrushSet(QPalette::Active, role) && current.color(role) == title.colour;
    };
    if (holds(QPalette::ButtonText) && holds(QPalette::WindowText))
        return;
    QPalette p = current;
    p.setColor(QPalette::ButtonText, title.colour);
    p.setColor(QPalette::WindowText, title.colour);
    button->setPalette(p);
}

void setCellBackground(QAbstractButton* button, const QColor& colour)
{
    QPalette p = button->palette();
    p.setColor(QPalette::Button, colour);
    p.setColor(QPalette::Window, colour);
    button->setPalette(p);
    // Without this Qt would not fill the widget's background from the palette.
    button->setAutoFillBackground(true);
}

}  // namespace rq
