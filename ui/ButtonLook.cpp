/*
 * Gives a button its title, font and colours through its palette, changing a copy so that the
 * roles not named here keep their colours.
 */
#include "ButtonLook.h"

#include <QAbstractButton>
#include <QPalette>

namespace rq {

void applyStyledTitle(QAbstractButton* button, const StyledTitle& title)
{
    button->setText(title.text);
    button->setFont(title.font);
    QPalette p = button->palette();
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
    // Has Qt fill the button with the Window colour before it paints.
    button->setAutoFillBackground(true);
}

}  // namespace rq
