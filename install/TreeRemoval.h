#pragma once

#include <cstddef>
#include <string>

namespace rq {

// What stopped a deletion: the system's error and the entry it came from, relative to the folder
// the deletion started in. error 0: everything went.
struct TreeRemovalResult {
    int error = 0;
    std::string entry;
    std::size_t deleted = 0;  // entries deleted before it stopped
    std::string why;          // the system's text, with plain words for the common causes

    bool ok() const { return error == 0; }
};

// Deletes the entry name of the folder dirfd: a file or link is unlinked (a link's target is never
// touched), a folder with everything below it. The walk opens each folder without following links,
// never enters another file system, and keeps its own stack, so a deep tree cannot exhaust the
// program's. It stops at the first entry that will not go.
TreeRemovalResult removeTree(int dirfd, const std::string& name);

// The system's text for error on the entry name of dirfd, with plain words for the common causes:
// a locked (immutable or append-only) file or folder, a read-only file system, a busy mount, another
// file system mounted inside.
std::string describeError(int error, int dirfd, const std::string& name);

}  // namespace rq
