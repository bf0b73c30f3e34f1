// Removes the named products from the fixed plug-in folders through the real pkexec and the real
// removal script (or puts back, or deletes for good, a removal held for them), and prints what
// became of every path. Run only inside a private mount namespace
// whose plug-in folders are a scratch tmpfs (see real_pkexec_test.sh).

#include "install/HeldRemovals.h"
#include "install/PrivilegedRemoval.h"
#include "install/ProcessAuthorization.h"
#include "install/RemovalPlan.h"
#include "install/ResourceFolder.h"

#include <cstdio>
#include <fstream>
#include <string>

// Usage: real_removal_driver [--script PATH] NAME...
//        real_removal_driver [--script PATH] --paths-from FILE   (bundle paths, one a line)
//        real_removal_driver [--script PATH] --held    (each held bundle: its removal's id and its path)
//        real_removal_driver [--script PATH] --restore-held ID | --delete-held ID
namespace {

// Every removal held for the fixed folders for everyone, and its bundles' paths.
std::vector<rq::HeldRemoval> heldForEveryone()
{
    const rq::PluginFolders fixed = rq::PluginFolders::fixed();
    std::vector<std::filesystem::path> folders{fixed.vst, fixed.aax, fixed.components};
    for (const rq::PluginLocation& l : fixed.locations)
        if (l.scope == rq::Scope::System && l.fixed)
            folders.push_back(l.folder);
    return rq::readHeldRemovals(rq::holdingFolders(folders, 0, fixed.holding));
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string script = rq::removalScriptPath().string();
    if (args.size() >= 2 && args[0] == "--script") {
        script = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() == 1 && args[0] == "--held") {
        for (const rq::HeldRemoval& removal : heldForEveryone())
            for (const rq::HeldBundle& b : removal.bundles)
                std::printf("%s %s\n", removal.id.c_str(), b.path.c_str());
        return 0;
    }
    const bool held = args.size() == 2 && (args[0] == "--restore-held" || args[0] == "--delete-held");
    std::vector<std::string> paths;
    if (held) {
        for (const rq::HeldRemoval& removal : heldForEveryone())
            if (removal.id == args[1])
                for (const rq::HeldBundle& b : removal.bundles)
                    paths.push_back(b.path);
    } else if (args.size() == 2 && args[0] == "--paths-from") {
        std::ifstream in(args[1]);
        for (std::string line; std::getline(in, line);)
            paths.push_back(line);
    } else {
        paths = rq::planRemoval(args, rq::PluginFolders::fixed()).paths;
    }
    rq::PkexecAuthorization backend;
    std::printf("command:");
    for (const std::string& a : backend.commandLine("/bin/sh", {script}))
        std::printf(" %s", a.c_str());
    std::printf("\n");
    const rq::RemovalOutcome outcome =
        held ? rq::runHeldAndReport(
                   {args[0] == "--restore-held" ? "--restore" : "--delete-held", args[1]}, paths, backend, script)
             : rq::removeAndReport(paths, backend, script);
    if (!outcome.started()) {
        std::printf("the removal was not started: %s\n", outcome.start.problem.c_str());
        return 2;
    }
    int notRemoved = 0;
    for (const rq::PathOutcome& p : outcome.paths) {
        if (p.remains()) {
            const rq::Cause& c = p.cause;
            std::printf("not removed: %s (reason=%s error=%s entry=%s)\n",
                        p.path.c_str(),
                        c.reason.c_str(),
                        c.error.c_str(),
                        c.entry.c_str());
            ++notRemoved;
        }
    }
    std::printf(
        "%zu paths, %d not removed%s\n", outcome.paths.size(), notRemoved, outcome.finished ? "" : ", unfinished");
    return notRemoved == 0 && outcome.finished ? 0 : 3;
}
