// The removal engine: the removal script's whole working, run as root through the script under the
// program's own polkit action. It works on descriptors, runs no other program, parses no tool's
// text and depends on no locale.
//
//   removal-engine [--folders VST AAX COMPONENTS] [--lock-wait-ms N] [--paths-on-stdin] [--] [PATH...]
//
// Paths come as arguments or, with --paths-on-stdin, NUL-separated on standard input. Standard
// output: the start line, one report line per path as soon as it is settled, then "finished".
// Exit status: 0 when every path is gone, 1 when any stays, 2 for a usage error.

#include "PluginFolderPaths.h"
#include "RemovalRun.h"
#include "install/FdReading.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A removal once started runs to its end: a terminal's Ctrl-C or hang-up, a signal to the starting
// program's process group, a stop from the terminal or a reader that went away change nothing.
void holdOn()
{
    for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU})
        std::signal(sig, SIG_IGN);
    ::setsid();
    ::umask(022);
    // Standard descriptors that are closed would be taken by the first folder opened.
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) != fd)
            std::_Exit(2);
    // Deep bundles keep one descriptor per level open.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

std::vector<std::string> pathsFromInput()
{
    const std::optional<std::string> all = rq::readToEnd(STDIN_FILENO);
    return all ? rq::piecesOf(*all, '\0') : std::vector<std::string>{};
}

int usage(const char* why)
{
    std::fprintf(stderr, "removal-engine: %s\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    holdOn();
    rq::RemovalRun::Settings settings;
    settings.folders = {rq::generated::kVstFolder, rq::generated::kAaxFolder, rq::generated::kComponentsFolder};
    settings.owner = ::geteuid();
    bool fromInput = false;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--folders") {
            if (i + 3 >= argc)
                return usage("--folders takes three folders");
            settings.folders = {argv[i + 1], argv[i + 2], argv[i + 3]};
            i += 3;
        } else if (arg == "--lock-wait-ms") {
            if (i + 1 >= argc)
                return usage("--lock-wait-ms takes a number");
            settings.lockWait = std::chrono::milliseconds(std::strtol(argv[++i], nullptr, 10));
        } else if (arg == "--paths-on-stdin") {
            fromInput = true;
        } else {
            break;
        }
    }
    for (const std::string& folder : settings.folders)
        if (folder.empty() || folder.front() != '/')
            return usage("the plug-in folders must be absolute paths");

    rq::ReportOut out(STDOUT_FILENO);
    out.write(std::string(rq::generated::kScriptStartedLine) + "\n");
    std::vector<std::string> paths(argv + i, argv + argc);
    if (fromInput) {
        std::vector<std::string> more = pathsFromInput();
        paths.insert(paths.end(), more.begin(), more.end());
    }
    rq::RemovalRun removal(settings, out);
    const int status = removal.run(paths);
    out.write("finished\n");
    return status;
}
