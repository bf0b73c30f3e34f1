#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace rq {

// How a screen reader meets the toolkit's widgets: the window is a frame named by its title, an alert
// an alert named by its message, a text view a label whose text is its name, the product table a list (and a table of
// one column) with an item for every row, top to bottom, whether it is in view or not, each named by its row (a
// product: its name, with its version as description, and its tick as checked state), focusable, pressable, and with
// its children in screen order once they are made. A scroll area answers only for the parts it has at the moment it is
// asked.
QAccessibleInterface* toolkitAccessibleFactory(const QString& className, QObject* object);

// Registers the factory with the running application, ahead of Qt's own; cheap to call again.
void installToolkitAccessibility();

}  // namespace rq
