#pragma once

class QWidget;

namespace rq {

// The main window's keys beyond Tab and Space: Return and Enter press the focused button, tick box
// or row as Space does, Ctrl+Q quits and Ctrl+W closes the window. view: any widget of the window; the
// keys live as long as it does.
void addKeyboardActions(QWidget* view);

}  // namespace rq
