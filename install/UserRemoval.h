#pragma once

#include "Logging.h"
#include "PluginFolders.h"
#include "RemovalReport.h"
#include "RemovalWatch.h"

#include <string>
#include <vector>

namespace rq {

// The removal engine's folder arguments for the user's own Linux folders: each one the user's trusted
// rule lets the removal work in, and the maker's folder inside it.
std::vector<std::string> userFolderArguments(const PluginFolders& folders);

// Removes paths in the user's own plug-in folders as the user: the removal engine, started directly
// (no password, no pkexec) and told those folders, reports every path as the script does; followed with
// watch meanwhile. No path starts nothing. Each path that remains gets one log line.
RemovalOutcome removeAsUser(const std::vector<std::string>& paths, const PluginFolders& folders,
                            const std::string& engine, const LogSink& log = logToSystem,
                            const RemovalWatch& watch = RemovalWatch());

// The same in the folders folderArguments names (--folder KIND DIR, as the engine takes them).
RemovalOutcome removeWithEngineAsUser(const std::vector<std::string>& paths,
                                      const std::vector<std::string>& folderArguments, const std::string& engine,
                                      const LogSink& log = logToSystem, const RemovalWatch& watch = RemovalWatch());

// A removal's outcome with the part done in the user's own folders (userPaths) after it: the paths of
// both, in that order. A user's part that could not start leaves its paths unreported, with the reason.
RemovalOutcome withUserPart(RemovalOutcome first, RemovalOutcome userPart, const std::vector<std::string>& userPaths);

}  // namespace rq
