/*
 * Removes plug-ins from the user's own folders by running the removal engine on them, and joins
 * that outcome to the one of an earlier part. The trusted folders become command-line arguments
 * and the paths go in on standard input; the engine's start announcement then decides between
 * following its reports and returning a not-started outcome with the reason. Nothing is kept
 * between calls.
 */
#include "UserRemoval.h"

#include "ErrorNames.h"
#include "FolderKinds.h"
#include "FolderTrust.h"
#include "LinuxScan.h"
#include "PluginFolderPaths.h"
#include "PrivilegedRemoval.h"
#include "ScriptProcess.h"

#include <cstring>
#include <unistd.h>

namespace rq {

std::vector<std::string> userFolderArguments(const PluginFolders& folders)
{
    std::vector<std::string> args;
    for (const PluginLocation& location : folders.locations) {
        if (!workedAsUser(folders, location))
            continue;
        // Trust is judged for the effective user of this process. A folder that fails is left out
        // without a log line, so the engine is not told of it.
        const FolderTrust trust = checkFolderTrust(location.folder, ::geteuid());
        if (!trust.trusted)
            continue;
        for (const EngineFolder& folder : engineFoldersOf(location))
            args.insert(args.end(), {"--folder", folderKindName(folder.kind), folder.path});
    }
    return args;
}

RemovalOutcome removeAsUser(const std::vector<std::string>& paths, const PluginFolders& folders,
                            const std::string& engine, const LogSink& log, const RemovalWatch& watch)
{
    return removeWithEngineAsUser(paths, userFolderArguments(folders), engine, log, watch);
}

RemovalOutcome removeWithEngineAsUser(const std::vector<std::string>& paths,
                                      const std::vector<std::string>& folderArguments, const std::string& engine,
                                      const LogSink& log, const RemovalWatch& watch)
{
    if (paths.empty())
        return RemovalOutcome::notStarted(RemovalStart::Kind::NothingToDo);
    std::vector<std::string> argv{engine};
    argv.insert(argv.end(), folderArguments.begin(), folderArguments.end());
    argv.push_back("--paths-on-stdin");
    std::string input;
    for (const std::string& p : paths) {
        // Each path ends in a NUL, the one byte no path can hold, so names with spaces or newlines
        // arrive whole: "/a" and "/b" make six bytes.
        input += p;
        input.push_back('\0');
    }
    StartOutcome started = startAndAwaitAnnouncement(argv, generated::kScriptStartedLine, input, waiterOf(watch));
    if (started.kind != StartOutcome::Kind::Started) {
        const std::string problem = started.kind == StartOutcome::Kind::SpawnFailed
                                        ? engine + " could not be started: " + errorDescription(started.code) + "."
                                        : "The removal engine " + engine + " ended before it started removing.";
        log("Error: " + problem);
        return RemovalOutcome::notStarted(RemovalStart::Kind::Unavailable, problem);
    }
    return followRemoval(started.tool.get(), paths, watch);
}

RemovalOutcome withUserPart(RemovalOutcome first, RemovalOutcome userPart, const std::vector<std::string>& userPaths)
{
    // Where the first part never began, the user's part stands alone, even if it did not start
    // either; the reason returned is then the user part's.
    if (!first.started()) {
        if (userPart.started())
            userPart.installedAfter = std::move(first.installedAfter);
        return userPart;
    }
    if (userPart.started()) {
        if (first.heldAs.empty())
            first.heldAs = userPart.heldAs;
        first.paths.insert(first.paths.end(), userPart.paths.begin(), userPart.paths.end());
        first.earlier.insert(first.earlier.end(), userPart.earlier.begin(), userPart.earlier.end());
        // One part cut short makes the whole unfinished.
        first.finished = first.finished && userPart.finished;
        return first;
    }
    // Everyone's part went, the user's own never began: each of its paths is still where it was.
    for (const std::string& p : userPaths) {
        Cause cause;
        cause.words = userPart.start.problem;
        first.paths.push_back({p, PathOutcome::Kind::Unreported, std::move(cause), {}});
    }
    return first;
}

}  // namespace rq
