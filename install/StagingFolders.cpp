#include "StagingFolders.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rq {
namespace {

// The folder's listing, read with readdir: a folder of a hundred thousand bundles is listed here at
// every start, and only the few names with the staging prefix need more than their name.
class Listing {
public:
    Listing(int at, const char* path, int flags)
    {
        const int fd = ::openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
        if (fd >= 0 && !(dir_ = ::fdopendir(fd)))
            ::close(fd);
    }
    ~Listing()
    {
        if (dir_)
            ::closedir(dir_);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    int fd() const { return dir_ ? ::dirfd(dir_) : -1; }
    // The next name other than "." and "..", or null at the end (or on an error, which ends it).
    const dirent* next()
    {
        while (const dirent* e = dir_ ? ::readdir(dir_) : nullptr)
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                return e;
        return nullptr;
    }

private:
    DIR* dir_ = nullptr;
};

bool isStagingFolder(int folder, const dirent* e)
{
    if (std::strncmp(e->d_name, kStagingPrefix, std::strlen(kStagingPrefix)) != 0)
        return false;
    if (e->d_type == DT_DIR)
        return true;
    if (e->d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return ::fstatat(folder, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool isStagingName(const std::string& name) { return name.rfind(kStagingPrefix, 0) == 0; }

std::size_t bundlesLeftByInterruptedRemovals(const PluginFolders& folders)
{
    std::size_t waiting = 0;
    for (const auto& folder : {folders.vst, folders.aax, folders.components}) {
        Listing entries(AT_FDCWD, folder.c_str(), 0);
        while (const dirent* e = entries.next()) {
            if (!isStagingFolder(entries.fd(), e))
                continue;
            Listing staged(entries.fd(), e->d_name, O_NOFOLLOW);
            while (staged.next())
                ++waiting;
        }
    }
    return waiting;
}

}  // namespace rq
