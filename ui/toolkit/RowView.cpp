#include "RowView.h"

#include <QAccessible>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace rq {

RowView::RowView(QWidget* parent) : FilledView(parent) { setFocusPolicy(Qt::ClickFocus); }

void RowView::paintEvent(QPaintEvent* event)
{
    FilledView::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus ring: the highlight colour, two pixels inside the row's edge.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void RowView::focusInEvent(QFocusEvent* event)
{
    FilledView::focusInEvent(event);
    update();
}

void RowView::focusOutEvent(QFocusEvent* event)
{
    FilledView::focusOutEvent(event);
    update();
}

void RowView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        press();
        return;
    }
    FilledView::keyPressEvent(event);  // the table moves the focus
}

void RowView::mousePressEvent(QMouseEvent* event)
{
    pressedHere_ = event->button() == Qt::LeftButton;
    if (pressedHere_)
        event->accept();  // so that the release comes here too
    else
        FilledView::mousePressEvent(event);
}

void RowView::mouseReleaseEvent(QMouseEvent* event)
{
    // A click anywhere on the row, as on a tick box: pressed and released over it.
    const bool click =
        pressedHere_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressedHere_ = false;
    if (click)
        press();
    else
        FilledView::mouseReleaseEvent(event);
}

bool RowView::event(QEvent* event)
{
    // Every widget asks to be polished once the event loop runs; a row waiting unseen needs no
    // style yet, and showing it polishes it.
    if (event->type() == QEvent::PolishRequest && isHidden())
        return true;
    return FilledView::event(event);
}

void RowView::announceCheckedChanged()
{
    if (!QAccessible::isActive() || !isVisible())
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void RowView::announceGone()
{
    if (!QAccessible::isActive() || !isVisible())
        return;
    QAccessibleEvent event(this, QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&event);
}

}  // namespace rq
