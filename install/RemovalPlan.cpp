#include "RemovalPlan.h"

#include "FolderIndex.h"

#include <array>

namespace rq {

RemovalPlan planRemoval(const std::vector<std::string>& names, const PluginFolders& folders)
{
    std::array<FolderIndex, 3> indexes{FolderIndex(folders.vst), FolderIndex(folders.aax),
                                       FolderIndex(folders.components)};
    RemovalPlan plan;
    for (const std::string& name : names) {
        for (FolderIndex& index : indexes) {
            if (const auto found = index.find(name))
                plan.paths.push_back(found->string());
        }
    }
    for (const FolderIndex& index : indexes)
        plan.plistReads += index.plistReads();
    return plan;
}

}  // namespace rq
