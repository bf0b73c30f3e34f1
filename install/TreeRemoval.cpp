#include "TreeRemoval.h"

#include "UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace rq {
namespace {

using Clock = std::chrono::steady_clock;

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

// The deleted-last entries as names, at most 64 of them (one bit each in a mask).
struct LastEntries {
    std::vector<std::vector<std::string>> parts;

    explicit LastEntries(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths) {
            if (parts.size() == 64)
                break;
            std::vector<std::string> names;
            std::size_t at = 0;
            while (at <= path.size()) {
                const std::size_t slash = std::min(path.find('/', at), path.size());
                if (slash > at)
                    names.push_back(path.substr(at, slash - at));
                at = slash + 1;
            }
            if (!names.empty())
                parts.push_back(std::move(names));
        }
    }
    std::uint64_t all() const { return parts.size() == 64 ? ~0ULL : (1ULL << parts.size()) - 1; }
    // Of those in mask, the ones whose entry name is, in a folder depth levels below the top.
    std::uint64_t endingIn(std::uint64_t mask, std::size_t depth, const char* name) const
    {
        std::uint64_t found = 0;
        for (std::size_t i = 0; mask >> i; ++i)
            if ((mask >> i & 1) && parts[i].size() == depth + 1 && parts[i][depth] == name)
                found |= 1ULL << i;
        return found;
    }
    // Of those in mask, the ones that lie below the folder name, in a folder depth levels below the top.
    std::uint64_t below(std::uint64_t mask, std::size_t depth, const char* name) const
    {
        std::uint64_t found = 0;
        for (std::size_t i = 0; mask >> i; ++i)
            if ((mask >> i & 1) && parts[i].size() > depth + 1 && parts[i][depth] == name)
                found |= 1ULL << i;
        return found;
    }
};

// One folder being emptied: its descriptor and its name, nothing that grows with the depth. The
// folders found in it and still to go wait in the walk's one list of names.
struct Frame {
    UniqueFd fd;
    std::string name;               // in the frame below, or in the starting folder
    std::size_t pendingFrom = 0;    // where its folders still to go begin in the list
    std::uint64_t lastBelow = 0;    // deleted-last entries in it or below it
    std::uint64_t lastHere = 0;     // deleted-last entries left in it
    bool ended = false;             // read to the end, as far as the last read tells
    bool shortMayEnd = true;        // a short read is taken for the end, until the folder shows otherwise
    bool holdsLast = false;         // a deleted-last entry is left in it or below it
    std::size_t deletedBefore = 0;  // the walk's count when the present pass over it began
};

// A folder that keeps a deleted-last entry: kept open until the end, its depth telling which of
// the folders kept after it holds it.
struct Kept {
    UniqueFd fd;
    std::string name;
    std::size_t depth;
    std::uint64_t lastHere;
};

constexpr std::size_t kBufferSize = 64 * 1024;

class Walk {
public:
    Walk(int dirfd, const std::string& name, const LastEntries& last, const TreeRemovalBounds& bounds)
        : dirfd_(dirfd), name_(name), last_(last), bounds_(bounds), start_(Clock::now())
    {
    }

    TreeRemovalResult run();

private:
    enum class Pass { Done, Stopped, Again };

    TreeRemovalResult& stop(int error, int at, const char* entry, std::size_t depth, bool withEntry = true);
    bool mayGoBackOver(std::size_t deletedBefore);
    std::string pendingTop(std::size_t from);
    Pass walk();
    bool reopen(std::size_t index);
    void letGoOfAncestors();
    std::size_t keptParent(std::size_t i) const;
    std::string keptPath(std::size_t i) const;
    bool keptHoldOnlyWhatIsKept();
    Pass deleteKept();

