/*
 * Wraps a directory stream opened relative to another folder, owning it from construction to
 * destruction and skipping the two dot entries.
 */
#include "FolderNames.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace rq {

FolderNames::FolderNames(int at, const char* path, int flags)
{
    const int fd = ::openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags);
    if (fd < 0)
        return;
    dir_ = ::fdopendir(fd);
    // fdopendir takes over the descriptor only on success, so a failure leaves it to be closed
    // here.
    if (!dir_)
        ::close(fd);
}

FolderNames::~FolderNames()
{
    if (dir_)
        ::closedir(dir_);  // closes its descriptor too
}

int FolderNames::fd() const { return dir_ ? ::dirfd(dir_) : -1; }

const dirent* FolderNames::next()
{
    while (const dirent* e = dir_ ? ::readdir(dir_) : nullptr)
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            return e;
    return nullptr;
}

}  // namespace rq
