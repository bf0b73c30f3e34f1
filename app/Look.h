#pragma once

#include <QIcon>
#include <QPalette>

namespace rq {

// The dark palette that matches the window: dark grey surfaces, white text, amber highlight.
QPalette darkPalette();

// The application's icon, built into the program.
QIcon applicationIcon();

// Gives the whole application its look: the dark Fusion style and palette, and the icon every window
// shows. Call once the QApplication exists.
void applyLook();

}  // namespace rq
