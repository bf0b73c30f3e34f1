#pragma once

#include "ui/RemoveQuorvaneViewController.h"

#include <functional>

namespace rq {

// Starts the application: builds the main window and its delegate, finishes launching once the
// event loop runs, and quits when the window is closed. services is called once, after the
// application object exists.
int applicationMain(int argc, char** argv, const std::function<MainViewServices()>& services);

// The main view's services on folders, its removals handed to remove: the one place where the
// planning, the removal with its read-back and the window's wait are made.
MainViewServices servicesOn(const PluginFolders& folders, PathRemover remove);

// The services of the real application: the fixed folders and the privileged removal script.
MainViewServices systemServices();

}  // namespace rq
