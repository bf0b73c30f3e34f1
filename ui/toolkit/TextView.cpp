/*
 * Draws one string in either of two ways: wrapped as given, or on a single line with its controls
 * escaped and cut to the free room. The setters store their input and derive the font and visible
 * text from it; the cut string is made on demand in shownString(), which painting and tooltip
 * handling share. That cache is keyed by width, and a new text or font set from outside resets the
 * key.
 */
#include "TextView.h"

#include "VisibleText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QToolTip>

namespace rq {

TextView::TextView(QWidget* parent) : FilledView(parent) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

void TextView::setString(const QString& text)
{
    text_ = text;
    // Comes after text_ is stored, as the fitted size depends on the new text.
    fitFont();
    textChanged();
}

void TextView::setElidesAndShowsControls(bool on)
{
    if (on == elides_)
        return;
    elides_ = on;
    textChanged();
}

void TextView::textChanged()
{
    visible_ = elides_ ? withVisibleControls(text_) : QString();
    // freeWidth() is never below 0, so -1 matches no width and forces a new cut.
    elidedFor_ = -1;
    setAccessibleName(elides_ ? visible_ : text_);
    setToolTip(elides_ ? visible_ : QString());
    update();
}

void TextView::setTextFont(const QFont& font)
{
    givenFont_ = font;
    setFont(font);
    fitFont();
    elidedFor_ = -1;
    update();
}

void TextView::setShrinksToWidth(int width)
{
    shrinksTo_ = width;
    fitFont();
}

void TextView::fitFont()
{
    // A font sized in points has a pixel size of -1 and is left as it is.
    if (shrinksTo_ <= 0 || givenFont_.pixelSize() <= 0)
        return;
    constexpr int kSmallest = 9;
    const int room = shrinksTo_ - 2 * kPadding;
    // Starts from the given font, not the current one, so a shorter text grows back. For a width
    // of 100 the room is 90: a 14 pixel font loses a pixel at a time until the text fits or 9 is
    // reached.
    QFont fitted = givenFont_;
    while (fitted.pixelSize() > kSmallest && QFontMetrics(fitted).horizontalAdvance(text_) > room)
        fitted.setPixelSize(fitted.pixelSize() - 1);
    if (font() != fitted)
        setFont(fitted);
}

void TextView::setTextColor(const QColor& colour)
{
    textColour_ = colour;
    update();
}

int TextView::freeWidth() const
{
    // Stop short of the parent's edge, and of a text view added later (so lying above this one)
    // that starts inside.
    int right = width();
    // children() runs from bottom to top, so views met before this one lie below it and are passed
    // over.
    bool above = false;
    if (const QWidget* parent = parentWidget()) {
        right = std::min(right, parent->width() - x());
        for (const QObject* child : parent->children()) {
            above = above || child == this;
            const auto* other = qobject_cast<const TextView*>(child);
            if (!above || !other || other == this || other->isHidden())
                continue;
            // Both geometries are in the parent's coordinates. At x 10 in a parent 150 wide, a
            // view 200 wide keeps 140; another above it starting at x 100 leaves 90, or 80 without
            // the padding.
            const QRect g = other->geometry();
            if (g.left() > x() && g.left() < x() + right && g.top() < y() + height() && y() < g.top() + g.height())
                right = g.left() - x();
        }
    }
    return std::max(0, right - 2 * kPadding);
}

QString TextView::shownString() const
{
    if (!elides_)
        return text_;
    const int available = freeWidth();
    if (available != elidedFor_) {
        elided_ = fontMetrics().elidedText(visible_, Qt::ElideRight, available);
        elidedFor_ = available;
    }
    return elided_;
}

bool TextView::event(QEvent* event)
{
    // The whole text as a tooltip only where it is cut short.
    if (event->type() == QEvent::ToolTip && elides_ && shownString() == visible_) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return FilledView::event(event);
}

void TextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    fillBackground(painter);
    painter.setPen(textColour_);
    painter.setFont(font());
    const QRect area = rect().adjusted(kPadding, 0, -kPadding, 0);
    if (elides_)
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shownString());
    else
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
}

}  // namespace rq
