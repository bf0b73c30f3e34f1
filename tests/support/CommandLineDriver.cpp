// The command line on a tree of its own: the folders below ROOT laid out as the machine's are below
// "/" (the home folder at ROOT/home, its data folder, and so its Trash, at ROOT/home/.local/share),
// everyone's bundles removed through SCRIPT (a removal script made for those folders) without
// elevation, the user's own to that Trash. Nothing else differs from the installed program's command
// line.
//
//   cli_driver ROOT SCRIPT [ARGUMENT]...

#include "cli/CommandLine.h"
#include "install/ProcessAuthorization.h"
#include "install/ResourceFolder.h"
#include "model/UserTrash.h"

#include <cstdlib>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: cli_driver ROOT SCRIPT [ARGUMENT]...\n");
        return 120;
    }
    const std::string root = argv[1];
    const std::string script = argv[2];
    std::vector<char*> args{argv[0]};
    args.insert(args.end(), argv + 3, argv + argc);
    args.push_back(nullptr);
    const std::string data = root + "/home/.local/share";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread starts
    return rq::commandLineMain(static_cast<int>(args.size() - 1), args.data(), [&] {
        rq::CommandLineServices s;
        s.folders = rq::PluginFolders::under(root);
        const auto direct = std::make_shared<rq::UnprivilegedAuthorization>();
        s.remove = rq::privilegedRemover(direct, script, rq::logToSystemLog);
        s.held.script = rq::heldRunner(direct, script, rq::logToSystemLog);
        s.held.userHeld = rq::userHeldFolder();
        s.held.engine = rq::removalEnginePath().string();
        s.held.owner = ::geteuid();
        s.removeOwn = rq::trashRemover(s.held.userHeld);
        return s;
    });
}
