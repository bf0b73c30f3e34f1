#pragma once

#include "Authorization.h"
#include "Logging.h"
#include "RemovalReport.h"
#include "RemovalWatch.h"

#include <string>
#include <vector>

namespace rq {

// Starts "/bin/sh script --paths-on-stdin" with administrator rights, the paths NUL-separated on its
// standard input (never on a command line, which every user can read; no path: "/bin/sh script"),
// without waiting for it to finish. True when the script was started. Every failure writes one log line; the
// authorization is freed on every way out. The running script is handed back in channel.
bool removeFilesWithElevatedPrivileges(const std::vector<std::string>& paths, AuthorizationBackend& backend,
                                       const std::string& scriptPath, const LogSink& log = logToSystem,
                                       ToolChannel* channel = nullptr);

// The same removal, followed to its end: every path's outcome as the script reports it, read while
// waiting with watch.wait, so that a window keeps painting, and told to watch.settled as it comes;
// watch.began is told once the script has started. With no path the script still starts, and only
// finishes what interrupted removals left. What remains is logged by the program, in its words.
RemovalOutcome removeAndReport(const std::vector<std::string>& paths, AuthorizationBackend& backend,
                               const std::string& scriptPath, const LogSink& log = logToSystem,
                               const RemovalWatch& watch = RemovalWatch());

// The script run with scriptOptions before the paths (--restore ID, --delete-held ID) with administrator
// rights, and followed to its end as removeAndReport follows a removal; no path: all the held removal has.
RemovalOutcome runHeldAndReport(const std::vector<std::string>& scriptOptions, const std::vector<std::string>& paths,
                                AuthorizationBackend& backend, const std::string& scriptPath,
                                const LogSink& log = logToSystem, const RemovalWatch& watch = RemovalWatch());

// Reads a started removal's report to its end, waiting with watch.wait between pieces: every path's
// outcome, told to watch.settled as it comes; a path the report never names is unreported. No tool
// (a backend that hands none back) leaves every path unreported: nothing is known of them.
RemovalOutcome followRemoval(RunningTool* tool, const std::vector<std::string>& paths, const RemovalWatch& watch);

}  // namespace rq
