#pragma once

#include "Authorization.h"
#include "Logging.h"
#include "PluginFolders.h"
#include "RemovalPlan.h"
#include "RemovalReport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rq {

// Removes a list of bundle paths and reports what became of each, followed with watch meanwhile.
using PathRemover = std::function<RemovalOutcome(const std::vector<std::string>& paths, const RemovalWatch& watch)>;

// Hands the plan's paths to remove (none: nothing is started, unless the plan finishes what interrupted
// removals left), then, unless that removal never began,
// its paths in the user's own folders to removeOwn; once the removal is over, reads the folders back
// into installedAfter.
RemovalOutcome removePlanned(const RemovalPlan& plan, const PluginFolders& folders, const PathRemover& remove,
                             const PathRemover& removeOwn = {}, const RemovalWatch& watch = {});

// Carries out a plan and, once it is over, reads the folders back.
using PlanRemover = std::function<RemovalOutcome(const RemovalPlan& plan, const RemovalWatch& watch)>;

// removePlanned on folders, the paths going to remove and, for the user's own folders, to removeOwn.
PlanRemover removerOn(const PluginFolders& folders, PathRemover remove, PathRemover removeOwn = {});

// The removal the application uses for everyone's bundles: the removal script with administrator rights.
PathRemover privilegedRemover(std::shared_ptr<AuthorizationBackend> backend, std::string scriptPath,
                              LogSink log = logToSystem);

// The removal of the user's own bundles: the removal engine as the user, with no password.
PathRemover ownRemover(const PluginFolders& folders, std::string engine, LogSink log = logToSystem);

}  // namespace rq
