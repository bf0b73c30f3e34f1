#include "RemovalLock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace rq {
namespace {

struct Place {
    std::string parent;
    std::string name;
};

bool ownedDirectory(const std::string& path, uid_t owner)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == owner && (st.st_mode & 077) == 0;
}

Place placeFor(uid_t owner)
{
    if (owner == 0)
        return {"/run", "remove-quorvane"};
    const std::string runtime = "/run/user/" + std::to_string(owner);
    if (ownedDirectory(runtime, owner))
        return {runtime, "remove-quorvane"};
    return {"/tmp", "remove-quorvane-" + std::to_string(owner)};
}

std::string keyOf(const struct stat& folder)
{
    return std::to_string(static_cast<unsigned long long>(folder.st_dev)) + "-" +
           std::to_string(static_cast<unsigned long long>(folder.st_ino)) + ".lock";
}

enum class Attempt { Taken, Busy, Again, Failed };

}  // namespace

std::string RemovalLock::lockFolder(uid_t owner)
{
    const Place place = placeFor(owner);
    return place.parent + "/" + place.name;
}

std::optional<RemovalLock> RemovalLock::take(const std::vector<struct stat>& folders, uid_t owner,
                                             std::chrono::milliseconds wait, std::string& why)
{
    std::vector<std::string> keys;
    for (const struct stat& st : folders)
        keys.push_back(keyOf(st));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    const Place place = placeFor(owner);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    RemovalLock lock;
    lock.folderName_ = place.name;
    lock.parent_.reset(::open(place.parent.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!lock.parent_.valid()) {
        why = "the lock folder " + place.parent + " cannot be opened: " + std::strerror(errno);
        return std::nullopt;
    }

    const auto failed = [&why](std::string text) {
        why = std::move(text);
        return Attempt::Failed;
    };
    // One attempt at one key: the lock folder may be deleted by the removal that just let go, and a
    // lock file deleted after another removal opened it, so both are checked once the lock is held.
    const auto attempt = [&](const std::string& key, Held& held) {
        if (::mkdirat(lock.parent_.get(), place.name.c_str(), 0700) != 0 && errno != EEXIST)
            return failed(lockFolder(owner) + " cannot be made: " + std::strerror(errno));
        UniqueFd folder(
            ::openat(lock.parent_.get(), place.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.valid())
            return errno == ENOENT ? Attempt::Again
                                   : failed(lockFolder(owner) + " cannot be opened: " + std::strerror(errno));
        struct stat st {};
        if (::fstat(folder.get(), &st) != 0 || st.st_uid != owner || (st.st_mode & 077) != 0)
            return failed(lockFolder(owner) + " may be opened by other users");
        UniqueFd file(
            ::openat(folder.get(), key.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        if (!file.valid())
            return errno == ENOENT ? Attempt::Again
                                   : failed("the lock cannot be made: " + std::string(std::strerror(errno)));
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? Attempt::Busy
                                        : failed("the lock cannot be taken: " + std::string(std::strerror(errno)));
        struct stat mine {};
        struct stat named {};
        if (::fstat(file.get(), &mine) != 0 || !S_ISREG(mine.st_mode) || mine.st_uid != owner)
            return failed("the lock " + lockFolder(owner) + "/" + key + " is not a plain file of its own");
        if (::fstatat(folder.get(), key.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != mine.st_ino ||
            named.st_dev != mine.st_dev)
            return Attempt::Again;
        held.file = std::move(file);
        held.name = key;
        lock.folder_ = std::move(folder);
        return Attempt::Taken;
    };

    for (const std::string& key : keys) {
        for (;;) {
            Held held;
            const Attempt a = attempt(key, held);
            if (a == Attempt::Taken) {
                lock.held_.push_back(std::move(held));
                break;
            }
            if (a == Attempt::Failed)
                return std::nullopt;
            if (std::chrono::steady_clock::now() >= deadline) {
                why = "another removal is still running";
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(a == Attempt::Busy ? 20 : 1));
        }
    }
    return lock;
}

RemovalLock::~RemovalLock()
{
    // Deleted while still held, so a removal that opened it meanwhile sees it gone and opens anew.
    for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
        if (folder_.valid())
            ::unlinkat(folder_.get(), it->name.c_str(), 0);
        it->file.reset();
    }
    if (parent_.valid() && !held_.empty())
        ::unlinkat(parent_.get(), folderName_.c_str(), AT_REMOVEDIR);
}

}  // namespace rq
