#include "AppDelegate.h"

#include "ui/Colours.h"

namespace rq {

AppDelegate::AppDelegate(MainViewServices services) : services_(std::move(services)) {}

void AppDelegate::applicationDidFinishLaunching()
{
    Window* w = window();
    if (!w || removeQuorvane)
        return;
    removeQuorvane = new RemoveQuorvane(w, services_);  // owned by the window's content view
    window()->setBackgroundColor(darkGrey());
}

}  // namespace rq
