#include "AppDelegate.h"

#include "ui/toolkit/Colours.h"

namespace rq {

AppDelegate::AppDelegate(MainViewServices services) : services_(std::move(services)) {}

void AppDelegate::applicationDidFinishLaunching()
{
    Window* w = window();
    if (!w || removeQuorvane)
        return;
    // Before the view exists, so that the palette does not travel down its whole tree again.
    w->setBackgroundColor(darkGrey());
    removeQuorvane = new RemoveQuorvane(w, services_);  // owned by the window's content view
}

}  // namespace rq
