#pragma once

#include "RemovalPlan.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rq {

// What the bundles of a plan take on disk, each product's walked on its own (as `du -B1 -s -x` of its
// bundles together counts them): a bundle's share, known or not (a folder inside could not be read).
class PlanSizes {
public:
    // stop (when given) ends the walks early; what was not walked is unknown.
    static PlanSizes of(const RemovalPlan& plan, const std::atomic<bool>* stop = nullptr);

    // The bundle's share; none when it is unknown or was not walked.
    std::optional<std::uint64_t> ofPath(const std::string& path) const;
    // The sum of the paths' shares; none when any of them is unknown.
    std::optional<std::uint64_t> ofPaths(const std::vector<std::string>& paths) const;
    std::optional<std::uint64_t> ofProduct(const ProductPlan& product) const { return ofPaths(product.allPaths()); }
    bool empty() const { return byPath_.empty(); }
    // Whether a walk went through the path (its size may still be unknown).
    bool walked(const std::string& path) const { return byPath_.count(path) > 0; }
    // Takes in what other walks found, theirs standing where both walked a path.
    void add(const PlanSizes& other);

private:
    std::map<std::string, std::optional<std::uint64_t>> byPath_;
};

// The sizes of products' plan: each bundle's, and each product's total in the plan's order.
struct SizedProducts {
    PlanSizes sizes;
    std::vector<std::optional<std::uint64_t>> products;
};

}  // namespace rq
