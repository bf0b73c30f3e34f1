#pragma once

#include "FilledView.h"

#include <QString>
#include <QWidget>

namespace rq {

// A whole row of a ProductTable: a view with a background colour that fills the row behind its
// children.
class RowView : public FilledView {
    Q_OBJECT

public:
    explicit RowView(QWidget* parent = nullptr);

    // The widget of the row that Tab stops at, if any.
    virtual QWidget* keyboardTarget() { return nullptr; }
    // Called each time the table places the row, before showing it: a row may make its contents late.
    virtual void prepareToShow() {}
    // What a screen reader hears for the row.
    virtual QString accessibleRowName() const { return accessibleName(); }
    virtual QString accessibleRowDescription() const { return accessibleDescription(); }

};

}  // namespace rq
