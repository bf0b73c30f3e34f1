#include "Removal.h"

#include "Catalog.h"
#include "PrivilegedRemoval.h"
#include "UserRemoval.h"

namespace rq {

RemovalOutcome removePlanned(const RemovalPlan& plan, const PluginFolders& folders, const PathRemover& remove,
                             const PathRemover& removeOwn, const RemovalWatch& watch)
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
        RemovalWatch own = watch;
        own.heldAs = outcome.heldAs;
        outcome =
            withUserPart(std::move(outcome),
                         removeOwn ? removeOwn(plan.userPaths, own)
                                   : RemovalOutcome::notStarted(RemovalStart::Kind::Unavailable,
                                                                "The user's own plug-ins cannot be removed here."),
                         plan.userPaths);
    }
    if (over())
        outcome.installedAfter = installedBundles(folders);
    return outcome;
}

PlanRemover removerOn(const PluginFolders& folders, PathRemover remove, PathRemover removeOwn)
{
    return [folders, remove = std::move(remove), removeOwn = std::move(removeOwn)](const RemovalPlan& plan,
                                                                                   const RemovalWatch& watch) {
        return removePlanned(plan, folders, remove, removeOwn, watch);
    };
}

PathRemover privilegedRemover(std::shared_ptr<AuthorizationBackend> backend, std::string scriptPath, LogSink log)
{
    return [backend = std::move(backend), script = std::move(scriptPath), log = std::move(log)](
               const std::vector<std::string>& paths, const RemovalWatch& watch) {
        return removeAndReport(paths, *backend, script, log, watch);
    };
}

PathRemover ownRemover(const PluginFolders& folders, std::string engine, LogSink log)
{
    return [folders, engine = std::move(engine), log = std::move(log)](const std::vector<std::string>& paths,
                                                                       const RemovalWatch& watch) {
        return removeAsUser(paths, folders, engine, log, watch);
    };
}

}  // namespace rq