    int dirfd_;
    const std::string& name_;
    const LastEntries& last_;
    TreeRemovalBounds bounds_;
    Clock::time_point start_;
    std::optional<Clock::time_point> firstReread_;
    std::optional<Clock::time_point> deadline_;  // for a bundle that someone else owns
    dev_t device_ = 0;
    std::vector<Frame> stack_;
    std::string pending_;  // the names of folders still to go, each ended by a NUL
    std::vector<Kept> kept_;
    std::unique_ptr<char[]> buffer_;
    TreeRemovalResult result_;
};

TreeRemovalResult& Walk::stop(int error, int at, const char* entry, std::size_t depth, bool withEntry)
{
    result_.error = error;
    // The path inside the bundle, made only now: frames 1 to depth, then the entry.
    std::string path;
    for (std::size_t i = 1; i <= depth && i < stack_.size(); ++i)
        path += (path.empty() ? "" : "/") + stack_[i].name;
    if (withEntry && entry && *entry)
        path += (path.empty() ? "" : "/") + std::string(entry);
    result_.entry = std::move(path);
    result_.locked = (error == EPERM || error == EACCES) && lockedEntry(at, entry ? entry : "");
    return result_;
}

bool Walk::mayGoBackOver(std::size_t deletedBefore)
{
    if (result_.deleted == deletedBefore)
        return false;  // the last pass deleted nothing: going back would find the same
    const Clock::time_point now = Clock::now();
    if (!firstReread_)
        firstReread_ = now;
    return now - *firstReread_ <= std::max<Clock::duration>(bounds_.rereadFloor, *firstReread_ - start_);
}

std::string Walk::pendingTop(std::size_t from)
{
    // The last name in the list, which ends with its NUL.
    std::size_t begin = pending_.size() - 1;
    while (begin > from && pending_[begin - 1] != '\0')
        --begin;
    std::string name = pending_.substr(begin, pending_.size() - 1 - begin);
    pending_.resize(begin);
    return name;
}

// Opens the frame's folder again by its names, one level at a time below the nearest frame still
// open (or the starting folder): its descriptor was let go for want of descriptors. It is read from
// its start again, which lists again only what is still there.
bool Walk::reopen(std::size_t index)
{
    std::size_t from = index;
    while (from > 0 && !stack_[from - 1].fd.valid())
        --from;
    UniqueFd at(openFolderBelow(from == 0 ? dirfd_ : stack_[from - 1].fd.get(), stack_[from].name.c_str(), device_));
    for (std::size_t k = from + 1; at.valid() && k <= index; ++k)
        at.reset(openFolderBelow(at.get(), stack_[k].name.c_str(), device_));
    if (!at.valid())
        return false;
    Frame& frame = stack_[index];
    frame.fd = std::move(at);
    frame.ended = false;
    frame.shortMayEnd = false;
    return true;
}

// The process has no descriptor left (a low limit it could not raise): every frame but the one
// being read lets its own go, to be opened again when the walk comes back to it.
void Walk::letGoOfAncestors()
{
    for (std::size_t i = 0; i + 1 < stack_.size(); ++i)
        stack_[i].fd.reset();
}

// The folder kept[i] is in: the one kept after it, one level up (none: the starting folder).
std::size_t Walk::keptParent(std::size_t i) const
{
    for (std::size_t j = i + 1; j < kept_.size(); ++j)
        if (kept_[j].depth + 1 == kept_[i].depth)
            return j;
    return kept_.size();
}

// The path of kept[i] inside the bundle.
std::string Walk::keptPath(std::size_t i) const
{
    std::string path;
    for (std::size_t at = i; at < kept_.size() && kept_[at].depth > 0; at = keptParent(at))
        path = kept_[at].name + (path.empty() ? "" : "/") + path;
    return path;
}

