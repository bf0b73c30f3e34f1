/*
 * Measures the bundles of a plan on disk, product by product, and keeps one share per path, from
 * which the lookups and sums are answered without another walk.
 */
#include "PlanSizes.h"

#include "BundleSize.h"

namespace rq {

PlanSizes PlanSizes::of(const RemovalPlan& plan, const std::atomic<bool>* stop)
{
    PlanSizes sizes;
    for (const ProductPlan& product : plan.products) {
        if (stop && stop->load())
            break;
        const std::vector<std::string> paths = product.allPaths();
        // each[i] belongs to paths[i]; a path listed by two products keeps the later figure.
        const std::vector<std::optional<std::uint64_t>> each = diskUsageEach(paths, stop);
        for (std::size_t i = 0; i < paths.size(); ++i)
            sizes.byPath_[paths[i]] = each[i];
    }
    return sizes;
}

void PlanSizes::add(const PlanSizes& other)
{
    for (const auto& [path, size] : other.byPath_)
        byPath_[path] = size;
}

std::optional<std::uint64_t> PlanSizes::ofPath(const std::string& path) const
{
    const auto it = byPath_.find(path);
    // Not walked and walked but unknown both come out as none here; walked() tells them apart.
    return it == byPath_.end() ? std::nullopt : it->second;
}

std::optional<std::uint64_t> PlanSizes::ofPaths(const std::vector<std::string>& paths) const
{
    std::uint64_t total = 0;
    for (const std::string& p : paths) {
        const std::optional<std::uint64_t> size = ofPath(p);
        if (!size)
            return std::nullopt;
        total += *size;
    }
    return total;
}

}  // namespace rq
