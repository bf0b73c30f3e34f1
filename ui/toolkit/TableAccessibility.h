#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace rq {

// How a screen reader meets the product table: a list whose items are the rows in view, top to
// bottom, each named by its row (a product: its name, with its version as description).
QAccessibleInterface* tableAccessibleFactory(const QString& className, QObject* object);

// Registers the factory with Qt, once.
void installTableAccessibility();

}  // namespace rq
