/*
 * Settles a list of paths, each deleted, held, refused or found absent, and reports each on a line
 * of its own. open comes first, on the calling thread: it checks the folders, takes the lock,
 * reads the mounts, decides the entry rules and finishes what earlier removals left. Then settle
 * runs for several indexes at a time, reading what open prepared; the flags and counters shared
 * there are atomic, and the holdings have mutexes. Bundles change place by renames that replace
 * nothing, and what cannot be deleted is put back or set aside. Clean-up comes last, with the lock
 * let go before unsettled paths are reported.
 */
#include "RemovalRun.h"

#include "AtOnce.h"
#include "PluginFolderPaths.h"
#include "install/ErrorNames.h"
#include "install/FdReading.h"
#include "install/FolderNames.h"
#include "install/HeldRemovals.h"
#include "install/MountTable.h"
#include "install/StagingFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace rq {
namespace {

// The names in a folder, read through a descriptor of their own.
std::vector<std::string> namesIn(int folder)
{
    // The whole list is gathered before the caller deletes or renames anything, so its changes
    // cannot disturb the listing.
    std::vector<std::string> names;
    FolderNames listing(folder, ".");
    while (const dirent* e = listing.next())
        names.emplace_back(e->d_name);
    return names;
}

Cause causeOf(const TreeRemovalResult& r)
{
    Cause cause;
    cause.reason = r.endless ? reason::kEndless : "";
    cause.error = errorName(r.error);
    cause.entry = r.entry;
    cause.locked = r.locked;
    // One deleted entry is enough: the bundle is then no longer whole, even if it is put back.
    cause.partly = r.deleted > 0;
    return cause;
}

Cause errorCause(int error, int folder, const std::string& name)
{
    Cause cause;
    cause.error = errorName(error);
    // Only these two errors can come from a lock on the entry, so the entry is not examined for
    // others.
    cause.locked = (error == EPERM || error == EACCES) && lockedEntry(folder, name);
    return cause;
}

Cause trustCause(const FolderTrust& trust)
{
    Cause cause;
    cause.reason = reason::kUnsafeFolder;
    cause.trust = trust.problem ? trust.problem : "";
    cause.detail = trust.at;
    cause.uid = trust.uid;
    // Zero means that no system call failed: the folder was judged unfit by what was found there.
    if (trust.error)
        cause.error = errorName(trust.error);
    return cause;
}

// What a stuck bundle's record holds: its line as reported, without what changes at every try.
std::string recordLine(const std::string& path, Cause cause, const std::string& where)
{
    // finishStuck searches the old record for this exact text, so a field that varied would make
    // an unchanged failure look new. The cause is a copy; the caller's keeps its value.
    cause.partly = false;
    return reportLine("earlier-failed", path, cause, where);
}

}  // namespace

RemovalRun::RemovalRun(Settings settings, ReportOut& out) : settings_(std::move(settings)), out_(out) {}

void RemovalRun::report(std::size_t index, const char* kind, const Cause& cause, const std::string& where)
{
    // The status is only ever raised to 1, so the order in which workers report does not matter.
    if (std::strcmp(kind, "removed") != 0 && std::strcmp(kind, "absent") != 0 && std::strcmp(kind, "held") != 0)
        status_ = 1;
    out_.write(reportLine(kind, (*paths_)[index], cause, where));
    // Set after the line is handed over: if building it runs out of memory, the path still counts
    // as unsettled and failUnsettled reports it.
    settled_[index] = true;
}

// Leftovers have no index among the given paths, so settled_ is not touched, yet one that fails
// raises the exit status too.
void RemovalRun::reportEarlier(const char* kind, const std::string& path, const Cause& cause, const std::string& where)
{
    if (std::strcmp(kind, "earlier-removed") != 0)
        status_ = 1;
    out_.write(reportLine(kind, path, cause, where));
}

void RemovalRun::failUnsettled(const Cause& cause)
{
    for (std::size_t i = 0; paths_ && i < paths_->size(); ++i) {
        if (settled_[i])
            continue;
        // Caught for each path, so that one line without memory does not cost the later paths
        // theirs.
        try {
            report(i, "failed", cause);
        } catch (const std::bad_alloc&) {
            // Left unreported: the program says it cannot tell what became of it.
        }
    }
}

