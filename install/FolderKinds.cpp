#include "FolderKinds.h"

namespace rq {
namespace {

struct KindName {
    FolderKind kind;
    const char* name;
};

constexpr KindName kKindNames[] = {
    {FolderKind::Own, "own"},
    {FolderKind::Components, "components"},
};

}  // namespace

const char* folderKindName(FolderKind kind)
{
    for (const KindName& k : kKindNames)
        if (k.kind == kind)
            return k.name;
    return "";
}

std::optional<FolderKind> folderKindNamed(std::string_view name)
{
    for (const KindName& k : kKindNames)
        if (name == k.name)
            return k.kind;
    return std::nullopt;
}

std::vector<EngineFolder> fixedEngineFolders() { return engineFoldersOf(PluginFolders::fixed()); }

std::vector<EngineFolder> engineFoldersOf(const PluginFolders& folders)
{
    // The VST folder first: a component's product is looked for in the own folders in this order.
    return {{FolderKind::Own, folders.vst.string()},
            {FolderKind::Own, folders.aax.string()},
            {FolderKind::Components, folders.components.string()}};
}

}  // namespace rq
