#pragma once

#include "install/PluginFolders.h"
#include "install/Removal.h"
#include "model/HeldCatalog.h"

#include <functional>

namespace rq {

// What the command line works with: the folders, and the removals of everyone's bundles and of the
// user's own, the same the window is given.
struct CommandLineServices {
    PluginFolders folders;
    PathRemover remove;
    OwnRemover removeOwn;
    HeldActions held;  // what restores and deletes for good what earlier removals hold
};

// The command line: reads argv, does what it asks and answers its exit status (see ExitStatus). It
// makes a QCoreApplication and nothing of the window, so it runs where no display is. services is
// called once, when the folders are needed.
int commandLineMain(int argc, char** argv, const std::function<CommandLineServices()>& services);

// The services of the installed program: the fixed folders; everyone's bundles through pkexec and the
// removal script, or, for root, through the script directly; the user's own to the user's Trash. Every log line goes to
// the system log alone: the command line says what happened itself.
CommandLineServices systemCommandLine();

}  // namespace rq
