#pragma once

#include "PluginFolders.h"

#include <cstddef>
#include <string>
#include <vector>

namespace rq {

struct RemovalPlan {
    std::vector<std::string> paths;  // grouped by product in input order; per product VST, AAX, Components
    std::size_t plistReads = 0;
};

// The bundle paths of the named products: for each name, the first bundle carrying it in each folder.
RemovalPlan planRemoval(const std::vector<std::string>& names, const PluginFolders& folders);

}  // namespace rq
