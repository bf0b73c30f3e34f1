#include "RowView.h"

#include <QAccessible>

namespace rq {

RowView::RowView(QWidget* parent) : FilledView(parent) {}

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
