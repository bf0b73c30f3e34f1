/*
 * Turns a plan and the outcome of its removal into the list of bundles that are left. For each
 * product it takes the paths the plan itself refused, then those whose outcome says they may
 * remain, and only when neither gave anything looks for another bundle of the same name. What an
 * interrupted removal left comes last. The disk is asked only through the exists callback.
 */
#include "RemovalSummary.h"

#include <set>
#include <sys/stat.h>
#include <unordered_map>

namespace rq {

// lstat looks at the link itself, so a link whose target is gone still counts as an entry.
bool entryExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<Remaining> whatRemains(const RemovalPlan& plan, const RemovalOutcome& outcome,
                                   const std::function<bool(const std::string& path)>& exists)
{
    std::set<std::string> listedNames;
    std::set<std::string> listedPaths;
    for (const ListedBundle& b : outcome.installedAfter) {
        listedNames.insert(b.name);
        listedPaths.insert(b.path);
    }
    std::unordered_multimap<std::string, const PathOutcome*> outcomes;
    for (const PathOutcome& p : outcome.paths)
        outcomes.emplace(p.path, &p);

    std::vector<Remaining> left;
    const auto place = [&](const std::string& product,
                           const std::string& path,
                           const Cause& cause,
                           const std::string& where,
                           bool reported) {
        Remaining r{Remaining::Place::NotListed, product, path, cause, where, false};
        // The order decides. A bundle lying elsewhere is Hidden whatever is listed, and exists is
        // asked only for a path without a report. An unreported path that is still there goes on
        // to the listing test, as a reported one does.
        if (!where.empty())
            r.place = Remaining::Place::Hidden;
        else if (!reported && !exists(path))
            r.place = Remaining::Place::Unknown;
        else if (listedNames.count(product))
            r.place = Remaining::Place::ListedAgain;
        left.push_back(std::move(r));
    };
    for (const ProductPlan& product : plan.products) {
        bool ownLeft = false;
        for (const KeptPath& kept : product.kept) {
            if (kept.refused) {
                // The plan's own refusal counts as a report, so the disk is not asked.
                place(product.name, kept.path, kept.cause, {}, true);
                ownLeft = true;
            }
        }
        for (const std::string& path : product.allPaths()) {
            const auto it = outcomes.find(path);
            if (it == outcomes.end() || !it->second->remains())
                continue;
            const PathOutcome& p = *it->second;
            place(product.name, path, p.cause, p.where, p.kind != PathOutcome::Kind::Unreported);
            ownLeft = true;
        }
        if (ownLeft || !listedNames.count(product.name))
            continue;
        // Listed again though none of its own went astray: another VST bundle carries its name.
        for (const ListedBundle& b : outcome.installedAfter)
            if (b.name == product.name)
                left.push_back({Remaining::Place::SameName, product.name, b.path, {}, {}, false});
    }
    for (const PathOutcome& p : outcome.earlier) {
        if (p.kind == PathOutcome::Kind::Removed)
            continue;
        Remaining r{p.where.empty() ? Remaining::Place::NotListed : Remaining::Place::Hidden,
                    {},
                    p.path,
                    p.cause,
                    p.where,
                    true};
        // An earlier bundle carries no product name, so it is matched with the listing by its
        // path.
        if (r.place == Remaining::Place::NotListed && listedPaths.count(p.path))
            r.place = Remaining::Place::ListedAgain;
        left.push_back(std::move(r));
    }
    return left;
}

}  // namespace rq
