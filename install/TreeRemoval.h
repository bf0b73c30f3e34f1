#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace rq {

// The entries of a bundle that its deletion takes last, in this order, once everything else in it
// has gone: a deletion that stops part-way leaves them, so that what is left is still a bundle
// that the scan lists, and its removal can be asked for again. Paths inside the bundle.
const std::vector<std::string>& deletedLastByDefault();

// What stopped a deletion: the system's error and the entry it came from, relative to the entry
// the deletion was asked for (empty: that entry itself). error 0: everything went.
struct TreeRemovalResult {
    int error = 0;
    std::string entry;
    std::size_t deleted = 0;  // entries deleted before it stopped
    bool locked = false;      // the entry, or the folder it is in, carries an immutable or append-only flag
    bool endless = false;     // entries kept appearing in a folder faster than they went (error ENOTEMPTY)

    bool ok() const { return error == 0; }
};

// How long a deletion goes on where entries keep appearing. Going back over a folder that was read
// to its end but is still not empty is done while each pass deletes something, and for no longer
// than the deletion had taken before it first went back (at least rereadFloor); a bundle that
// someone other than the deleting user (root, as a rule) owns, and so may keep filling, is given up
// after contendedWalk in all.
struct TreeRemovalBounds {
    std::chrono::milliseconds rereadFloor{1000};
    std::chrono::milliseconds contendedWalk{10000};
    // At most this many bytes of a folder's entries a read (0: as many as fit), as on a file
    // system that gives one page a read whatever is asked.
    std::size_t readLimit = 0;
};

// Deletes the entry name of the folder dirfd: a file or link is unlinked (a link's target is never
// touched), a folder with everything below it, the entries deletedLast names last. The walk opens
// each folder without following links, never enters another file system, and keeps its own stack
// of one descriptor and one name a level, so that its memory grows with the depth alone and a deep
// tree cannot exhaust the program's stack; where the process runs out of descriptors, the levels
// above the one being read let theirs go and are opened again by name. It stops at the first entry
// that will not go.
TreeRemovalResult removeTree(int dirfd, const std::string& name,
                             const std::vector<std::string>& deletedLast = deletedLastByDefault(),
                             const TreeRemovalBounds& bounds = {});

// Whether the entry name of dirfd, or dirfd itself, carries an immutable or append-only flag.
bool lockedEntry(int dirfd, const std::string& name);

}  // namespace rq
