/*
 * Converts frames measured from a parent's bottom-left corner into Qt's top-left geometry.
 * setFrame stores the frame as a property on the widget, gives the parent one event filter, and
 * applies the frame at once. The filter later reads the stored frames back on each resize of the
 * parent, so the property, not the current geometry, is the source for both repositioning and
 * frameOf.
 */
#include "FlippedFrame.h"

#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace rq {
namespace {

constexpr const char* kFrameProperty = "rq.bottomLeftFrame";
constexpr const char* kKeeperProperty = "rq.keepsBottomLeftFrames";

void apply(QWidget* widget, const QRectF& frame, int parentHeight)
{
    // In a parent 100 high, a frame with y 10 and height 20 gets top 100 - (10 + 20) = 70.
    const double top = parentHeight - (frame.y() + frame.height());
    widget->setGeometry(static_cast<int>(std::lround(frame.x())),
                        static_cast<int>(std::lround(top)),
                        static_cast<int>(std::lround(frame.width())),
                        static_cast<int>(std::lround(frame.height())));
}

// Re-applies the frames of a parent's children when the parent's height changes.
class FrameKeeper : public QObject {
public:
    explicit FrameKeeper(QWidget* parent) : QObject(parent) { parent->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            auto* parent = static_cast<QWidget*>(watched);
            for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const QVariant frame = child->property(kFrameProperty);
                if (frame.isValid())
                    apply(child, frame.toRectF(), parent->height());
            }
        }
        // The event is only observed, so the parent still handles its own resize.
        return false;
    }
};

}  // namespace

void setFrame(QWidget* widget, const QRectF& frame)
{
    widget->setProperty(kFrameProperty, frame);
    QWidget* parent = widget->parentWidget();
    if (!parent) {
        // With no parent there is no height to flip against, so the frame is taken as top-left
        // geometry.
        widget->setGeometry(frame.toRect());
        return;
    }
    // The mark on the parent keeps a second framed child from adding another filter.
    if (!parent->property(kKeeperProperty).toBool()) {
        new FrameKeeper(parent);  // owned by parent
        parent->setProperty(kKeeperProperty, true);
    }
    apply(widget, frame, parent->height());
}

QRectF frameOf(const QWidget* widget) { return widget->property(kFrameProperty).toRectF(); }

}  // namespace rq

namespace rq {
void setFrameSize(QWidget* widget, double width, double height)
{
    const QRectF frame = frameOf(widget);
    setFrame(widget, QRectF(frame.x(), frame.y(), width, height));
}
}  // namespace rq
