// Opens the real window on a sandbox of sample plug-ins in a temporary folder. What it removes goes
// to the desktop's Trash, everyone's sample bundles too, to be put back or deleted for good; nothing
// needs administrator rights.

#include "app/Application.h"
#include "app/demo/DemoSandbox.h"
#include "install/ResourceFolder.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    rq::DemoSandbox sandbox;
    std::string error;
    if (!rq::makeDemoSandbox(std::filesystem::temp_directory_path(),
                             rq::resourceFolder() / "removeProduct.sh.in",
                             rq::removalEnginePath(),
                             sandbox,
                             error)) {
        std::fprintf(stderr, "remove-quorvane-demo: %s\n", error.c_str());
        return 1;
    }
    const int status = rq::applicationMain(argc, argv, [&sandbox] {
        // Said once a signal to quit would still remove the sandbox, and flushed so that it is seen
        // at once also when stdout is a pipe or a file.
        std::printf("Sample plug-ins are in %s (removed again when the window closes)\n", sandbox.root.c_str());
        std::fflush(stdout);
        return rq::trashServicesOn(sandbox.folders, sandbox.held);
    });
    std::error_code ec;
    std::filesystem::remove_all(sandbox.root, ec);
    return status;
}
