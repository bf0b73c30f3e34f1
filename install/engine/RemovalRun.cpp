#include "RemovalRun.h"

#include "install/FolderNames.h"
#include "install/MountTable.h"
#include "install/RemovalLock.h"
#include "install/RemovalReport.h"
#include "install/StagingFolders.h"
#include "install/TreeRemoval.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/random.h>
#include <thread>
#include <unistd.h>

namespace rq {
namespace {

// The names in a folder, read through a descriptor of their own.
std::vector<std::string> namesIn(int folder)
{
    std::vector<std::string> names;
    FolderNames listing(folder, ".");
    while (const dirent* e = listing.next())
        names.emplace_back(e->d_name);
    return names;
}

std::string randomSuffix()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[8] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        const auto seed = static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(::time(nullptr));
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (i * 4));
    }
    std::string s;
    for (const unsigned char b : bytes)
        s.push_back(kLetters[b % (sizeof kLetters - 1)]);
    return s;
}

// Moves name from one folder to another, never replacing what is there.
int moveWithoutReplacing(int fromFolder, const std::string& name, int toFolder)
{
    if (::renameat2(fromFolder, name.c_str(), toFolder, name.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // A file system that cannot promise it: the target folder is this removal's own, so a look first serves.
    struct stat st {};
    if (::fstatat(toFolder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return ::renameat(fromFolder, name.c_str(), toFolder, name.c_str()) == 0 ? 0 : errno;
}

}  // namespace

void ReportOut::write(const std::string& line)
{
    const std::lock_guard<std::mutex> hold(mutex_);
    std::size_t done = 0;
    while (!gone_ && done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            gone_ = true;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

RemovalRun::RemovalRun(Settings settings, ReportOut& out) : settings_(std::move(settings)), out_(out) {}

void RemovalRun::report(const char* kind, const std::string& path, const std::string& why, const std::string& where)
{
    if (std::strcmp(kind, "removed") != 0 && std::strcmp(kind, "absent") != 0 &&
        std::strcmp(kind, "earlier-removed") != 0)
        status_ = 1;
    out_.write(reportLine(kind, path, why, where));
}

void RemovalRun::open()
{
    std::vector<struct stat> trusted;
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        Folder& f = folders_[i];
        f.text = settings_.folders[i];
        f.opened = openTrustedFolder(f.text, settings_.owner);
        if (f.opened.trust.trusted && ::fstat(f.opened.folder.get(), &f.st) == 0)
            trusted.push_back(f.st);
        else if (f.opened.trust.trusted)
            f.opened.trust = {false, false, {}, f.text + " cannot be read"};
    }
    std::string why;
    lock_ = RemovalLock::take(trusted, settings_.owner, settings_.lockWait, why);
    if (!lock_) {
        lockRefused_ = why;
        return;
    }
    const std::optional<MountTable> mounts = MountTable::read();
    for (Folder& f : folders_) {
        if (!f.opened.trust.trusted)
            continue;
        if (mounts)
            f.mounted = mounts->entriesWithMounts(f.opened.trust.real.string());
        finishLeftovers(f);
    }
}

void RemovalRun::finishLeftovers(Folder& f)
{
    const int folder = f.opened.folder.get();
    for (const std::string& name : namesIn(folder)) {
        struct stat st {};
        if (!isStagingName(name) || f.mounted.count(name) ||
            ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_dev != f.st.st_dev)
            continue;
        UniqueFd staging(::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!staging.valid())
            continue;
        for (const std::string& bundle : namesIn(staging.get())) {
            const std::string path = f.text + "/" + bundle;
            const TreeRemovalResult r = removeTree(staging.get(), bundle);
            if (r.ok())
                report("earlier-removed", path);
            else if (moveWithoutReplacing(staging.get(), bundle, folder) == 0)
                report("earlier-failed",
                       path,
                       "partly deleted by an earlier removal, and put back in its folder: " + r.why);
            else
                report("earlier-failed",
                       path,
                       "partly deleted by an earlier removal: " + r.why,
                       f.text + "/" + name + "/" + bundle);
        }
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
}

bool RemovalRun::ensureStaging(Folder& f)
{
    const std::lock_guard<std::mutex> hold(f.stagingMutex);
    if (f.staging.valid())
        return true;
    if (f.stagingError)
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = kStagingPrefix + randomSuffix();
        if (::mkdirat(f.opened.folder.get(), name.c_str(), 0755) != 0) {
            if (errno == EEXIST)
                continue;
            f.stagingError = errno;
            return false;
        }
        UniqueFd fd(::openat(f.opened.folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || st.st_uid != ::geteuid()) {
            f.stagingError = fd.valid() ? EPERM : errno;
            return false;
        }
        f.staging = std::move(fd);
        f.stagingName = name;
        return true;
    }
    f.stagingError = EEXIST;
    return false;
}

void RemovalRun::settle(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return report("refused", path, "not an absolute path");
    const std::size_t slash = path.rfind('/');
    const std::string parent = path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    Folder* f = nullptr;
    for (Folder& candidate : folders_)
        if (candidate.text == parent)
            f = &candidate;
    if (!f)
        return report("refused", path, "not an entry directly inside a plug-in folder");
    if (name.empty() || name == "." || name == ".." || isStagingName(name))
        return report("refused", path, "not a bundle name");
    if (f->opened.trust.missing)
        return report("absent", path);
    if (!f->opened.trust.trusted)
        return report("refused", path, "the plug-in folder is not safe to work in: " + f->opened.trust.why);
    if (!lockRefused_.empty())
        return report("refused", path, lockRefused_);

    const int folder = f->opened.folder.get();
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? report("absent", path) : report("failed", path, describeError(errno, folder, name));
    if (f->mounted.count(name) || (S_ISDIR(st.st_mode) && st.st_dev != f->st.st_dev))
        return report("refused", path, "another file system is mounted at or inside it");
    if (!ensureStaging(*f)) {
        // A full disk leaves no room for a staging folder, yet deleting is what frees it.
        if (f->stagingError == ENOSPC || f->stagingError == EDQUOT)
            return removeInPlace(path, *f, name);
        return report(
            "failed", path, "it could not be moved out of its folder: " + describeError(f->stagingError, folder, "."));
    }
    const int moved = moveWithoutReplacing(folder, name, f->staging.get());
    if (moved == 0)
        return removeStaged(path, *f, name);
    if (moved == ENOENT)
        return report("absent", path);
    // A folder that cannot be renamed in one step (a lower layer of an overlay) is never copied.
    if (moved == EXDEV)
        return removeInPlace(path, *f, name);
    if (moved == EBUSY)
        return report("refused", path, "another file system is mounted at or inside it");
    report("failed", path, describeError(moved, folder, name));
}

void RemovalRun::removeStaged(const std::string& path, Folder& f, const std::string& name)
{
    const TreeRemovalResult r = removeTree(f.staging.get(), name);
    if (r.ok())
        return report("removed", path);
    const bool partly = r.deleted > 0;
    if (moveWithoutReplacing(f.staging.get(), name, f.opened.folder.get()) == 0)
        return report("failed", path, partly ? "partly deleted, and put back in its folder: " + r.why : r.why);
    report("failed", path, (partly ? "partly deleted: " : "") + r.why, f.text + "/" + f.stagingName + "/" + name);
}

void RemovalRun::removeInPlace(const std::string& path, Folder& f, const std::string& name)
{
    const TreeRemovalResult r = removeTree(f.opened.folder.get(), name);
    if (r.ok())
        return report("removed", path);
    report("failed", path, r.deleted > 0 ? "partly deleted where it stands: " + r.why : r.why);
}

int RemovalRun::run(const std::vector<std::string>& paths)
{
    open();
    // Deleting is the file system's work: a few bundles at a time keep more of it going at once.
    unsigned workers =
        settings_.workers ? settings_.workers : std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    workers = static_cast<unsigned>(std::min<std::size_t>(workers, std::max<std::size_t>(1, paths.size() / 16)));
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++)
            settle(paths[i]);
    };
    std::vector<std::thread> helpers;
    for (unsigned w = 1; w < workers; ++w)
        helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers)
        t.join();
    for (Folder& f : folders_)
        if (f.staging.valid())
            ::unlinkat(f.opened.folder.get(), f.stagingName.c_str(), AT_REMOVEDIR);
    return status_;
}

}  // namespace rq