// Compares text alone: a folder given as /p/q is not found as /p/q/ or through a link. The index
// given back is also the folder's number in rules_.
RemovalRun::Folder* RemovalRun::folderOf(const std::string& parent, std::size_t* at)
{
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        if (folders_[i]->given.path == parent) {
            if (at)
                *at = i;
            return folders_[i].get();
        }
    }
    return nullptr;
}

void RemovalRun::open(const std::vector<std::string>& paths)
{
    std::vector<RemovalLock::Folder> trusted;
    for (const EngineFolder& given : settings_.folders) {
        // A folder given twice is opened once, so that a path leads to one Folder and one index.
        if (folderOf(given.path))
            continue;
        auto f = std::make_unique<Folder>();
        f->given = given;
        f->opened = openTrustedFolder(given.path, settings_.owner);
        FolderTrust& trust = f->opened.trust;
        // Without its stat the folder cannot be used: settle compares its device, and ownedHere is
        // given it for the working folders. It becomes untrusted, with the error as the reason.
        if (trust.trusted && ::fstat(f->opened.folder.get(), &f->st) != 0) {
            trust = {};
            trust.problem = kTrustUnreachable;
            trust.at = given.path;
            trust.error = errno;
        }
        // An untrusted folder takes no part in the lock but stays in folders_, so that settle can
        // say why its paths are refused.
        if (trust.trusted)
            trusted.push_back({f->st, f->opened.folder.get()});
        folders_.push_back(std::move(f));
    }
    RemovalLock::Refusal refusal;
    lock_ = RemovalLock::take(trusted, settings_.owner, settings_.lockWait, refusal);
    // Returning here leaves rules_ empty. settle therefore has to look at refuseAll_ before it
    // uses the rules.
    if (!lock_) {
        Cause cause;
        cause.reason = refusal.reason;
        if (refusal.error)
            cause.error = errorName(refusal.error);
        cause.detail = refusal.at;
        refuseAll_ = cause;
        return;
    }
    // Without the mount table a mount inside a bundle could go unseen: nothing is touched.
    int error = 0;
    const std::optional<MountTable> mounts = MountTable::read(error);
    if (!mounts) {
        refuseAll_ = because(reason::kMountTable, errorName(error));
        return;
    }
    // One element for each folder in the order of folders_, untrusted ones included. Were the
    // first of two left out, index 1 from folderOf would no longer mean the second.
    std::vector<EngineFolder> real;
    std::vector<std::string> pluginFolders;
    for (const auto& f : folders_) {
        if (f->opened.trust.trusted)
            pluginFolders.push_back(f->opened.trust.real.string());
        real.push_back({f->given.kind, f->opened.trust.trusted ? f->opened.trust.real.string() : f->given.path});
    }
    for (const auto& f : folders_) {
        if (!f->opened.trust.trusted)
            continue;
        f->mounted = mounts->entriesWithMounts(f->opened.trust.real.string());
        f->holdingRoot =
            !settings_.holding.empty()
                ? settings_.holding.string()
                : holdingFolderFor(f->opened.trust.real, generated::kHoldingFolder, *mounts, pluginFolders).string();
    }
    // The shared folders' entries are decided for before anything is touched: a component's
    // product may be among the paths.
    rules_.emplace(std::move(real), settings_.packageDatabase);
    std::vector<std::pair<std::size_t, std::string>> entries;
    for (const std::string& path : paths) {
        // For /p/q/X the last slash is at 4, so the parent is /p/q and the name X. Paths that
        // match no trusted folder are passed over here; settle gives them their reason.
        const std::size_t slash = path.rfind('/');
        std::size_t at = 0;
        const Folder* f = slash == std::string::npos ? nullptr : folderOf(path.substr(0, slash), &at);
        if (f && f->opened.trust.trusted)
            entries.emplace_back(at, path.substr(slash + 1));
    }
    rules_->decide(entries);
    for (const auto& f : folders_)
        if (f->opened.trust.trusted)
            finishLeftovers(*f);
}

