#include "TreeRemoval.h"

#include "UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace rq {
namespace {

bool locked(int dirfd, const char* name, int flags)
{
    struct statx sx {};
    if (::statx(dirfd, name, flags | AT_SYMLINK_NOFOLLOW, 0, &sx) != 0)
        return false;
    const auto lockBits = static_cast<std::uint64_t>(STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND);
    return (sx.stx_attributes_mask & lockBits) != 0 && (sx.stx_attributes & lockBits) != 0;
}

// Opens the folder name inside dirfd for reading, refusing a link and a mount point (another file
// system, or another mount of the same one).
int openFolderBelow(int dirfd, const char* name, dev_t device)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_BENEATH;
    const long opened = ::syscall(SYS_openat2, dirfd, name, &how, sizeof how);
    if (opened >= 0 || errno != ENOSYS)
        return static_cast<int>(opened);
    // Without openat2 (kernels before 5.6) another device tells a mount; a bind mount of the same
    // device is caught by the mount table before any bundle is touched.
    UniqueFd fd(::openat(dirfd, name, flags));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
        return -1;
    if (st.st_dev != device) {
        errno = EXDEV;
        return -1;
    }
    return fd.release();
}

// One folder being emptied, and the folders inside it still to go.
struct Frame {
    UniqueFd fd;
    std::string name;  // in the frame below, or in the starting folder
    std::string path;  // relative to the starting folder
    std::vector<std::string> folders;
    bool exhausted = false;  // the last read returned less than it could have
    int rereads = 0;
};

constexpr std::size_t kBufferSize = 64 * 1024;
// A folder that fills up again as fast as it is emptied is given up after this many rereads.
constexpr int kMaxRereads = 100;

}  // namespace

std::string describeError(int error, int dirfd, const std::string& name)
{
    std::string why = std::strerror(error);
    const char* words = nullptr;
    switch (error) {
    case EPERM:
    case EACCES:
        if (locked(dirfd, name.c_str(), 0) || locked(dirfd, "", AT_EMPTY_PATH))
            words = "locked: `chattr -i` unlocks it";
        break;
    case EROFS:
        words = "a read-only file system";
        break;
    case EBUSY:
        words = "a busy mount";
        break;
    case EXDEV:
        words = "another file system is mounted inside it";
        break;
    case EMFILE:
    case ENFILE:
        words = "folders nested too deeply";
        break;
    default:
        break;
    }
    return words ? why + " (" + words + ")" : why;
}

TreeRemovalResult removeTree(int dirfd, const std::string& name)
{
    TreeRemovalResult result;
    const auto stop = [&](int error, int at, const std::string& entry, const std::string& shown) {
        result.error = error;
        result.entry = shown;
        result.why = shown + ": " + describeError(error, at, entry);
        return result;
    };

    struct stat top {};
    if (::fstatat(dirfd, name.c_str(), &top, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? result : stop(errno, dirfd, name, name);
    if (!S_ISDIR(top.st_mode)) {
        if (::unlinkat(dirfd, name.c_str(), 0) != 0 && errno != ENOENT)
            return stop(errno, dirfd, name, name);
        result.deleted = 1;
        return result;
    }
    struct stat here {};
    if (::fstat(dirfd, &here) != 0)
        return stop(errno, dirfd, name, name);
    // Everything below the bundle lies on the bundle's own device.
    const dev_t device = top.st_dev;
    if (top.st_dev != here.st_dev)
        return stop(EXDEV, dirfd, name, name);

    std::vector<Frame> stack;
    {
        UniqueFd fd(openFolderBelow(dirfd, name.c_str(), device));
        if (!fd.valid())
            return stop(errno, dirfd, name, name);
        stack.push_back({std::move(fd), name, name, {}, false, 0});
    }
    std::vector<char> buffer(kBufferSize);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (!frame.folders.empty()) {
            const std::string inner = std::move(frame.folders.back());
            frame.folders.pop_back();
            const std::string shown = frame.path + "/" + inner;
            UniqueFd fd(openFolderBelow(frame.fd.get(), inner.c_str(), device));
            if (!fd.valid()) {
                if (errno == ENOENT)
                    continue;
                if (errno != ENOTDIR && errno != ELOOP)
                    return stop(errno, frame.fd.get(), inner, shown);
                // It is no longer a folder: it goes as a file.
                if (::unlinkat(frame.fd.get(), inner.c_str(), 0) != 0 && errno != ENOENT)
                    return stop(errno, frame.fd.get(), inner, shown);
                ++result.deleted;
                continue;
            }
            stack.push_back({std::move(fd), inner, shown, {}, false, 0});
            continue;
        }
        if (frame.exhausted) {
            // Emptied as far as the last read went: the folder itself goes, unless more is left.
            const int parent = stack.size() > 1 ? stack[stack.size() - 2].fd.get() : dirfd;
            if (::unlinkat(parent, frame.name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) {
                ++result.deleted;
                stack.pop_back();
                continue;
            }
            if ((errno != ENOTEMPTY && errno != EEXIST) || ++frame.rereads > kMaxRereads)
                return stop(errno, parent, frame.name, frame.path);
            // Something is left (the read stopped short, or it was added meanwhile): read it again.
            ::lseek(frame.fd.get(), 0, SEEK_SET);
            frame.exhausted = false;
            continue;
        }
        const long n = ::getdents64(frame.fd.get(), buffer.data(), buffer.size());
        if (n < 0)
            return stop(errno, frame.fd.get(), "", frame.path);
        // A short read most likely reached the end; the folder's own removal tells for sure.
        frame.exhausted = static_cast<std::size_t>(n) < buffer.size() / 2;
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.data() + at);
            at += entry->d_reclen;
            const char* entryName = entry->d_name;
            if (std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0)
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(frame.fd.get(), entryName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    if (errno == ENOENT)
                        continue;
                    return stop(errno, frame.fd.get(), entryName, frame.path + "/" + entryName);
                }
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
            }
            if (type == DT_DIR) {
                frame.folders.emplace_back(entryName);
                continue;
            }
            if (::unlinkat(frame.fd.get(), entryName, 0) != 0 && errno != ENOENT) {
                if (errno == EISDIR) {
                    frame.folders.emplace_back(entryName);
                    continue;
                }
                return stop(errno, frame.fd.get(), entryName, frame.path + "/" + entryName);
            }
            ++result.deleted;
        }
        if (n == 0)
            frame.exhausted = true;
    }
    return result;
}

}  // namespace rq
