/*
 * Translates folder kinds to and from their command-line names through one table, and turns
 * plug-in locations into the flat list of folders the engine works in. The list opens with three
 * set folders, then each accepted Linux location adds one or two. The fixed list goes through the
 * same builder, so both follow one rule and one order.
 */
#include "FolderKinds.h"

namespace rq {
namespace {

struct KindName {
    FolderKind kind;
    const char* name;
};

// Both lookups read this table, so a new kind needs a row here; without one its name is empty and
// cannot be parsed.
constexpr KindName kKindNames[] = {
    {FolderKind::Own, "own"},
    {FolderKind::Components, "components"},
    {FolderKind::Vst3, "vst3"},
    {FolderKind::Lv2, "lv2"},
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

std::vector<EngineFolder> fixedEngineFolders()
{
    // Built from the fixed definitions alone: no home folder and no environment variable reaches them.
    PluginFolders fixed = PluginFolders::fixed();
    fixed.locations = linuxLocations("/", PluginEnvironment{});
    return engineFoldersOf(fixed);
}

std::vector<EngineFolder> engineFoldersOf(const PluginLocation& location)
{
    std::vector<EngineFolder> folders;
    if (location.format == PluginFormat::Vst3)
        folders.push_back({FolderKind::Vst3, location.folder.string()});
    else if (location.format == PluginFormat::Lv2)
        folders.push_back({FolderKind::Lv2, location.folder.string()});
    // Every format gets this folder, but VST3 and LV2 also get the shared one ahead of it: two
    // entries against one.
    folders.push_back({FolderKind::Own, (location.folder / makerFolderName()).string()});
    return folders;
}

std::vector<EngineFolder> engineFoldersOf(const PluginFolders& folders)
{
    // The VST folder first: a component's product is looked for in the own folders in this order.
    std::vector<EngineFolder> engine{{FolderKind::Own, folders.vst.string()},
                                     {FolderKind::Own, folders.aax.string()},
                                     {FolderKind::Components, folders.components.string()}};
    for (const PluginLocation& location : folders.locations) {
        // Locations that are not system-wide, or not marked fixed, add nothing.
        if (location.scope != Scope::System || !location.fixed)
            continue;
        const std::vector<EngineFolder> more = engineFoldersOf(location);
        engine.insert(engine.end(), more.begin(), more.end());
    }
    return engine;
}

}  // namespace rq
