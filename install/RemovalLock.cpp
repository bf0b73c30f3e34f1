#include "RemovalLock.h"

#include "PluginFolderPaths.h"
#include "RemovalReport.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace rq {
namespace {

constexpr const char* kOwnFolderLock = ".remove-quorvane.lock";

bool privateTo(const struct stat& st, uid_t owner) { return st.st_uid == owner && (st.st_mode & 077) == 0; }

// A folder, not a link, that only owner can open.
bool privateFolderAt(const std::string& path, uid_t owner)
{
    struct stat st {};
    return !path.empty() && path.front() == '/' && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           privateTo(st, owner);
}

// Opens the private folder path for flock, making it (mode 0700) when make; none, with error, when
// it is missing, cannot be made or may be opened by others.
UniqueFd openPrivateFolder(const std::string& path, uid_t owner, bool make, int& error)
{
    if (make && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = errno;
        return {};
    }
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
        error = errno;
        return {};
    }
    if (!privateTo(st, owner)) {
        error = EPERM;
        return {};
    }
    return fd;
}

// Opens, making it once, the lock file name in folder; none, with error, when it cannot.
UniqueFd openLockFile(int folder, const std::string& name, uid_t owner, int& error)
{
    UniqueFd fd(::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
        error = errno;
        return {};
    }
    if (!S_ISREG(st.st_mode) || !privateTo(st, owner)) {
        error = EPERM;
        return {};
    }
    return fd;
}

std::string runtimeFolder(uid_t owner)
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && privateFolderAt(runtime, owner))
        return runtime;
    const std::string standard = "/run/user/" + std::to_string(owner);
    return privateFolderAt(standard, owner) ? standard : std::string();
}

std::string keyOf(const struct stat& folder)
{
    return std::to_string(static_cast<unsigned long long>(folder.st_dev)) + "-" +
           std::to_string(static_cast<unsigned long long>(folder.st_ino)) + ".lock";
}

}  // namespace

std::string RemovalLock::lockFolder(uid_t owner)
{
    if (owner == 0)
        return generated::kLockFolder;
    const std::string runtime = runtimeFolder(owner);
    return runtime.empty() ? std::string() : runtime + "/remove-quorvane";
}

