#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace rq {

// How a screen reader meets the toolkit's widgets: the window is a frame named by its title, an alert
// an alert named by its message, a text view a label whose text is its name, the product table a list whose items are
// the rows in view, top to bottom, each named by its row (a product: its name, with its version as description, and its
// tick as checked state) with its children in screen order. A scroll area answers only for the parts it has at the
// moment it is asked.
QAccessibleInterface* toolkitAccessibleFactory(const QString& className, QObject* object);

// Registers the factory with the running application, ahead of Qt's own; cheap to call again.
void installToolkitAccessibility();

}  // namespace rq
