#include "StagingFolders.h"

#include "FolderNames.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace rq {
namespace {

// A folder of a hundred thousand bundles is listed here at every start: only the few names with the
// staging prefix need more than their name.
bool isStagingFolder(int folder, const dirent* e)
{
    if (!isStagingName(e->d_name))
        return false;
    if (e->d_type == DT_DIR)
        return true;
    if (e->d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return ::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool isStagingName(std::string_view name) { return name.starts_with(kStagingPrefix); }

std::size_t bundlesLeftByInterruptedRemovals(const PluginFolders& folders)
{
    std::size_t waiting = 0;
    for (const auto& folder : {folders.vst, folders.aax, folders.components}) {
        FolderNames entries(AT_FDCWD, folder.c_str(), 0);
        while (const dirent* e = entries.next()) {
            if (!isStagingFolder(entries.fd(), e))
                continue;
            FolderNames staged(entries.fd(), e->d_name, O_NOFOLLOW);
            while (staged.next())
                ++waiting;
        }
    }
    return waiting;
}

}  // namespace rq
