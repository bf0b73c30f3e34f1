#pragma once

#include "NoCopy.h"

#include <QAccessible>
#include <QObject>
#include <utility>
#include <vector>

namespace rq::test {

// Turns accessibility on, as a screen reader does, and records the events the application sends to
// it while the object lives. One at a time: the update handler Qt calls is a plain function.
class HeardAccessibility : NoCopy {  // NOLINT(cppcoreguidelines-special-member-functions): NoCopy deletes the copy
public:
    HeardAccessibility();
    ~HeardAccessibility();

    // Whether an event of this type was sent for this object.
    bool heard(const QObject* object, QAccessible::Event type) const;

private:
    QAccessible::UpdateHandler previous_;
};

}  // namespace rq::test
