#pragma once

#include "UniqueFd.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace rq {

// One removal at a time in a plug-in folder, held with flock(2), so that the kernel lets go the
// moment a removal ends, however it ends. A folder's lock is a file named by the folder's device and
// inode in a folder that only the user the removal runs as can open or make: for root the engine's
// own folder under /run, made once; for another user one in their runtime folder
// ($XDG_RUNTIME_DIR), never in /tmp. So no other user can hold a lock, delay a removal or time it.
// The lock file is deleted again as it is let go; where one cannot be made (a file system whose
// room others may fill), the lock folder itself is held instead, by that removal alone, and where
// root's lock folder cannot be made, a second one (made the first time that happens, and held
// shared by every removal once it is there) serves the same way. A user without a runtime folder locks in a hidden file
// of their own in each of their own plug-in folders.
class RemovalLock {
public:
    // A plug-in folder to lock: its identity and a descriptor of it.
    struct Folder {
        struct stat st;
        int fd;
    };
    // Why no lock: reason::kBusy (another removal held one past the wait) or reason::kLock (error,
    // on at).
    struct Refusal {
        const char* reason = nullptr;
        int error = 0;
        std::string at;
    };

    // Takes the locks of the given folders (in one order, so two removals never wait on each
    // other), waiting at most wait for a removal that holds one.
    static std::optional<RemovalLock> take(const std::vector<Folder>& folders, uid_t owner,
                                           std::chrono::milliseconds wait, Refusal& why);
    // Where the locks of owner's removals live (empty: in each plug-in folder).
    static std::string lockFolder(uid_t owner);

    RemovalLock(const RemovalLock&) = delete;
    RemovalLock& operator=(const RemovalLock&) = delete;
    RemovalLock(RemovalLock&&) noexcept = default;
    RemovalLock& operator=(RemovalLock&&) noexcept = default;
    ~RemovalLock();

private:
    RemovalLock() = default;
    void releaseKeys(int folder);

    std::vector<UniqueFd> held_;  // folders held, shared or alone, and lock files of one's own folders
    std::vector<UniqueFd> keys_;  // lock files named by a folder, deleted as they are let go
    std::vector<std::string> keyNames_;
    UniqueFd folder_;  // where they are
};

}  // namespace rq
