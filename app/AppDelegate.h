#pragma once

#include "ui/RemoveQuorvaneViewController.h"
#include "ui/toolkit/Window.h"

#include <QPointer>

namespace rq {

// Creates the main view once launching has finished and colours the window. It owns neither:
// the window owns its content, the main view included.
class AppDelegate {
public:
    explicit AppDelegate(MainViewServices services);

    void applicationDidFinishLaunching();
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }
    void applicationWillTerminate() {}

    Window* window() const { return _window; }
    void setWindow(Window* window) { _window = window; }
    RemoveQuorvane* mainView() const { return removeQuorvane; }

private:
    QPointer<RemoveQuorvane> removeQuorvane;
    QPointer<Window> _window;
    MainViewServices services_;
};

}  // namespace rq
