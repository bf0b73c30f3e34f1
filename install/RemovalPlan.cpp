#include "RemovalPlan.h"

#include "FolderIndex.h"
#include "FolderTrust.h"

#include <array>

namespace rq {

RemovalPlan planRemoval(const std::vector<std::string>& names, const PluginFolders& folders)
{
    const std::array<std::filesystem::path, 3> paths{folders.vst, folders.aax, folders.components};
    std::array<FolderIndex, 3> indexes{FolderIndex(paths[0]), FolderIndex(paths[1]), FolderIndex(paths[2])};
    std::array<std::string, 3> unsafe;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const FolderTrust trust = checkFolderTrust(paths[i], folders.owner);
        if (!trust.trusted && !trust.missing)
            unsafe[i] = "the folder is not safe to work in: " + trust.why;
    }
    RemovalPlan plan;
    plan.products.reserve(names.size());
    for (const std::string& name : names) {
        ProductPlan product{name, {}, {}};
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            const auto found = indexes[i].find(name);
            if (!found)
                continue;
            if (unsafe[i].empty())
                product.paths.push_back(found->string());
            else
                product.kept.push_back({found->string(), unsafe[i]});
        }
        plan.paths.insert(plan.paths.end(), product.paths.begin(), product.paths.end());
        plan.products.push_back(std::move(product));
    }
    for (const FolderIndex& index : indexes)
        plan.plistReads += index.plistReads();
    return plan;
}

}  // namespace rq