// Whether the kept folders hold only what is kept: a bundle that others may fill can have more by now.
bool Walk::keptHoldOnlyWhatIsKept()
{
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        std::vector<std::string> allowed;
        for (std::size_t t = 0; t < last_.parts.size(); ++t)
            if (kept_[i].lastHere >> t & 1)
                allowed.push_back(last_.parts[t].back());
        for (std::size_t j = 0; j < i; ++j)
            if (keptParent(j) == i)
                allowed.push_back(kept_[j].name);
        ::lseek(kept_[i].fd.get(), 0, SEEK_SET);
        for (;;) {
            const long n = ::syscall(SYS_getdents64, kept_[i].fd.get(), buffer_.get(), kBufferSize);
            if (n <= 0)
                break;
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer_.get() + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
                    std::find(allowed.begin(), allowed.end(), name) == allowed.end())
                    return false;
            }
        }
    }
    return true;
}

// Deletes the deleted-last entries, in their order, and the folders kept for them, innermost first.
// A folder among them goes through removeTree with nothing kept, which does not come back here: the
// recursion is one level deep.
// NOLINTNEXTLINE(misc-no-recursion): one level deep, as above
Walk::Pass Walk::deleteKept()
{
    for (std::size_t t = 0; t < last_.parts.size(); ++t) {
        for (std::size_t i = 0; i < kept_.size(); ++i) {
            const Kept& k = kept_[i];
            if (!(k.lastHere >> t & 1))
                continue;
            const std::string& entry = last_.parts[t].back();
            if (::unlinkat(k.fd.get(), entry.c_str(), 0) == 0 || errno == ENOENT) {
                ++result_.deleted;
                continue;
            }
            const std::string where = keptPath(i);
            if (errno != EISDIR) {
                const int error = errno;
                result_.error = error;
                result_.entry = where + (where.empty() ? "" : "/") + entry;
                result_.locked = (error == EPERM || error == EACCES) && lockedEntry(k.fd.get(), entry);
                return Pass::Stopped;
            }
            // A folder among them goes whole, nothing in it kept.
            const TreeRemovalResult inner = removeTree(k.fd.get(), entry, {}, bounds_);
            result_.deleted += inner.deleted;
            if (!inner.ok()) {
                const std::string prefix = where + (where.empty() ? "" : "/") + entry;
                result_.error = inner.error;
                result_.entry = prefix + (inner.entry.empty() ? "" : "/" + inner.entry);
                result_.locked = inner.locked;
                result_.endless = inner.endless;
                return Pass::Stopped;
            }
        }
    }
    for (std::size_t i = 0; i < kept_.size(); ++i) {
        const std::size_t p = keptParent(i);
        const int parent = p < kept_.size() ? kept_[p].fd.get() : dirfd_;
        if (::unlinkat(parent, kept_[i].name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) {
            ++result_.deleted;
            continue;
        }
        if (errno == ENOTEMPTY || errno == EEXIST)
            return Pass::Again;  // more came meanwhile
        const int error = errno;
        result_.error = error;
        result_.entry = keptPath(i);
        result_.locked = (error == EPERM || error == EACCES) && lockedEntry(parent, kept_[i].name);
        return Pass::Stopped;
    }
    return Pass::Done;
}

// NOLINTNEXTLINE(misc-no-recursion): one level deep, see deleteKept
Walk::Pass Walk::walk()
{
    {
        UniqueFd fd(openFolderBelow(dirfd_, name_.c_str(), device_));
        if (!fd.valid()) {
            stop(errno, dirfd_, name_.c_str(), 0, false);
            return Pass::Stopped;
        }
        Frame first;
        first.fd = std::move(fd);
        first.name = name_;
        first.lastBelow = last_.all();
        first.deletedBefore = result_.deleted;
        stack_.push_back(std::move(first));
    }
    while (!stack_.empty()) {
        const std::size_t depth = stack_.size() - 1;
        Frame& frame = stack_.back();
        if (!frame.fd.valid() && !reopen(depth)) {
            stop(errno,
                 depth > 0 && stack_[depth - 1].fd.valid() ? stack_[depth - 1].fd.get() : dirfd_,
                 frame.name.c_str(),
                 depth > 0 ? depth - 1 : 0,
                 depth > 0);
            return Pass::Stopped;
        }
        if (pending_.size() > frame.pendingFrom) {
            const std::string inner = pendingTop(frame.pendingFrom);
            UniqueFd fd(openFolderBelow(frame.fd.get(), inner.c_str(), device_));
            if (!fd.valid() && (errno == EMFILE || errno == ENFILE) && depth > 0) {
                letGoOfAncestors();
                fd.reset(openFolderBelow(frame.fd.get(), inner.c_str(), device_));
            }
            if (!fd.valid()) {
                if (errno == ENOENT)
                    continue;
                if (errno != ENOTDIR && errno != ELOOP) {
                    stop(errno, frame.fd.get(), inner.c_str(), depth);
                    return Pass::Stopped;
                }
                // It is no longer a folder: it goes as a file.
                if (::unlinkat(frame.fd.get(), inner.c_str(), 0) != 0 && errno != ENOENT) {
                    stop(errno, frame.fd.get(), inner.c_str(), depth);
                    return Pass::Stopped;
                }
                ++result_.deleted;
                continue;
            }
            Frame next;
            next.fd = std::move(fd);
            next.name = inner;
            next.pendingFrom = pending_.size();
            next.lastBelow = last_.below(frame.lastBelow, depth, inner.c_str());
            next.deletedBefore = result_.deleted;
            stack_.push_back(std::move(next));
            continue;
        }
        if (frame.ended) {
            if (frame.holdsLast && frame.shortMayEnd) {
                // Kept only once read to its very end: a short read may not have been the end.
                frame.ended = false;
                frame.shortMayEnd = false;
                continue;
            }
            if (frame.holdsLast) {
                // Kept open for its deleted-last entries, which go once everything else has.
                kept_.push_back({std::move(frame.fd), std::move(frame.name), depth, frame.lastHere});
                stack_.pop_back();
                if (!stack_.empty())
                    stack_.back().holdsLast = true;
                continue;
            }
            if (depth > 0 && !stack_[depth - 1].fd.valid() && !reopen(depth - 1)) {
                stop(errno, frame.fd.get(), "", depth);
                return Pass::Stopped;
            }
            const int parent = depth > 0 ? stack_[depth - 1].fd.get() : dirfd_;
            if (::unlinkat(parent, frame.name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) {
                ++result_.deleted;
                stack_.pop_back();
                continue;
            }
            if (errno != ENOTEMPTY && errno != EEXIST) {
                stop(errno, parent, frame.name.c_str(), depth > 0 ? depth - 1 : 0, depth > 0);
                return Pass::Stopped;
            }
            frame.ended = false;
            if (frame.shortMayEnd) {
                // The read was short without being the end (a file system that gives a page a
                // read): read on to the end.
                frame.shortMayEnd = false;
                continue;
            }
            // Read to its end and still not empty: entries came meanwhile. Back over it, while
            // that goes anywhere.
            if (!mayGoBackOver(frame.deletedBefore)) {
                result_.endless = result_.deleted != frame.deletedBefore;
                stop(ENOTEMPTY, parent, frame.name.c_str(), depth > 0 ? depth - 1 : 0, depth > 0);
                return Pass::Stopped;
            }
            ::lseek(frame.fd.get(), 0, SEEK_SET);
            frame.deletedBefore = result_.deleted;
            continue;
        }
        if (deadline_ && Clock::now() > *deadline_) {
            result_.endless = true;
            stop(ENOTEMPTY, frame.fd.get(), "", depth);
            return Pass::Stopped;
        }
        const std::size_t asked = bounds_.readLimit ? std::min(bounds_.readLimit, kBufferSize) : kBufferSize;
        const long n = ::syscall(SYS_getdents64, frame.fd.get(), buffer_.get(), asked);
        if (n < 0) {
            stop(errno, frame.fd.get(), "", depth);
            return Pass::Stopped;
        }
        // A short read most likely reached the end; the folder's own removal tells for sure.
        frame.ended = n == 0 || (frame.shortMayEnd && static_cast<std::size_t>(n) < kBufferSize / 2);
        if (n == 0)
            frame.shortMayEnd = false;
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer_.get() + at);
            at += entry->d_reclen;
            const char* entryName = entry->d_name;
            if (std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0)
                continue;
            if (frame.lastBelow) {
                if (const std::uint64_t lastHere = last_.endingIn(frame.lastBelow, depth, entryName)) {
                    frame.lastHere |= lastHere;
                    frame.holdsLast = true;
                    continue;
                }
            }
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(frame.fd.get(), entryName, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                    if (errno == ENOENT)
                        continue;
                    {
                        stop(errno, frame.fd.get(), entryName, depth);
                        return Pass::Stopped;
                    }
                }
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
            }
            if (type != DT_DIR && ::unlinkat(frame.fd.get(), entryName, 0) == 0) {
                ++result_.deleted;
                continue;
            }
            if (type == DT_DIR || errno == EISDIR) {
                pending_.append(entryName);
                pending_.push_back('\0');
                continue;
            }
            if (errno != ENOENT) {
                stop(errno, frame.fd.get(), entryName, depth);
                return Pass::Stopped;
            }
        }
    }
    if (kept_.empty())
        return Pass::Done;
    // A bundle that others may fill can have more in a kept folder by now: it is gone over again.
    if (deadline_ && !keptHoldOnlyWhatIsKept())
        return Pass::Again;
    return deleteKept();
}

