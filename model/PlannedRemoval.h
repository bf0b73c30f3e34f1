#pragma once

#include "install/PluginFolders.h"
#include "install/Removal.h"
#include "install/RemovalPlan.h"
#include "install/RemovalWatch.h"

#include <functional>

namespace rq {

// Hands the plan's paths to remove (none: nothing is started, unless the plan finishes what interrupted
// removals left), then, unless that removal never began, its paths in the user's own folders to
// removeOwn, as part of the same removal; once the removal is over, reads the folders back into
// installedAfter.
RemovalOutcome removePlanned(const RemovalPlan& plan, const PluginFolders& folders, const PathRemover& remove,
                             const OwnRemover& removeOwn = {}, const RemovalWatch& watch = RemovalWatch());

// Carries out a plan and, once it is over, reads the folders back.
using PlanRemover = std::function<RemovalOutcome(const RemovalPlan& plan, const RemovalWatch& watch)>;

// removePlanned on folders, the paths going to remove and, for the user's own folders, to removeOwn.
PlanRemover removerOn(const PluginFolders& folders, PathRemover remove, OwnRemover removeOwn = {});

}  // namespace rq
