/*
 * Sets the colours and the icon for every widget of the application. applyLook installs DarkStyle,
 * the palette and the window icon through QApplication's static setters, and
 * DarkStyle::standardPalette returns the same darkPalette, so the style and the application agree
 * on the colours. The icon comes from pixel arrays compiled into the program, so no image file is
 * read.
 */
#include "Look.h"

#include "DarkStyle.h"
#include "WindowIconPixels.h"
#include "ui/toolkit/Colours.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

namespace rq {
namespace {

QColor grey(float level) { return colourFrom(level, level, level, 1.0f); }

}  // namespace

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, darkGrey());
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, grey(0.16f));
    p.setColor(QPalette::AlternateBase, grey(0.14f));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::PlaceholderText, grey(0.55f));
    p.setColor(QPalette::Button, grey(0.22f));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, amber());
    // DarkStyle draws the edge of an unticked box in Light and its inside in Base, so the gap
    // between 0.62 and 0.16 is what makes the box visible.
    p.setColor(QPalette::Light, grey(0.62f));
    p.setColor(QPalette::Midlight, grey(0.32f));
    p.setColor(QPalette::Mid, grey(0.3f));
    p.setColor(QPalette::Dark, grey(0.05f));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, amber());
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Link, amber());
    p.setColor(QPalette::LinkVisited, amber().darker(130));
    p.setColor(QPalette::ToolTipBase, grey(0.2f));
    p.setColor(QPalette::ToolTipText, Qt::white);
    // setColor without a group writes the role for all groups, so the disabled colours must come
    // after the lines above or they would be overwritten.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, grey(0.5f));
    p.setColor(QPalette::Disabled, QPalette::Base, grey(0.12f));
    p.setColor(QPalette::Disabled, QPalette::Button, grey(0.15f));
    p.setColor(QPalette::Disabled, QPalette::Highlight, grey(0.35f));
    return p;
}

QIcon applicationIcon()
{
    QIcon icon;
    for (int i = 0; i < kWindowIconSizes; ++i) {
        const IconPixels& p = kWindowIconPixels[i];
        // The QImage only borrows the constant pixels; QPixmap::fromImage makes the pixmap that
        // the icon keeps.
        icon.addPixmap(QPixmap::fromImage(
            QImage(reinterpret_cast<const uchar*>(p.argb), p.size, p.size, QImage::Format_ARGB32_Premultiplied)));
    }
    return icon;
}

void applyLook()
{
    QApplication::setStyle(new DarkStyle);  // the application takes ownership
    QApplication::setPalette(darkPalette());
    QApplication::setWindowIcon(applicationIcon());
}

}  // namespace rq