// NOLINTNEXTLINE(misc-no-recursion): one level deep, see deleteKept
TreeRemovalResult Walk::run()
{
    struct stat top {};
    if (::fstatat(dirfd_, name_.c_str(), &top, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? result_ : stop(errno, dirfd_, name_.c_str(), 0, false);
    if (!S_ISDIR(top.st_mode)) {
        if (::unlinkat(dirfd_, name_.c_str(), 0) != 0 && errno != ENOENT)
            return stop(errno, dirfd_, name_.c_str(), 0, false);
        result_.deleted = 1;
        return result_;
    }
    struct stat here {};
    if (::fstat(dirfd_, &here) != 0)
        return stop(errno, dirfd_, name_.c_str(), 0, false);
    // Everything below the bundle lies on the bundle's own device.
    device_ = top.st_dev;
    if (top.st_dev != here.st_dev)
        return stop(EXDEV, dirfd_, name_.c_str(), 0, false);
    // Someone else's bundle may be filled by its owner for as long as they like.
    if (top.st_uid != ::geteuid())
        deadline_ = start_ + bounds_.contendedWalk;
    buffer_ = std::make_unique<char[]>(kBufferSize);
    for (;;) {
        const std::size_t deletedBefore = result_.deleted;
        const Pass pass = walk();
        if (pass != Pass::Again)
            return result_;
        // More came into what was kept: the walk goes over the bundle again, as over a folder
        // that filled up again, within the same bounds.
        kept_.clear();
        stack_.clear();
        pending_.clear();
        if (!mayGoBackOver(deletedBefore) || (deadline_ && Clock::now() > *deadline_)) {
            result_.endless = true;
            return stop(ENOTEMPTY, dirfd_, name_.c_str(), 0, false);
        }
    }
}

}  // namespace

const std::vector<std::string>& deletedLastByDefault()
{
    // The scan lists a bundle by these: a bundle put back keeps them, so that it is listed again.
    static const std::vector<std::string> last{
        "Contents/Info.plist", "Contents/Resources/moduleinfo.json", "manifest.ttl"};
    return last;
}

bool lockedEntry(int dirfd, const std::string& name)
{
    return (!name.empty() && locked(dirfd, name.c_str(), 0)) || locked(dirfd, "", AT_EMPTY_PATH);
}

// NOLINTNEXTLINE(misc-no-recursion): one level deep, see deleteKept
TreeRemovalResult removeTree(int dirfd, const std::string& name, const std::vector<std::string>& deletedLast,
                             const TreeRemovalBounds& bounds)
{
    const LastEntries last(deletedLast);
    return Walk(dirfd, name, last, bounds).run();
}

}  // namespace rq
