#pragma once

#include <QRectF>

class QWidget;

namespace rq {

// Places a widget by a frame (x, y, width, height) whose origin is the bottom-left corner of its
// parent, y growing upwards, and keeps it there when the parent's height changes.
void setFrame(QWidget* widget, const QRectF& frame);

// The frame last given with setFrame, in the parent's bottom-left coordinates.
QRectF frameOf(const QWidget* widget);

}  // namespace rq

namespace rq {
// Changes a widget's size, keeping the origin of its bottom-left frame.
void setFrameSize(QWidget* widget, double width, double height);
}  // namespace rq
