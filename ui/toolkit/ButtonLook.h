#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QAbstractButton;

namespace rq {

// A button title with its own colour and font over its whole length; buttons centre their titles.
struct StyledTitle {
    QString text;
    QColor colour;
    QFont font;
};

void applyStyledTitle(QAbstractButton* button, const StyledTitle& title);

// Fills the area behind a borderless button.
void setCellBackground(QAbstractButton* button, const QColor& colour);

}  // namespace rq
