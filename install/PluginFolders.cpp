#include "PluginFolders.h"

#include "PluginFolderPaths.h"

#include <unistd.h>

namespace rq {

PluginFolders PluginFolders::fixed()
{
    return {generated::kVstFolder, generated::kAaxFolder, generated::kComponentsFolder, 0};
}

PluginFolders PluginFolders::under(const std::filesystem::path& root)
{
    const PluginFolders f = fixed();
    return {
        root / f.vst.relative_path(), root / f.aax.relative_path(), root / f.components.relative_path(), ::geteuid()};
}

}  // namespace rq
