#pragma once

#include <dirent.h>

namespace rq {

// The names in one folder, read with readdir through a descriptor of the listing's own, without "."
// and "..". A folder that cannot be opened lists nothing; a read that fails ends the listing.
class FolderNames {
public:
    // The folder path inside the folder at (AT_FDCWD for a path from here); flags add to the open's,
    // e.g. O_NOFOLLOW.
    FolderNames(int at, const char* path, int flags = 0);
    ~FolderNames();
    FolderNames(const FolderNames&) = delete;
    FolderNames& operator=(const FolderNames&) = delete;

    // The listed folder's descriptor, or -1 when it could not be opened.
    int fd() const;
    // The next entry, or null at the end.
    const dirent* next();

private:
    DIR* dir_ = nullptr;
};

}  // namespace rq
