#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace rq {

// A whole row of a ProductTable: a view with a background colour that fills the row behind its
// children.
class RowView : public QWidget {
    Q_OBJECT

public:
    explicit RowView(QWidget* parent = nullptr);

    void setBackgroundColor(const QColor& colour);
    QColor backgroundColor() const { return background_; }

    // The widget of the row that Tab stops at, if any.
    virtual QWidget* keyboardTarget() { return nullptr; }
    // Called each time the table places the row, before showing it: a row may make its contents late.
    virtual void prepareToShow() {}
    // What a screen reader hears for the row.
    virtual QString accessibleRowName() const { return accessibleName(); }
    virtual QString accessibleRowDescription() const { return accessibleDescription(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_{Qt::transparent};
};

}  // namespace rq
