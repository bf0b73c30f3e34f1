/*
 * Finds the application's own folders from the location of the running executable: /opt/rq/bin/app
 * gives /opt/rq/share/remove-quorvane for data.
 */
#include "ResourceFolder.h"

#include <system_error>

namespace rq {

namespace {

// <prefix>/kind/remove-quorvane, where <prefix>/bin holds the running executable.
std::filesystem::path besideBin(const char* kind)
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path().parent_path() / kind / "remove-quorvane";
}

std::filesystem::path inFolder(const std::filesystem::path& folder, const char* name)
{
    // An empty folder stays empty; joining the name to it would give a relative path, looked up in
    // the current folder.
    return folder.empty() ? folder : folder / name;
}

}  // namespace

std::filesystem::path resourceFolder() { return besideBin("share"); }

std::filesystem::path helperFolder() { return besideBin("libexec"); }

std::filesystem::path removalScriptPath() { return inFolder(helperFolder(), "removeProduct.sh"); }

std::filesystem::path removalEnginePath() { return inFolder(helperFolder(), "removal-engine"); }

}  // namespace rq
