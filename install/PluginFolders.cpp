/*
 * Builds the folder table, either from the folders fixed at build time or with the same layout
 * moved below a given root. Both ways get the Linux folders from linuxLocations(); they differ in
 * root, environment and owner.
 */
#include "PluginFolders.h"

#include "PluginFolderPaths.h"

#include <unistd.h>

namespace rq {

PluginFolders PluginFolders::fixed()
{
    return {generated::kVstFolder,
            generated::kAaxFolder,
            generated::kComponentsFolder,
            0,
            linuxLocations("/", PluginEnvironment::current()),
            generated::kPackageDatabase,
            generated::kHoldingFolder};
}

PluginFolders PluginFolders::under(const std::filesystem::path& root)
{
    const PluginFolders f{generated::kVstFolder, generated::kAaxFolder, generated::kComponentsFolder, 0, {}, {}};
    PluginEnvironment environment;
    environment.home = root / "home";
    // relative_path() drops the leading slash, since joining an absolute path would discard root:
    // /a/b below /tmp/t becomes /tmp/t/a/b.
    return {root / f.vst.relative_path(),
            root / f.aax.relative_path(),
            root / f.components.relative_path(),
            ::geteuid(),
            linuxLocations(root, environment),
            root / std::filesystem::path(generated::kPackageDatabase).relative_path(),
            root / std::filesystem::path(generated::kHoldingFolder).relative_path()};
}

}  // namespace rq
