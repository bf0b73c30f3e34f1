#pragma once

#include <QProxyStyle>

namespace rq {

// Qt's Fusion style made to read on the dark window: tick boxes with a light edge that stand out on
// the dark rows (amber with a dark tick when ticked), a focus ring on every tick box and flat
// button that has keyboard focus, and flat buttons dimmed when disabled (they have no bevel to grey).
class DarkStyle : public QProxyStyle {
    Q_OBJECT

public:
    DarkStyle();

    QPalette standardPalette() const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace rq
