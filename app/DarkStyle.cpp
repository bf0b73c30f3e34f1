#include "DarkStyle.h"

#include "Look.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace rq {
namespace {

constexpr int kIndicatorSize = 20;  // the rows' tick boxes are 20 points square: the box and its focus ring fill them

void drawTickBox(const QStyleOption* option, QPainter* painter)
{
    const QPalette& pal = option->palette;
    const bool enabled = option->state & QStyle::State_Enabled;
    const bool on = option->state & QStyle::State_On;
    const bool partly = option->state & QStyle::State_NoChange;
    const QRectF area(option->rect);
    const QRectF box = area.adjusted(3.5, 3.5, -3.5, -3.5);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option->state & QStyle::State_HasFocus) {
        painter->setPen(QPen(pal.color(QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(area.adjusted(1, 1, -1, -1), 3, 3);
    }
    const QColor fill = (on || partly) ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
    const QColor edge = (on || partly) ? pal.color(QPalette::Highlight) : pal.color(QPalette::Light);
    painter->setPen(QPen(enabled ? edge : pal.color(QPalette::Mid), 1));
    painter->setBrush(enabled ? fill : fill.darker(200));
    painter->drawRoundedRect(box, 2, 2);
    painter->setPen(QPen(pal.color(QPalette::HighlightedText), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (partly) {
        painter->drawLine(QPointF(box.left() + 3, box.center().y()), QPointF(box.right() - 3, box.center().y()));
    } else if (on) {
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.74);
        tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.28);
        painter->drawPath(tick);
    }
    painter->restore();
}

// Whether a tick box's label, drawn in area, shows anything: a blank title, or one wholly outside
// the box (a row's box is no wider than its tick), draws nothing, yet laying it out loads a font.
bool showsLabel(const QStyleOptionButton& box, const QRect& area)
{
    return !box.icon.isNull() || (!box.text.trimmed().isEmpty() && !area.isEmpty() && area.intersects(box.rect));
}

}  // namespace

DarkStyle::DarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QPalette DarkStyle::standardPalette() const { return darkPalette(); }

int DarkStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
        return kIndicatorSize;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void DarkStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    if (element == PE_IndicatorCheckBox) {
        drawTickBox(option, painter);
        return;
    }
    // A tick box shows its focus on the box itself; a ring around its (often blank) title says less.
    if (element == PE_FrameFocusRect && widget && widget->inherits("QCheckBox"))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void DarkStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element == CE_CheckBox && button && !showsLabel(*button, subElementRect(SE_CheckBoxContents, button, widget))) {
        QStyleOptionButton box = *button;
        box.rect = subElementRect(SE_CheckBoxIndicator, button, widget);
        drawPrimitive(PE_IndicatorCheckBox, &box, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton || !button || !(button->features & QStyleOptionButton::Flat))
        return;
    painter->save();
    if (!(option->state & State_Enabled)) {
        // The surface around the button, not its own fill, which a flat button may have coloured.
        const QWidget* around = widget ? widget->parentWidget() : nullptr;
        QColor veil = (around ? around->palette() : QApplication::palette()).color(QPalette::Active, QPalette::Window);
        veil.setAlphaF(0.6f);
        painter->fillRect(option->rect, veil);
    }
    if (option->state & State_HasFocus) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(option->palette.color(QPalette::ButtonText), 2, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(3, 3, -3, -3));
    }
    painter->restore();
}

}  // namespace rq
