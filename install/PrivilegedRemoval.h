#pragma once

#include "Authorization.h"
#include "Logging.h"
#include "RemovalReport.h"

#include <string>
#include <vector>

namespace rq {

// Starts "/bin/sh script paths…" with administrator rights, without waiting for it to finish.
// True when the script was started. Every failure writes one log line; the authorization is freed
// on every way out. All paths go in one start: as arguments while they fit one argument list, else
// NUL-separated on the script's standard input. The running script is handed back in channel.
bool removeFilesWithElevatedPrivileges(const std::vector<std::string>& paths, AuthorizationBackend& backend,
                                       const std::string& scriptPath, const LogSink& log = logToSystem,
                                       ToolChannel* channel = nullptr);

// The same removal, followed to its end: every path's outcome as the script reports it, read while
// waiting with watch.wait, so that a window keeps painting, and told to watch.settled as it comes.
// No path asks for no rights and starts nothing. Each path that remains gets one log line.
RemovalOutcome removeAndReport(const std::vector<std::string>& paths, AuthorizationBackend& backend,
                               const std::string& scriptPath, const LogSink& log = logToSystem,
                               const RemovalWatch& watch = {});

// The arguments that fit one argument list with room to spare, in bytes.
std::size_t argumentListBudget();

}  // namespace rq
