#pragma once

#include "Authorization.h"
#include "Logging.h"

#include <string>
#include <vector>

namespace rq {

// Starts "/bin/sh script paths…" with administrator rights, without waiting for it to finish.
// True when the script was started. Every failure writes one log line; the authorization is freed
// on every way out. All paths go in one start.
bool removeFilesWithElevatedPrivileges(const std::vector<std::string>& paths, AuthorizationBackend& backend,
                                       const std::string& scriptPath, const LogSink& log = logToSystem);

}  // namespace rq
