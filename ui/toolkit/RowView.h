#pragma once

#include "FilledView.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace rq {

// A whole row of a ProductTable: a view with a background colour that fills the row behind its
// children. The row itself takes the keyboard focus, and shows it with a ring.
class RowView : public FilledView {
    Q_OBJECT

public:
    explicit RowView(QWidget* parent = nullptr);

    // The widget of the row that Tab stops at, if any.
    virtual QWidget* keyboardTarget() { return nullptr; }
    // What Space, Return, a click anywhere on the row and a reader's action do: nothing by default.
    virtual void press() {}
    // Called each time the table places the row, before showing it: a row may make its contents late.
    virtual void prepareToShow() {}
    // What a screen reader hears for the row: its name, description and, for a row that can be
    // ticked, whether it is.
    virtual QString accessibleRowName() const { return accessibleName(); }
    virtual QString accessibleRowDescription() const { return accessibleDescription(); }
    virtual std::optional<bool> accessibleRowChecked() const { return std::nullopt; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Tells a screen reader that the row's tick changed, when the row is shown.
    void announceCheckedChanged();
    // Tells a screen reader that the row, if shown, goes from the list. For the destructor of the
    // most derived row class, while the row is still whole: Qt tells nothing of a shown widget
    // that is deleted, and once the row is only part of itself a reader can no longer place it.
    void announceGone();

private:
    bool pressedHere_ = false;
};

}  // namespace rq
