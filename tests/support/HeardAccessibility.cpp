/*
 * Collects the accessibility events Qt hands to its update handler in one process-wide list that a
 * test can search. The constructor installs the handler, empties the list and switches the
 * platform's accessibility on; the destructor switches it off, puts the earlier handler back and
 * empties the list again.
 */
#include "HeardAccessibility.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <algorithm>

namespace rq::test {
namespace {

std::vector<std::pair<const QObject*, QAccessible::Event>>& events()
{
    static std::vector<std::pair<const QObject*, QAccessible::Event>> heard;
    return heard;
}

void record(QAccessibleEvent* event) { events().emplace_back(event->object(), event->type()); }

void setActive(bool active)
{
    // Qt drops every event while no assistive technology listens; the test listens.
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(active);
}

}  // namespace

HeardAccessibility::HeardAccessibility() : previous_(QAccessible::installUpdateHandler(record))
{
    events().clear();
    setActive(true);
}

HeardAccessibility::~HeardAccessibility()
{
    setActive(false);
    QAccessible::installUpdateHandler(previous_);
    events().clear();
}

bool HeardAccessibility::heard(const QObject* object, QAccessible::Event type) const
{
    // The stored pointers are only compared, never followed, so events of destroyed objects do no
    // harm.
    return std::find(events().begin(), events().end(), std::make_pair(object, type)) != events().end();
}

}  // namespace rq::test
