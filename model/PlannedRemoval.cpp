#include "PlannedRemoval.h"

#include "install/Catalog.h"
#include "install/UserRemoval.h"

namespace rq {
RemovalOutcome removePlanned(const RemovalPlan& plan, const PluginFolders& folders, const PathRemover& remove,
                             const OwnRemover& removeOwn, const RemovalWatch& watch)
{
    // What the plan refuses for safety is not handed over; the window names and logs it with the rest.
    // Everyone's bundles first: when the password is not given, nothing at all is removed.
    // A plan that only finishes what interrupted removals left starts the script with no path.
    RemovalOutcome outcome = plan.paths.empty() && !plan.finishesInterrupted
                                 ? RemovalOutcome::notStarted(RemovalStart::Kind::NothingToDo)
                                 : remove(plan.paths, watch);
    const auto over = [&] { return outcome.started() || outcome.start.kind == RemovalStart::Kind::NothingToDo; };
    if (!plan.userPaths.empty() && over()) {
        // The user's own part is held as part of the same removal, to be taken back with it.
        // Before outcome is moved from: the user's part joins the id it is held under.
        RemovalOutcome userPart = removeOwn
                                      ? removeOwn(plan.userPaths, outcome.heldAs, watch)
                                      : RemovalOutcome::notStarted(RemovalStart::Kind::Unavailable,
                                                                   "The user's own plug-ins cannot be removed here.");
        outcome = withUserPart(std::move(outcome), std::move(userPart), plan.userPaths);
    }
    if (over())
        outcome.installedAfter = installedBundles(folders);
    return outcome;
}

PlanRemover removerOn(const PluginFolders& folders, PathRemover remove, OwnRemover removeOwn)
{
    return [folders, remove = std::move(remove), removeOwn = std::move(removeOwn)](const RemovalPlan& plan,
                                                                                   const RemovalWatch& watch) {
        return removePlanned(plan, folders, remove, removeOwn, watch);
    };
}

}  // namespace rq
