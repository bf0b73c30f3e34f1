#pragma once

#include "ui/RemoveQuorvaneViewController.h"

#include <functional>

namespace rq {

// Starts the application: builds the main window and its delegate, finishes launching once the
// event loop runs, and quits when the window is closed. services is called once, after the
// application object exists.
int applicationMain(int argc, char** argv, const std::function<MainViewServices()>& services);

// The main view's services on folders, its removals handed to remove and the user's own bundles held in
// the desktop's Trash, noted in userHeld; everyone's held bundles put back or deleted for good through
// heldScript: the one place where the planning, the removal with its read-back, the ways back and the
// window's wait are made.
MainViewServices servicesOn(const PluginFolders& folders, PathRemover remove, HeldScriptRunner heldScript = {},
                            std::filesystem::path userHeld = userHeldFolder());

// The main view's services on folders where every bundle removed, everyone's too, goes to the desktop's
// Trash, noted in held: nothing needs administrator rights (the demo's).
MainViewServices trashServicesOn(const PluginFolders& folders, const std::filesystem::path& held);

// The services of the real application: the fixed folders and the privileged removal script, which
// holds what it removes.
MainViewServices systemServices();

}  // namespace rq
