/*
 * Puts held bundles back into their plug-in folders, or deletes them for good, as the mode says.
 * The run opens the destination folders and takes the removal lock, then goes through the holding
 * folders: in each it reads the removal's record, settles the wanted bundles listed there, and
 * rewrites the record with what is still held. A bundle leaves the record only after its move or
 * deletion has succeeded, so a later run can find it again. Answers go out through one report
 * function, which also sets the returned status.
 */
#include "HeldRun.h"

#include "AtOnce.h"
#include "install/ErrorNames.h"
#include "install/FdReading.h"
#include "install/FolderTrust.h"
#include "install/HeldRemovals.h"
#include "install/RemovalLock.h"
#include "install/StagingFolders.h"

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace rq {
namespace {

constexpr std::size_t kMaxRecordBytes = std::size_t{64} << 20;

// A held removal's folder: the engine's user's alone to change.
bool ownFolder(int fd)
{
    struct stat st {};
    // Write permission for group or others rules the folder out, since someone else could then
    // exchange the bundles or the record.
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

// Writes the record anew, naming what is still held, in one step: a run killed meanwhile leaves the
// old record, whose lines for bundles no longer there are passed over.
bool rewriteRecord(int folder, const std::vector<HeldBundle>& still)
{
    // With nothing held any more the record itself goes; one already absent counts as done.
    if (still.empty())
        return ::unlinkat(folder, kHeldRecord, 0) == 0 || errno == ENOENT;
    std::string text;
    for (const HeldBundle& b : still)
        text += heldRecordLine(b);
    const std::string fresh = std::string(kHeldRecord) + ".new";
    ::unlinkat(folder, fresh.c_str(), 0);
    // O_EXCL refuses a name that exists, which is why a leftover from a killed run is unlinked
    // first.
    const int fd = ::openat(folder, fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // The mode is set again because the umask may have narrowed it, and the text is synced before
    // the rename so that the record's name does not come to stand for unwritten data.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return written && ::renameat(folder, fresh.c_str(), folder, kHeldRecord) == 0;
}

}  // namespace

HeldRun::HeldRun(Settings settings, ReportOut& out) : settings_(std::move(settings)), out_(out) {}

int HeldRun::run(const std::vector<std::string>& paths)
{
    // Atomic because deletions report from several threads at once.
    std::atomic<int> status{0};
    const auto report = [&](const char* kind, const std::string& path, const Cause& cause = {}) {
        // Any kind but these two, "absent" included, makes the run return 1.
        if (std::string(kind) != "restored" && std::string(kind) != "removed")
            status = 1;
        out_.write(reportLine(kind, path, cause));
    };
    // An empty set means every bundle in the records. met gathers the ones found still held, to
    // tell at the end which wanted paths were not.
    const std::set<std::string> wanted(paths.begin(), paths.end());
    std::set<std::string> met;

    // The folders bundles go back to, each opened as a removal opens it, and locked as a removal is.
    struct Folder {
        EngineFolder given;
        OpenedFolder opened;
        struct stat st {};
    };
    std::vector<Folder> folders;
    std::vector<RemovalLock::Folder> locked;
    for (const EngineFolder& given : settings_.folders) {
        Folder f{given, openTrustedFolder(given.path, settings_.owner), {}};
        // A folder that fails its trust check is not locked but stays in the list, so that its
        // bundles can be refused with the reason.
        if (f.opened.trust.trusted && ::fstat(f.opened.folder.get(), &f.st) == 0)
            locked.push_back({f.st, f.opened.folder.get()});
        folders.push_back(std::move(f));
    }
    RemovalLock::Refusal refusal;
    std::optional<RemovalLock> lock = RemovalLock::take(locked, settings_.owner, settings_.lockWait, refusal);
    std::optional<Cause> refuseAll;
    if (!lock) {
        Cause cause;
        cause.reason = refusal.reason;
        if (refusal.error)
            cause.error = errorName(refusal.error);
        cause.detail = refusal.at;
        // Without the lock the run still goes through the records, but moves and deletes nothing:
        // each bundle it would have handled is refused with this cause.
        refuseAll = cause;
    }

    for (const std::filesystem::path& holding : settings_.holdings) {
        const OpenedFolder root = openTrustedFolder(holding, settings_.owner);
        // Passing over a holding folder reports nothing here; wanted paths held nowhere else end
        // as absent.
        if (!root.trust.trusted)
            continue;
        UniqueFd removal(
            ::openat(root.folder.get(), settings_.id.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!removal.valid() || !ownFolder(removal.get()))
            continue;
        std::optional<std::string> text;
        {
            // O_NONBLOCK keeps a FIFO under this name from hanging the open.
            UniqueFd record(::openat(removal.get(), kHeldRecord, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (record.valid())
                text = readToEnd(record.get(), kMaxRecordBytes);
        }
        if (!text)
            continue;
        std::vector<HeldBundle> still;
        std::vector<HeldBundle> deleting;
        for (const HeldBundle& b : parseHeldRecord(*text)) {
            struct stat held {};
            if (::fstatat(removal.get(), b.name.c_str(), &held, AT_SYMLINK_NOFOLLOW) != 0)
                continue;  // put back, or never moved: nothing of it is here
            if (!wanted.empty() && !wanted.count(b.path)) {
                still.push_back(b);
                continue;
            }
            met.insert(b.path);
            if (refuseAll) {
                still.push_back(b);
                report("refused", b.path, *refuseAll);
                continue;
            }
            // Deletion needs no folder to go back to, so it is settled before the destination
            // checks below.
            if (settings_.mode == Mode::Delete) {
                still.push_back(b);  // until it is gone
                deleting.push_back(b);
                continue;
            }
            const std::filesystem::path path(b.path);
            const std::string parent = path.parent_path().string();
            const std::string name = path.filename().string();
            const Folder* f = nullptr;
            // The parent must equal a given folder exactly: with /p given, /p/A.vst3 goes back
            // there, while /p/sub/A.vst3 finds no folder and is refused.
            for (const Folder& candidate : folders)
                if (candidate.given.path == parent)
                    f = &candidate;
            still.push_back(b);  // until it has gone back
            if (!f || name.empty() || name == "." || name == ".." || isRemovalsOwnName(name)) {
                report("refused", b.path, because(reason::kNotInFolder));
                continue;
            }
            if (f->opened.trust.missing) {
                report("refused", b.path, because(reason::kFolderMissing));
                continue;
            }
            if (!f->opened.trust.trusted) {
                Cause cause = because(reason::kUnsafeFolder);
                cause.trust = f->opened.trust.problem ? f->opened.trust.problem : "";
                cause.detail = f->opened.trust.at;
                cause.uid = f->opened.trust.uid;
                report("refused", b.path, cause);
                continue;
            }
            const int moved = moveWithoutReplacing(removal.get(), b.name, f->opened.folder.get(), name);
            if (moved == 0) {
                // Drops b, pushed just above, so a refused or failed move leaves it in the record.
                still.pop_back();
                report("restored", b.path);
            } else if (moved == EEXIST || moved == ENOTEMPTY) {
                report("refused", b.path, because(reason::kTaken));
            } else {
                report("failed", b.path, because("", errorName(moved)));
            }
        }
        // Deleting is the file system's work: a few bundles at a time keep more of it going at once.
        std::mutex goneMutex;
        std::set<std::string> gone;
        // The threads leave still alone and note their successes in gone under the mutex; the
        // erasure below runs after all of them have been joined.
        forEachAtOnce(deleting.size(), 0, [&](std::size_t i) {
            const HeldBundle& b = deleting[i];
            TreeRemovalResult r;
            try {
                r = removeTree(removal.get(), b.name, settings_.deletedLast, settings_.bounds);
            } catch (const std::bad_alloc&) {
                // Caught here because an exception leaving a helper thread would end the whole
                // process.
                return report("failed", b.path, because("", errorName(ENOMEM)));  // still held
            }
            if (r.ok()) {
                {
                    const std::lock_guard<std::mutex> hold(goneMutex);
                    gone.insert(b.name);
                }
                report("removed", b.path);
                return;
            }
            Cause cause;
            cause.reason = r.endless ? reason::kEndless : "";
            cause.error = errorName(r.error);
            cause.entry = r.entry;
            cause.locked = r.locked;
            // Entries that went before the failure are not brought back, so the report says the
            // bundle is incomplete; what remains stays in the record for another try.
            cause.partly = r.deleted > 0;
            report("failed", b.path, cause);
        });
        std::erase_if(still, [&](const HeldBundle& b) { return gone.count(b.name) > 0; });
        // The removal's folder goes only after its record has, and rmdir takes an empty directory
        // alone, so anything else left inside keeps it.
        if (rewriteRecord(removal.get(), still) && still.empty()) {
            const std::filesystem::path folder = holding / settings_.id;
            ::rmdir(folder.c_str());
        }
    }
    for (const std::string& p : wanted) {
        if (!met.count(p))
            report("absent", p);
    }
    return status;
}

}  // namespace rq
