#include "RowView.h"

#include <QPainter>

namespace rq {

RowView::RowView(QWidget* parent) : QWidget(parent) {}

void RowView::setBackgroundColor(const QColor& colour)
{
    background_ = colour;
    update();
}

void RowView::paintEvent(QPaintEvent*)
{
    if (background_.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), background_);
}

}  // namespace rq
