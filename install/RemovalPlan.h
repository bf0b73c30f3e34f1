#pragma once

#include "PluginFolders.h"

#include <cstddef>
#include <string>
#include <vector>

namespace rq {

// A bundle that was found but is left where it is, and why.
struct KeptPath {
    std::string path;
    std::string why;
    bool refused = true;  // left for safety, so the window names it again once the removal is over
};

struct ProductPlan {
    std::string name;                // the exact bytes of its CFBundleName
    std::vector<std::string> paths;  // what goes: VST, AAX, Components
    std::vector<KeptPath> kept;
};

struct RemovalPlan {
    std::vector<ProductPlan> products;  // in input order
    std::vector<std::string> paths;     // every product's paths, in the order the script receives them
    std::size_t plistReads = 0;

    bool empty() const { return paths.empty(); }
};

// The bundle paths of the named products: for each name, the first bundle carrying it in each
// folder. A bundle in a folder that is not safe to work in is kept, with the reason.
RemovalPlan planRemoval(const std::vector<std::string>& names, const PluginFolders& folders);

}  // namespace rq
