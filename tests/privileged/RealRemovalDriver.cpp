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

// Usage: real_removal_driver [--script PATH] NAME...
int main(int argc, char** argv)
{
    std::vector<std::string> names(argv + 1, argv + argc);
    std::string script = rq::removalScriptPath().string();
    if (names.size() >= 2 && names[0] == "--script") {
        script = names[1];
        names.erase(names.begin(), names.begin() + 2);
    }
    const rq::RemovalPlan plan = rq::planRemoval(names, rq::PluginFolders::fixed());
    for (const std::string& p : plan.paths)
        std::printf("removing %s\n", p.c_str());
    rq::PkexecAuthorization backend;
    std::printf("command:");
    for (const std::string& a : backend.commandLine("/bin/sh", {script}))
        std::printf(" %s", a.c_str());
    std::printf("\n");
    const bool started = rq::removeFilesWithElevatedPrivileges(plan.paths, backend, script);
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