// NOLINTNEXTLINE(misc-no-recursion): taken again only once the first lock folder can be opened
std::optional<RemovalLock> RemovalLock::take(const std::vector<Folder>& folders, uid_t owner,
                                             std::chrono::milliseconds wait, Refusal& why)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    RemovalLock lock;
    const auto refuse = [&why](int error, std::string at) {
        why = {reason::kLock, error, std::move(at)};
        return std::nullopt;
    };
    // Holds fd with flock(how), waiting for a removal that holds it until the deadline.
    const auto hold = [&](UniqueFd fd, int how, const std::string& at) -> bool {
        for (;;) {
            if (::flock(fd.get(), how | LOCK_NB) == 0) {
                lock.held_.push_back(std::move(fd));
                return true;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                why = {reason::kLock, errno, at};
                return false;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                why = {reason::kBusy, 0, {}};
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };

    const std::string place = lockFolder(owner);
    if (place.empty()) {
        // In each plug-in folder of the user's own, in the order of their identities.
        std::vector<Folder> sorted = folders;
        std::sort(sorted.begin(), sorted.end(), [](const Folder& a, const Folder& b) {
            return std::tie(a.st.st_dev, a.st.st_ino) < std::tie(b.st.st_dev, b.st.st_ino);
        });
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (i > 0 && sorted[i].st.st_dev == sorted[i - 1].st.st_dev &&
                sorted[i].st.st_ino == sorted[i - 1].st.st_ino)
                continue;
            UniqueFd folder(::openat(sorted[i].fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            int error = errno;
            UniqueFd file = folder.valid() ? openLockFile(folder.get(), kOwnFolderLock, owner, error) : UniqueFd();
            if (!file.valid())
                return refuse(error, kOwnFolderLock);
            if (!hold(std::move(file), LOCK_EX, kOwnFolderLock))
                return std::nullopt;
        }
        return lock;
    }

    std::vector<std::string> keys;
    keys.reserve(folders.size());
    for (const Folder& f : folders)
        keys.push_back(keyOf(f.st));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    // Root's second lock folder, when there is one, is held shared by every removal, so that one
    // that cannot make the first holds it alone; it is made the first time it is needed.
    int error = 0;
    UniqueFd second = owner == 0 ? openPrivateFolder(generated::kLockFallback, 0, false, error) : UniqueFd();
    const bool secondHeld = second.valid();
    UniqueFd folder = openPrivateFolder(place, owner, true, error);
    if (!folder.valid()) {
        const int firstError = error;
        if (!second.valid() && owner == 0)
            second = openPrivateFolder(generated::kLockFallback, 0, true, error);
        if (!second.valid())
            return refuse(firstError, place);
        if (!hold(std::move(second), LOCK_EX, generated::kLockFallback))
            return std::nullopt;
        // Made meanwhile by a removal that now holds it: the two would not keep apart. One there that is
        // not private (no removal can lock in it) is no reason to try again: every removal holds the
        // second alone.
        int madeError = 0;
        if (openPrivateFolder(place, owner, false, madeError).valid()) {
            lock.held_.clear();
            return take(folders,
                        owner,
                        std::chrono::duration_cast<std::chrono::milliseconds>(std::max(
                            deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero())),
                        why);
        }
        return lock;
    }
    if (secondHeld && !hold(std::move(second), LOCK_SH, generated::kLockFallback))
        return std::nullopt;
    UniqueFd shared(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!shared.valid() || !hold(std::move(shared), LOCK_SH, place))
        return std::nullopt;
    // The second folder made meanwhile by a removal that could not make this one: wait for it.
    if (!secondHeld && owner == 0) {
        UniqueFd made = openPrivateFolder(generated::kLockFallback, 0, false, error);
        if (made.valid() && !hold(std::move(made), LOCK_SH, generated::kLockFallback))
            return std::nullopt;
    }
    // A process that may open few files holds the whole folder rather than a file a plug-in folder.
    rlimit files{};
    const bool fewFiles = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 64;
    for (const std::string& key : keys) {
        for (;;) {
            UniqueFd file = fewFiles ? UniqueFd() : openLockFile(folder.get(), key, owner, error);
            if (!file.valid()) {
                // No room for a lock file (its file system may be filled by others): the whole
                // folder is held instead, by this removal alone.
                lock.releaseKeys(folder.get());
                lock.held_.pop_back();  // the folder, held shared
                if (!hold(std::move(folder), LOCK_EX, place))
                    return std::nullopt;
                return lock;
            }
            const int fd = file.get();
            if (!hold(std::move(file), LOCK_EX, place + "/" + key)) {
                lock.releaseKeys(folder.get());
                return std::nullopt;
            }
            lock.keys_.push_back(std::move(lock.held_.back()));
            lock.held_.pop_back();
            // The removal that held it deletes it as it lets go: the name must still be this file.
            struct stat mine {};
            struct stat named {};
            if (::fstat(fd, &mine) == 0 && ::fstatat(folder.get(), key.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                mine.st_ino == named.st_ino && mine.st_dev == named.st_dev) {
                lock.keyNames_.push_back(key);
                break;
            }
            lock.keys_.pop_back();
        }
    }
    lock.folder_ = std::move(folder);
    return lock;
}

void RemovalLock::releaseKeys(int folder)
{
    // Deleted while still held, so a removal that opened one meanwhile sees it gone and opens anew.
    for (std::size_t i = keyNames_.size(); i-- > 0;) {
        ::unlinkat(folder, keyNames_[i].c_str(), 0);
        keys_[i].reset();
    }
    keys_.clear();
    keyNames_.clear();
}

RemovalLock::~RemovalLock()
{
    if (folder_.valid())
        releaseKeys(folder_.get());
}

}  // namespace rq