// Only a name already taken is tried again, up to 100 times. Any other failure gives up and
// returns reportedAs, where the bundle still lies.
std::string RemovalRun::setAside(Folder& f, int from, const std::string& name, const std::string& path,
                                 const std::string& reportedAs, const Cause& cause)
{
    const int folder = f.opened.folder.get();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string stuckName = randomName(kStuckPrefix);
        if (::mkdirat(folder, stuckName.c_str(), 0755) != 0) {
            if (errno == EEXIST)
                continue;
            return reportedAs;
        }
        UniqueFd stuck(::openat(folder, stuckName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // The bundle enters only a folder opened without following a link and checked by
        // ownedHere. When a step fails, the new folder is empty and is removed again.
        if (!stuck.valid() || !ownedHere(stuck.get(), f.st) || moveWithoutReplacing(from, name, stuck.get()) != 0) {
            ::unlinkat(folder, stuckName.c_str(), AT_REMOVEDIR);
            return reportedAs;
        }
        std::string where = f.given.path + "/" + stuckName + "/" + name;
        const std::string record = recordLine(path, cause, where);
        UniqueFd file(::openat(stuck.get(), kStuckRecord, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        // A record cut short is worse than none, so it is deleted. The bundle stays aside, and the
        // next finishStuck, finding no line for it, names it again.
        if (file.valid() && ::write(file.get(), record.data(), record.size()) != static_cast<ssize_t>(record.size()))
            ::unlinkat(stuck.get(), kStuckRecord, 0);
        return where;
    }
    return reportedAs;
}

// Tries once more to delete what was set aside. Each bundle is deleted, put back into the folder
// under its own name, or left here with its line in the new record.
void RemovalRun::finishStuck(Folder& f, const std::string& stuckName)
{
    const int folder = f.opened.folder.get();
    UniqueFd stuck(::openat(folder, stuckName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // With a mount at or below it the stuck folder is left alone entirely, so that no deletion
    // reaches into another file system.
    if (!stuck.valid() || !ownedHere(stuck.get(), f.st) || f.mounted.count(stuckName))
        return;
    std::string record;
    {
        // O_NONBLOCK keeps the open from waiting for a writer should a pipe lie under this name. A
        // record that cannot be read counts as empty, so what is still stuck is named again.
        UniqueFd file(::openat(stuck.get(), kStuckRecord, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (file.valid())
            record = readToEnd(file.get(), 64 * 1024).value_or(std::string());
    }
    std::string stillStuck;
    for (const std::string& bundle : namesIn(stuck.get())) {
        if (bundle == kStuckRecord)
            continue;
        const std::string path = f.given.path + "/" + bundle;
        const std::string where = f.given.path + "/" + stuckName + "/" + bundle;
        const TreeRemovalResult r = removeTree(stuck.get(), bundle, settings_.deletedLast, settings_.bounds);
        if (r.ok()) {
            reportEarlier("earlier-removed", path);
            continue;
        }
        Cause cause = causeOf(r);
        if (moveWithoutReplacing(stuck.get(), bundle, folder) == 0) {
            cause.putBack = true;
            cause.partly = true;
            reportEarlier("earlier-failed", path, cause);
            continue;
        }
        // Named again only when something changed: more of it went, or what stops it is another thing.
        const std::string line = recordLine(path, cause, where);
        stillStuck += line;
        cause.partly = true;
        // A try that deletes nothing and meets the same error finds its line in the record and
        // stays silent. One that deletes three entries, or fails with another error, is reported.
        if (r.deleted > 0 || record.find(line) == std::string::npos)
            reportEarlier("earlier-failed", path, cause, where);
    }
    // Nothing is left to explain, so record and folder both go. The folder's removal works only on
    // an empty one, so anything else that appeared in it is kept.
    if (stillStuck.empty()) {
        ::unlinkat(stuck.get(), kStuckRecord, 0);
        ::unlinkat(folder, stuckName.c_str(), AT_REMOVEDIR);
        return;
    }
    // An unchanged record is not written again. A changed one is deleted first, because O_EXCL
    // refuses a file that exists.
    if (stillStuck != record) {
        ::unlinkat(stuck.get(), kStuckRecord, 0);
        UniqueFd file(::openat(stuck.get(), kStuckRecord, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.valid() &&
            ::write(file.get(), stillStuck.data(), stillStuck.size()) != static_cast<ssize_t>(stillStuck.size()))
            ::unlinkat(stuck.get(), kStuckRecord, 0);
    }
}

void RemovalRun::finishLeftovers(Folder& f)
{
    const int folder = f.opened.folder.get();
    // Stuck folders come before staging folders: setAside below may make new stuck ones, and these
    // are left for the next removal instead of being tried again at once.
    for (const std::string& name : namesIn(folder))
        if (isStuckName(name))
            finishStuck(f, name);
    for (const LeftStaging& left : stagingLeftIn(folder, f.st)) {
        if (f.mounted.count(left.name))
            continue;
        for (const std::string& bundle : namesIn(left.fd.get())) {
            const std::string path = f.given.path + "/" + bundle;
            const TreeRemovalResult r = removeTree(left.fd.get(), bundle, settings_.deletedLast, settings_.bounds);
            if (r.ok()) {
                reportEarlier("earlier-removed", path);
                continue;
            }
            Cause cause = causeOf(r);
            cause.partly = true;  // by the removal that was interrupted, at least
            if (moveWithoutReplacing(left.fd.get(), bundle, folder) == 0) {
                cause.putBack = true;
                reportEarlier("earlier-failed", path, cause);
                continue;
            }
            // If no stuck folder can be made, the bundle stays in the old staging folder. The
            // removal of that folder below then fails because it is not empty, and a later run can
            // find it again.
            const std::string where =
                setAside(f, left.fd.get(), bundle, path, f.given.path + "/" + left.name + "/" + bundle, cause);
            reportEarlier("earlier-failed", path, cause, where);
        }
        ::unlinkat(folder, left.name.c_str(), AT_REMOVEDIR);
    }
}

// The checks run from the path's text to its folder, to what refuses everything, to the entry
// itself. So a path in a missing folder is absent even when the lock was refused, and nothing is
// renamed before every check has passed.
void RemovalRun::settle(std::size_t index)
{
    const std::string& path = (*paths_)[index];
    if (path.empty() || path.front() != '/')
        return report(index, "refused", because(reason::kNotAbsolute));
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    std::size_t at = 0;
    Folder* f = folderOf(path.substr(0, slash), &at);
    if (!f)
        return report(index, "refused", because(reason::kNotInFolder));
    // The path /p/q/ has the folder /p/q and an empty name, and would otherwise mean the folder
    // itself. The removal's own working folders cannot be named as bundles either.
    if (name.empty() || name == "." || name == ".." || isRemovalsOwnName(name))
        return report(index, "refused", because(reason::kNotBundleName));
    if (f->opened.trust.missing)
        return report(index, "absent");
    if (!f->opened.trust.trusted)
        return report(index, "refused", trustCause(f->opened.trust));
    // Has to stand before the use of rules_, which open leaves unset whenever refuseAll_ is set.
    if (refuseAll_)
        return report(index, "refused", *refuseAll_);

    const int folder = f->opened.folder.get();
    struct stat st {};
    // A symbolic link is looked at as itself: its target is neither examined nor needed for the
    // entry to count as present.
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? report(index, "absent") : report(index, "failed", errorCause(errno, folder, name));
    // The set of mounts dates from open. Comparing devices also catches a file system mounted on
    // the entry itself since then.
    if (f->mounted.count(name) || (S_ISDIR(st.st_mode) && st.st_dev != f->st.st_dev))
        return report(index, "refused", because(reason::kMounted));
    if (const std::optional<Cause> refusal = rules_->refusal(at, name))
        return report(index, "refused", *refusal);
    // What was to be held and could not be is deleted, and its report says so.
    Cause gone;
    if (settings_.hold) {
        if (holdBundle(index, *f, name))
            return;
        gone = because(reason::kNotHeld);
    }
    if (!f->staging.ensure(folder, f->st)) {
        // A full disk leaves no room for a staging folder, yet deleting is what frees it.
        if (f->staging.error() == ENOSPC || f->staging.error() == EDQUOT)
            return removeInPlace(index, *f, name, gone);
        return report(index, "failed", because(reason::kNotMoved, errorName(f->staging.error())));
    }
    // Gives 0 or an errno value, and the branches below tell them apart. ENOENT means that the
    // entry went away after the fstatat above.
    const int moved = moveWithoutReplacing(folder, name, f->staging.fd());
    if (moved == 0)
        return removeStaged(index, *f, name, gone);
    if (moved == ENOENT)
        return report(index, "absent");
    // A folder that cannot be renamed in one step (a lower layer of an overlay) is never copied.
    if (moved == EXDEV)
        return removeInPlace(index, *f, name, gone);
    // Renaming a mount point answers EBUSY, so this is a mount that appeared after the checks.
    if (moved == EBUSY)
        return report(index, "refused", because(reason::kMounted));
    report(index, "failed", errorCause(moved, folder, name));
}

void RemovalRun::removeStaged(std::size_t index, Folder& f, const std::string& name, const Cause& gone)
{
    const TreeRemovalResult r = removeTree(f.staging.fd(), name, settings_.deletedLast, settings_.bounds);
    if (r.ok())
        return report(index, "removed", gone);
    Cause cause = causeOf(r);
    // What remains goes back under its own name if that is still free. Otherwise setAside keeps
    // it, and the report names the place where it lies.
    if (moveWithoutReplacing(f.staging.fd(), name, f.opened.folder.get()) == 0) {
        cause.putBack = true;
        return report(index, "failed", cause);
    }
    const std::string path = (*paths_)[index];
    report(index,
           "failed",
           cause,
           setAside(f, f.staging.fd(), name, path, f.given.path + "/" + f.staging.name() + "/" + name, cause));
}

// Deletes under the bundle's own name, without staging. After a failure the rest lies where it
// was, so there is nothing to put back, and inPlace says so.
void RemovalRun::removeInPlace(std::size_t index, Folder& f, const std::string& name, const Cause& gone)
{
    const TreeRemovalResult r = removeTree(f.opened.folder.get(), name, settings_.deletedLast, settings_.bounds);
    if (r.ok())
        return report(index, "removed", gone);
    Cause cause = causeOf(r);
    cause.inPlace = true;
    report(index, "failed", cause);
}

RemovalRun::Holding* RemovalRun::holdingFor(Folder& f)
{
    Holding* h = nullptr;
    {
        // This mutex covers only the lookup. The slower making of the folder is done under the
        // holding's own mutex, so workers bound for another holding folder do not wait for it.
        const std::lock_guard<std::mutex> hold(holdingsMutex_);
        std::unique_ptr<Holding>& slot = holdings_[f.holdingRoot];
        if (!slot)
            slot = std::make_unique<Holding>();
        h = slot.get();
    }
    const std::lock_guard<std::mutex> hold(h->mutex);
    if (h->tried)
        return h;
    // Set before the work, so a failure is final for this run: later bundles get the same error
    // without another try. Callers tell success by whether folder is valid.
    h->tried = true;
    // The holding folder is root's (or the engine's user's), readable by all, and nobody else's to change.
    const std::filesystem::path root(f.holdingRoot);
    std::filesystem::path made;
    // Makes each level in turn: for /a/b these are /, /a and /a/b. A level that exists is accepted
    // here and judged by openTrustedFolder afterwards.
    for (const std::filesystem::path& part : root) {
        made /= part;
        if (::mkdir(made.c_str(), 0755) != 0 && errno != EEXIST) {
            h->error = errno;
            return h;
        }
    }
    OpenedFolder opened = openTrustedFolder(root, settings_.owner);
    if (!opened.trust.trusted) {
        h->error = EPERM;
        return h;
    }
    UniqueFd holding(::openat(opened.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    // The holding folder has to belong to the user this runs as. Its mode is then set outright,
    // since a umask of 077 would have cut 0755 to 0700 at mkdir.
    if (!holding.valid() || ::fstat(holding.get(), &st) != 0 || st.st_uid != ::geteuid()) {
        h->error = holding.valid() ? EPERM : errno;
        return h;
    }
    ::fchmod(holding.get(), 0755);
    // An existing folder of this id is an error, not reused: two removals under one id would mix
    // their records and numbers.
    if (::mkdirat(holding.get(), settings_.removalId.c_str(), 0755) != 0) {
        h->error = errno;
        return h;
    }
    h->folder.reset(
        ::openat(holding.get(), settings_.removalId.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!h->folder.valid()) {
        h->error = errno;
        return h;
    }
    ::fchmod(h->folder.get(), 0755);
    h->record.reset(
        ::openat(h->folder.get(), kHeldRecord, O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!h->record.valid()) {
        h->error = errno;
        // holdBundle and closeHoldings go by this descriptor, so a holding without a record must
        // not look usable.
        h->folder.reset();
        return h;
    }
    ::fchmod(h->record.get(), 0644);
    h->path = (root / settings_.removalId).string();
    return h;
}

bool RemovalRun::holdBundle(std::size_t index, Folder& f, const std::string& name)
{
    // No folder on its file system lies outside the plug-in folders: it goes as a bundle that cannot
    // be moved in one step goes, and the report says it was not held.
    if (f.holdingRoot.empty())
        return false;
    Holding* h = holdingFor(f);
    if (!h->folder.valid()) {
        // Not deleted instead: a removal is one that can be undone (a full disk included).
        report(index, "failed", because(reason::kNotHeld, errorName(h->error)));
        return true;
    }
    const std::string& path = (*paths_)[index];
    // Bundles are held under a number, not their name, so /a/X and /b/X can lie side by side as 1
    // and 2; the record ties each number to its path. One counter serves all holdings, and a
    // bundle that does not move leaves a gap.
    const std::string number = std::to_string(++heldNumber_);
    {
        // Recorded before it moves: a removal killed between the two leaves a line without a bundle,
        // never a bundle without its line.
        const std::lock_guard<std::mutex> hold(h->mutex);
        const std::string line = heldRecordLine({number, path});
        if (::write(h->record.get(), line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            report(index, "failed", because(reason::kNotHeld, errorName(errno ? errno : EIO)));
            return true;
        }
    }
    // Synced outside the lock: the workers' syncs of the one record are then done together.
    if (::fdatasync(h->record.get()) != 0) {
        // The bundle has not moved yet: it stays where it was unless its line is known to be on
        // disk.
        report(index, "failed", because(reason::kNotHeld, errorName(errno ? errno : EIO)));
        return true;
    }
    const int moved = moveWithoutReplacing(f.opened.folder.get(), name, h->folder.get(), number);
    if (moved == 0) {
        const std::lock_guard<std::mutex> hold(h->mutex);
        // Counted before the report, so that closeHoldings keeps the record and folder even if the
        // report line runs out of memory.
        ++h->held;
        report(index, "held", {}, h->path + "/" + number);
        return true;
    }
    if (moved == ENOENT) {
        report(index, "absent");
        return true;
    }
    // One that cannot be moved in one step there (a lower layer of an overlay) is never copied:
    // it goes the way of a removal, and says that it could not be held.
    return moved != EXDEV ? (report(index, "failed", errorCause(moved, f.opened.folder.get(), name)), true) : false;
}

void RemovalRun::closeHoldings()
{
    for (auto& [root, h] : holdings_) {
        // No worker is left by now, so the count is read without the mutex. With a count of 0 the
        // record may still hold lines, but only for bundles that never moved.
        if (!h->folder.valid() || h->held > 0)
            continue;
        // Nothing was held there: no empty removal is left to list.
        ::unlinkat(h->folder.get(), kHeldRecord, 0);
        const std::filesystem::path folder(h->path);
        ::rmdir(folder.c_str());
    }
}

int RemovalRun::run(const std::vector<std::string>& paths)
{
    paths_ = &paths;
    settled_ = std::make_unique<std::atomic<bool>[]>(paths.size());
    // Made up front, while there is still memory for it, as the reason for paths that no worker
    // could settle.
    Cause unsettled = because(reason::kNoMemory, errorName(ENOMEM));
    try {
        open(paths);
        forEachAtOnce(paths.size(), settings_.workers, [this](std::size_t i) {
            // Caught within the one index, so the others go on. The path keeps its settled_ flag
            // false, which is how failUnsettled finds it.
            try {
                settle(i);
            } catch (const std::bad_alloc&) {
                // Reported once the others are settled, when there is memory again.
            }
        });
    } catch (const std::bad_alloc&) {
    } catch (const std::system_error& e) {
        unsettled = because("", errorName(e.code().value()));
    }
    // Done under the lock, so that the next removal does not come upon this one's staging folders
    // as leftovers.
    for (const auto& f : folders_)
        f->staging.removeIfEmpty(f->opened.folder.get());
    closeHoldings();
    // The file work is over: the next removal may begin while the report is still on its way.
    lock_.reset();
    // Comes before status_ is read, because each path reported here raises it.
    failUnsettled(unsettled);
    return status_;
}

}  // namespace rq
