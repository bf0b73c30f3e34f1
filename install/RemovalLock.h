#pragma once

#include "UniqueFd.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace rq {

// One removal at a time in a plug-in folder. The lock is a file named by the folder's device and
// inode in a folder that only the user the removal runs as can open (/run/remove-quorvane for
// root), opened without following links, so no other user can hold it, delay a removal or time it.
// It is deleted again when released, and nothing is left behind.
class RemovalLock {
public:
    // Takes the locks of the given folders (in one order, so two removals never wait on each
    // other), waiting at most wait for a removal that holds one. None, with why, when it could not.
    static std::optional<RemovalLock> take(const std::vector<struct stat>& folders, uid_t owner,
                                           std::chrono::milliseconds wait, std::string& why);
    // Where the locks of owner's removals live.
    static std::string lockFolder(uid_t owner);

    RemovalLock(RemovalLock&&) noexcept = default;
    RemovalLock& operator=(RemovalLock&&) noexcept = default;
    ~RemovalLock();

private:
    RemovalLock() = default;
    struct Held {
        UniqueFd file;
        std::string name;
    };
    UniqueFd parent_;  // the folder that holds the lock folder
    std::string folderName_;
    UniqueFd folder_;
    std::vector<Held> held_;
};

}  // namespace rq
