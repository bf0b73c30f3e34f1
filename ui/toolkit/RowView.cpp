#include "RowView.h"

#include <QAccessible>
#include <QEvent>

namespace rq {

RowView::RowView(QWidget* parent) : FilledView(parent) {}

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
