// Removes the named products from the fixed plug-in folders through the real pkexec and the real
// removal script, then waits until their bundles are gone. Run only inside a private mount
// namespace whose plug-in folders are a scratch tmpfs (see real_pkexec_test.sh).

#include "install/PrivilegedRemoval.h"
#include "install/ProcessAuthorization.h"
#include "install/RemovalPlan.h"
#include "install/ResourceFolder.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    std::vector<std::string> names(argv + 1, argv + argc);
    const rq::RemovalPlan plan = rq::planRemoval(names, rq::PluginFolders::fixed());
    for (const std::string& p : plan.paths)
        std::printf("removing %s\n", p.c_str());
    rq::PkexecAuthorization backend;
    const bool started = rq::removeFilesWithElevatedPrivileges(plan.paths, backend, rq::removalScriptPath().string());
    if (!started) {
        std::printf("the removal was not started\n");
        return 2;
    }
    // Stay the parent until the script is done: pkexec refuses a dead parent.
    for (int i = 0; i < 300; ++i) {
        bool any = false;
        for (const std::string& p : plan.paths)
            any |= std::filesystem::exists(std::filesystem::symlink_status(p));
        if (!any) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::printf("the bundles are still there\n");
    return 3;
}
