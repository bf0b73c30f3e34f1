// The command line on a tree of its own: the folders below ROOT laid out as the machine's are below
// "/" (the home folder at ROOT/home), everyone's bundles removed through SCRIPT (a removal script made
// for those folders) without elevation, the user's own through the build's engine. Nothing else
// differs from the installed program's command line.
//
//   cli_driver ROOT SCRIPT [ARGUMENT]...

#include "cli/CommandLine.h"
#include "install/ProcessAuthorization.h"
#include "install/ResourceFolder.h"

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
    return rq::commandLineMain(static_cast<int>(args.size() - 1), args.data(), [&] {
        rq::CommandLineServices s;
        s.folders = rq::PluginFolders::under(root);
        s.remove = rq::privilegedRemover(std::make_shared<rq::UnprivilegedAuthorization>(), script, rq::logToSystemLog);
        s.removeOwn = rq::ownRemover(s.folders, rq::removalEnginePath().string(), rq::logToSystemLog);
        return s;
    });
}
