/*
 * Walks a path from / one component at a time and decides whether users other than root and one
 * given owner can change the way to it. openTrustedFolder keeps the components still to walk in a
 * queue and the directories already entered in a Way, whose last descriptor is the base of the
 * next open. A link puts its target's components at the front of the queue, so they pass the same
 * checks. The first failed check fills the problem fields and ends the walk; checkFolderTrust runs
 * the same walk and adds the words.
 */
#include "FolderTrust.h"

#include "ErrorNames.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rq {
namespace {

constexpr int kMaxLinks = 40;

// Empty parts are dropped, so "/a//b/" gives a and b, and "/" alone gives nothing.
std::deque<std::string> componentsOf(const std::string& path)
{
    std::deque<std::string> parts;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t end = path.find('/', at);
        std::string part = path.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!part.empty())
            parts.push_back(std::move(part));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return parts;
}

bool writableByOthers(mode_t mode) { return (mode & (S_IWGRP | S_IWOTH)) != 0; }

// The directories walked so far, from / down: each one's descriptor, name and mode.
class Way {
public:
    bool start(FolderTrust& t)
    {
        steps_.clear();
        UniqueFd root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat st {};
        if (!root.valid() || ::fstat(root.get(), &st) != 0) {
            t.problem = kTrustRootUnreadable;
            t.error = errno;
            return false;
        }
        steps_.push_back({std::move(root), {}, st});
        return true;
    }
    void enter(UniqueFd fd, std::string name, const struct stat& st)
    {
        steps_.push_back({std::move(fd), std::move(name), st});
    }
    // The root step stays, so ".." at / remains at /, as the kernel has it.
    void up()
    {
        if (steps_.size() > 1)
            steps_.pop_back();
    }
    int fd() const { return steps_.back().fd.get(); }
    const struct stat& here() const { return steps_.back().st; }
    std::string path() const
    {
        std::string p;
        for (std::size_t i = 1; i < steps_.size(); ++i)
            p += "/" + steps_[i].name;
        return p.empty() ? "/" : p;
    }
    std::string pathOf(const std::string& name) const
    {
        return (steps_.size() > 1 ? path() : std::string()) + "/" + name;
    }
    UniqueFd take() { return std::move(steps_.back().fd); }

private:
    struct Step {
        UniqueFd fd;
        std::string name;
        struct stat st;
    };
    std::vector<Step> steps_;
};

}  // namespace

OpenedFolder openTrustedFolder(const std::filesystem::path& folder, uid_t owner)
{
    OpenedFolder out;
    FolderTrust& t = out.trust;
    const auto ownerOk = [owner](uid_t uid) { return uid == 0 || uid == owner; };
    if (!folder.is_absolute()) {
        t.problem = kTrustNotAbsolute;
        t.at = folder.string();
        return out;
    }
    Way way;
    if (!way.start(t))
        return out;
    if (!ownerOk(way.here().st_uid)) {
        t.problem = kTrustOwner;
        t.at = way.path();
        t.uid = static_cast<long>(way.here().st_uid);
        return out;
    }
    std::deque<std::string> todo = componentsOf(folder.string());
    int links = 0;
    while (!todo.empty()) {
        const std::string part = std::move(todo.front());
        todo.pop_front();
        if (part == ".")
            continue;
        // Going up returns to the descriptor kept from the walk instead of opening "..". After a
        // link this is the parent of the link's target: with /a/l leading to /b/c, /a/l/.. is /b.
        if (part == "..") {
            way.up();
            continue;
        }
        const std::string next = way.pathOf(part);
        // With O_PATH and O_NOFOLLOW a link is opened as itself, so its own owner can be checked
        // before it is followed.
        UniqueFd fd(::openat(way.fd(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
            t.missing = errno == ENOENT;
            t.problem = t.missing ? kTrustMissing : kTrustUnreachable;
            t.at = next;
            t.error = t.missing ? 0 : errno;
            return out;
        }
        const mode_t parentMode = way.here().st_mode;
        // The parent's mode is judged together with the entry's owner: in a folder of mode 1777 an
        // entry of root or owner passes, since the sticky bit keeps others from renaming or
        // removing it, while in mode 0777 no entry does.
        if (writableByOthers(parentMode) && (!(parentMode & S_ISVTX) || !ownerOk(st.st_uid))) {
            t.problem = kTrustOthersWrite;
            t.at = way.path();
            return out;
        }
        if (!ownerOk(st.st_uid)) {
            t.problem = kTrustOwner;
            t.at = next;
            t.uid = static_cast<long>(st.st_uid);
            return out;
        }
        if (S_ISLNK(st.st_mode)) {
            // Bounds loops of links: the 41st link on one walk is refused, and starting again from
            // / does not reset the count.
            if (++links > kMaxLinks) {
                t.problem = kTrustTooManyLinks;
                t.at = folder.string();
                return out;
            }
            std::vector<char> target(static_cast<std::size_t>(PATH_MAX) + 1);
            // The empty path reads the link behind the descriptor just checked, not whatever bears
            // its name by now.
            const ssize_t n = ::readlinkat(fd.get(), "", target.data(), target.size() - 1);
            if (n < 0) {
                t.problem = kTrustLinkUnreadable;
                t.at = next;
                t.error = errno;
                return out;
            }
            const std::string to(target.data(), static_cast<std::size_t>(n));
            const std::deque<std::string> parts = componentsOf(to);
            todo.insert(todo.begin(), parts.begin(), parts.end());
            // An absolute target starts again from a fresh root; a relative one goes on from the
            // folder holding the link, since the link itself was never entered.
            if (!to.empty() && to.front() == '/' && !way.start(t))
                return out;
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            t.problem = kTrustNotAFolder;
            t.at = next;
            return out;
        }
        way.enter(std::move(fd), part, st);
    }
    // The loop judges a folder's mode only when something in it is opened, so the last folder is
    // judged here. Its sticky bit does not help: a /tmp of mode 1777 is itself refused, though a
    // folder of owner's inside it can pass.
    if (writableByOthers(way.here().st_mode)) {
        t.problem = kTrustOthersWrite;
        t.at = way.path();
        return out;
    }
    t.trusted = true;
    t.real = way.path();
    out.folder = way.take();
    return out;
}

FolderTrust checkFolderTrust(const std::filesystem::path& folder, uid_t owner)
{
    FolderTrust trust = openTrustedFolder(folder, owner).trust;
    if (trust.problem)
        trust.why = trustWords(trust.problem, trust.at, trust.uid, trust.error);
    return trust;
}

std::string trustWords(const std::string& problem, const std::string& at, long uid, int error)
{
    const std::string user = std::to_string(uid);
    const std::string system = error ? errorDescription(error) : std::string("unknown error");
    if (problem == kTrustNotAbsolute)
        return at + " is not an absolute path";
    if (problem == kTrustRootUnreadable)
        return "/ cannot be read";
    if (problem == kTrustMissing)
        return at + " does not exist";
    if (problem == kTrustUnreachable)
        return at + " cannot be reached: " + system;
    if (problem == kTrustOthersWrite)
        return "other users can change " + at;
    if (problem == kTrustOwner)
        return at + " belongs to user " + user;
    if (problem == kTrustTooManyLinks)
        return "too many links on the way to " + at;
    if (problem == kTrustLinkUnreadable)
        return at + " cannot be read";
    if (problem == kTrustNotAFolder)
        return at + " is not a folder";
    // A code without words of its own is passed through with its path, so the caller still gets
    // some text.
    return at.empty() ? problem : problem + ": " + at;
}

}  // namespace rq
