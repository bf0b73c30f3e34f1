#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace rq {

// A view with a background colour that fills it behind whatever it draws (transparent by default).
class FilledView : public QWidget {
    Q_OBJECT

public:
    explicit FilledView(QWidget* parent);

    void setBackgroundColor(const QColor& colour);
    QColor backgroundColor() const { return background_; }

protected:
    // Fills the view with its colour, unless that is transparent.
    void fillBackground(QPainter& painter) const;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_{Qt::transparent};
};

}  // namespace rq
