#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

namespace rq {

// The part of the screen a window may take: the available geometry (less panels and docks) of the
// screen the widget's window is on, or of the primary screen before it is on one.
QRect availableArea(const QWidget* widget);

// The frame the window system puts around a top-level widget's client area, as far as it is known;
// before the window has been shown, a title bar and border of a usual size.
QMargins frameMarginsOf(const QWidget* window);

// Shrinks a top-level widget (no further than its minimum size) and moves it so that its frame lies
// inside its screen's available area.
void keepInsideScreen(QWidget* window);

// Centres a dialog on the window of over, then keeps it inside the screen.
void centreOn(QWidget* dialog, const QWidget* over);

}  // namespace rq
