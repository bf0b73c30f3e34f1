/*
 * Draws one wrapped string over an optional fill. The setters only keep their value and call
 * update(), so the painting comes later, from the event loop.
 */
#include "TextView.h"

#include <QPainter>

namespace rq {

TextView::TextView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TextView::setString(const QString& text)
{
    text_ = text;
    setAccessibleName(text);
    update();
}

void TextView::setTextFont(const QFont& font)
{
    setFont(font);
    update();
}

void TextView::setTextColor(const QColor& colour)
{
    textColour_ = colour;
    update();
}

void TextView::setBackgroundColor(const QColor& colour)
{
    background_ = colour;
    update();
}

void TextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (background_.alpha() > 0)
        painter.fillRect(rect(), background_);
    painter.setPen(textColour_);
    painter.setFont(font());
    // Both sides lose kPadding: a view 100 wide wraps its text at 90.
    painter.drawText(rect().adjusted(kPadding, 0, -kPadding, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
}

}  // namespace rq
