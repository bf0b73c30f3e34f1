#pragma once

#include "Authorization.h"
#include "Logging.h"
#include "PluginFolders.h"
#include "RemovalReport.h"
#include "RemovalWatch.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rq {

// Removes a list of bundle paths and reports what became of each, followed with watch meanwhile.
using PathRemover = std::function<RemovalOutcome(const std::vector<std::string>& paths, const RemovalWatch& watch)>;

// Removes the user's own bundles as part of the removal joins (its id: what they hold joins what that
// one holds, to be taken back with it; empty: a removal of their own), followed with watch meanwhile.
using OwnRemover = std::function<RemovalOutcome(const std::vector<std::string>& paths, const std::string& joins,
                                                const RemovalWatch& watch)>;

// The removal the application uses for everyone's bundles: the removal script with administrator rights.
PathRemover privilegedRemover(std::shared_ptr<AuthorizationBackend> backend, std::string scriptPath,
                              LogSink log = logToSystem);

// The removal of the user's own bundles: the removal engine as the user, with no password.
OwnRemover ownRemover(const PluginFolders& folders, std::string engine, LogSink log = logToSystem);

}  // namespace rq
