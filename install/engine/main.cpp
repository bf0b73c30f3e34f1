// The removal engine: the removal script's whole working, run as root through the script under the
// program's own polkit action. It works on descriptors, runs no other program, parses no tool's
// text, depends on no locale and writes no words: its report carries codes and names alone.
//
//   removal-engine [--folder KIND PATH]... [--package-database DIR] [--hold [--holding DIR]]
//                  [--restore ID | --delete-held ID] [--lock-wait-ms N] [--paths-on-stdin] [--] [PATH...]
//
// With --hold each bundle is held (see HeldRemovals.h) instead of deleted; --restore puts a held
// removal's bundles back, --delete-held deletes them for good (the paths, where they lay, name which;
// none: all of them). Folders given with --folder hold in the folder --holding gives.
//
// Without --folder it works in the fixed folders it was built with (KIND: own, components, vst3 or
// lv2), and dpkg's database tells it what a package installed; the removal script passes neither. Paths come as
// arguments or, with --paths-on-stdin, NUL-separated on standard input. Standard output: the start line, one report
// line per path as soon as it is settled (see RemovalReport.h), then "finished". Exit status: 0 when every path is
// gone, 1 when any stays, 2 for a usage error.

#include "FreshStart.h"
#include "HeldRun.h"
#include "PluginFolderPaths.h"
#include "RemovalRun.h"
#include "ReportOut.h"
#include "install/ErrorNames.h"
#include "install/FdReading.h"
#include "install/HeldRemovals.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// More than any list the program hands over (its scan stops at 200,000 entries a folder).
constexpr std::size_t kMaxInput = std::size_t{256} << 20;

int usage(const char* why)
{
    std::fprintf(stderr, "removal-engine: %s\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    rq::startAfresh();
    rq::RemovalRun::Settings settings;
    settings.folders = rq::fixedEngineFolders();
    settings.packageDatabase = rq::generated::kPackageDatabase;
    settings.owner = ::geteuid();
    bool foldersGiven = false;
    bool fromInput = false;
    std::optional<rq::HeldRun::Mode> heldMode;
    std::string heldId;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--folder") {
            if (i + 2 >= argc)
                return usage("--folder takes a kind and a folder");
            const std::optional<rq::FolderKind> kind = rq::folderKindNamed(argv[i + 1]);
            if (!kind)
                return usage("a folder's kind is own, components, vst3 or lv2");
            if (!foldersGiven)
                settings.folders.clear();
            foldersGiven = true;
            settings.folders.push_back({*kind, argv[i + 2]});
            i += 2;
        } else if (arg == "--package-database") {
            if (i + 1 >= argc)
                return usage("--package-database takes a folder");
            settings.packageDatabase = argv[++i];
        } else if (arg == "--lock-wait-ms") {
            if (i + 1 >= argc)
                return usage("--lock-wait-ms takes a number");
            settings.lockWait = std::chrono::milliseconds(std::strtol(argv[++i], nullptr, 10));
        } else if (arg == "--paths-on-stdin") {
            fromInput = true;
        } else if (arg == "--hold") {
            settings.hold = true;
        } else if (arg == "--holding") {
            if (i + 1 >= argc)
                return usage("--holding takes a folder");
            settings.holding = argv[++i];
        } else if (arg == "--restore" || arg == "--delete-held") {
            if (i + 1 >= argc || !rq::isRemovalId(argv[i + 1]))
                return usage("--restore and --delete-held take a removal's id");
            heldMode = arg == "--restore" ? rq::HeldRun::Mode::Restore : rq::HeldRun::Mode::Delete;
            heldId = argv[++i];
        } else {
            break;
        }
    }
    for (const rq::EngineFolder& folder : settings.folders)
        if (folder.path.empty() || folder.path.front() != '/')
            return usage("the plug-in folders must be absolute paths");
    if (!settings.holding.empty() && !settings.holding.is_absolute())
        return usage("the holding folder must be an absolute path");
    // Folders of another place are held in a holding folder of that place, never in the machine's.
    if (foldersGiven && (settings.hold || heldMode) && settings.holding.empty())
        return usage("folders given with --folder hold their bundles in the folder --holding gives");
    if (settings.hold)
        settings.removalId = rq::newRemovalId();

    rq::ReportOut out(STDOUT_FILENO);
    out.write(std::string(rq::generated::kScriptStartedLine) + "\n");
    std::vector<std::string> paths(argv + i, argv + argc);
    if (fromInput) {
        // Read whole before anything is locked: a caller who never closes it keeps its own removal waiting.
        const std::optional<std::string> all = rq::readToEnd(STDIN_FILENO, kMaxInput);
        if (!all) {
            out.write(rq::stoppedLine(rq::because(rq::reason::kInput, rq::errorName(errno))));
            out.write("finished\n");
            out.finish();
            return 1;
        }
        std::vector<std::string> more = rq::piecesOf(*all, '\0');
        paths.insert(paths.end(), more.begin(), more.end());
    }
    int status = 1;
    if (heldMode) {
        rq::HeldRun::Settings held;
        held.mode = *heldMode;
        held.id = heldId;
        held.folders = settings.folders;
        held.owner = settings.owner;
        held.lockWait = settings.lockWait;
        held.deletedLast = settings.deletedLast;
        held.bounds = settings.bounds;
        std::vector<std::filesystem::path> folders;
        folders.reserve(settings.folders.size());
        for (const rq::EngineFolder& f : settings.folders)
            folders.emplace_back(f.path);
        held.holdings = settings.holding.empty()
                            ? rq::holdingFolders(folders, settings.owner, rq::generated::kHoldingFolder)
                            : std::vector<std::filesystem::path>{settings.holding};
        rq::HeldRun run(held, out);
        status = run.run(paths);
    } else {
        rq::RemovalRun removal(settings, out);
        status = removal.run(paths);
    }
    out.write("finished\n");
    out.finish();
    return status;
}
