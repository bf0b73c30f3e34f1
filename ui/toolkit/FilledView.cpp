/*
 * Holds one background colour, repaints when it changes, and creates no painter of its own while
 * that colour is fully transparent, at alpha 0.
 */
#include "FilledView.h"

#include <QPainter>

namespace rq {

FilledView::FilledView(QWidget* parent) : QWidget(parent) {}

void FilledView::setBackgroundColor(const QColor& colour)
{
    background_ = colour;
    update();
}

void FilledView::fillBackground(QPainter& painter) const
{
    if (background_.alpha() > 0)
        painter.fillRect(rect(), background_);
}

void FilledView::paintEvent(QPaintEvent*)
{
    if (background_.alpha() == 0)
        return;
    QPainter painter(this);
    fillBackground(painter);
}

}  // namespace rq
