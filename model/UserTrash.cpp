/*
 * Moves bundles to the user's Trash and keeps a record file for each removal, named by its id in
 * the held folder, so that the bundles can later be put back or deleted for good. moveToTrash
 * appends a line once a bundle has moved. The reading, restoring and deleting functions parse
 * those lines and act on an entry only while the Trash still holds it under a note naming its old
 * path. Restoring and deleting then rewrite the record with what remains. All of them must be
 * given the same held folder to find each other's records.
 */
#include "UserTrash.h"

#include "install/ErrorNames.h"
#include "install/FdReading.h"
#include "install/FolderTrust.h"
#include "install/HeldRemovals.h"
#include "install/StagingFolders.h"
#include "install/UniqueFd.h"
#include "install/UserRemoval.h"

#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace rq {
namespace {

// The limit handed to readToEnd: 16 times 1,048,576, or 16,777,216 bytes.
constexpr std::size_t kMaxRecordBytes = std::size_t{16} << 20;

// The place in the Trash comes before the original path, the reverse of the order in
// TrashedBundle, so parse swaps the two back. A bundle from /p/A held at /T/files/A gives the
// fields trashed, /T/files/A and /p/A.
std::string lineOf(const TrashedBundle& b)
{
    std::string line = "trashed\t";
    escapeInto(line, b.trashed);
    line.push_back('\t');
    escapeInto(line, b.path);
    line.push_back('\n');
    return line;
}

std::vector<TrashedBundle> parse(const std::string& text)
{
    std::vector<TrashedBundle> bundles;
    for (const std::string& line : piecesOf(text, '\n')) {
        const std::vector<std::string> f = fieldsOf(line);
        // A line with a missing field, another tag or a path that is not absolute is skipped, and
        // the others still count. One cut short within its last path passes here, but stillAsLeft
        // drops it because the Trash's note names a different path.
        if (f.size() == 3 && f[0] == "trashed" && !f[1].empty() && f[1].front() == '/' && !f[2].empty() &&
            f[2].front() == '/')
            bundles.push_back({f[2], f[1]});
    }
    return bundles;
}

// The id is joined as it stands, so an id that comes from outside has to pass isRemovalId before
// it gets here.
std::filesystem::path recordOf(const std::filesystem::path& heldFolder, const std::string& id)
{
    return heldFolder / id;
}

// The Trash's own note of a file it holds: <trash>/info/<name>.trashinfo beside <trash>/files/<name>.
std::filesystem::path infoOf(const std::string& trashed)
{
    const std::filesystem::path file(trashed);
    return file.parent_path().parent_path() / "info" / (file.filename().string() + ".trashinfo");
}

// Whether the Trash still holds trashed as the removal left it: there, and noted as from path.
bool stillAsLeft(const TrashedBundle& b)
{
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link in the Trash counts as present even when
    // its target is gone.
    if (::lstat(b.trashed.c_str(), &st) != 0)
        return false;
    QFile info(QFile::decodeName(infoOf(b.trashed).c_str()));
    if (!info.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = info.read(64 * 1024);
    for (const QByteArray& line : text.split('\n')) {
        // The first Path line decides. It is decoded both as text and as raw bytes, because a path
        // that is not valid UTF-8 would not survive the trip through QString. A note with
        // Path=/p/a%20b matches the path "/p/a b".
        if (line.startsWith("Path="))
            return QUrl::fromPercentEncoding(line.mid(5)).toStdString() == b.path ||
                   QByteArray::fromPercentEncoding(line.mid(5)).toStdString() == b.path;
    }
    return false;
}

std::vector<TrashedBundle> readRecord(const std::filesystem::path& heldFolder, const std::string& id)
{
    // O_NOFOLLOW refuses a record that is a symbolic link, and O_NONBLOCK keeps the open from
    // waiting on a pipe. A record that cannot be opened or read gives the same empty list as one
    // without entries.
    UniqueFd fd(::open(recordOf(heldFolder, id).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    const std::optional<std::string> text = fd.valid() ? readToEnd(fd.get(), kMaxRecordBytes) : std::nullopt;
    return text ? parse(*text) : std::vector<TrashedBundle>{};
}

// Writes the record anew with what the Trash still holds of it, in one step; none left: it goes.
void rewriteRecord(const std::filesystem::path& heldFolder, const std::string& id,
                   const std::vector<TrashedBundle>& still)
{
    const std::filesystem::path record = recordOf(heldFolder, id);
    if (still.empty()) {
        ::unlink(record.c_str());
        return;
    }
    std::string text;
    for (const TrashedBundle& b : still)
        text += lineOf(b);
    // The new text is written beside the record, so the rename stays within one file system and
    // replaces it whole. A short write counts as a failure, and the fsync comes before the rename
    // so that the record's name is not given to text that has yet to reach the disk.
    const std::filesystem::path fresh = record.string() + ".new";
    UniqueFd fd(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    const bool written = fd.valid() &&
                         ::write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         ::fsync(fd.get()) == 0;
    if (!written || ::rename(fresh.c_str(), record.c_str()) != 0)
        ::unlink(fresh.c_str());  // the record stays as it was
}

// An empty set of paths stands for the whole record.
bool wanted(const std::set<std::string>& paths, const std::string& path) { return paths.empty() || paths.count(path); }

}  // namespace

// The folder lies under the user's generic data location, by default ~/.local/share on Linux, so
// each user has records of their own.
std::filesystem::path userHeldFolder()
{
    return std::filesystem::path(
               QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).toStdString()) /
           "remove-quorvane" / "held";
}

// Handles the paths one by one in the given order. A path that fails does not stop the others,
// unless the failure is in the record itself: from then on the remaining paths stay where they
// are.
RemovalOutcome moveToTrash(const std::vector<std::string>& paths, const std::filesystem::path& heldFolder,
                           const std::string& joins, const RemovalWatch& watch)
{
    // Returns before the held folder or a record is made.
    if (paths.empty())
        return RemovalOutcome::notStarted(RemovalStart::Kind::NothingToDo);
    RemovalOutcome outcome;
    outcome.start.kind = RemovalStart::Kind::Started;
    // A valid id in joins files these bundles under that removal; anything else, an empty string
    // included, starts a new one.
    outcome.heldAs = isRemovalId(joins) ? joins : newRemovalId();
    std::error_code ec;
    // The error is not looked at here, since a folder that could not be made shows up when the
    // record is opened.
    std::filesystem::create_directories(heldFolder, ec);
    ::chmod(heldFolder.c_str(), 0700);
    UniqueFd record(::open(
        recordOf(heldFolder, outcome.heldAs).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Once the record cannot be written, nothing more goes: what is not noted cannot be taken back.
    int notNoted = record.valid() ? 0 : (errno ? errno : EIO);
    watch.began();
    for (const std::string& path : paths) {
        // Starts as Failed, so the branches that leave the bundle in place only need to fill in
        // the cause.
        PathOutcome p{path, PathOutcome::Kind::Failed, {}, {}};
        struct stat st {};
        const QString name = QFile::decodeName(QByteArray::fromStdString(path));
        // Tested before notNoted, so a path that does not exist is reported as absent even after
        // the record has failed. Other lstat errors fall through, and the attempt to move reports
        // the cause.
        if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
            p.kind = PathOutcome::Kind::Absent;
        } else if (notNoted) {
            p.cause = because(reason::kNotHeld, errorName(notNoted));
        } else if (QFile::encodeName(name).toStdString() != path) {
            // A name the Trash cannot be told: it stays rather than going for good.
            p.cause = because(reason::kNotHeld, errorName(EILSEQ));
        } else {
            QString inTrash;
            // Cleared so that an old error is not reported as the cause; if the failed move sets
            // none, EIO stands in.
            errno = 0;
            if (QFile::moveToTrash(name, &inTrash)) {
                const std::string trashed = QFile::encodeName(inTrash).toStdString();
                // The line can be written only after the move, because the Trash picks the name,
                // which may differ from the old one. The bundle counts as Held once the line has
                // been flushed to disk.
                const std::string line = lineOf({path, trashed});
                if (::write(record.get(), line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
                    ::fdatasync(record.get()) == 0) {
                    p.kind = PathOutcome::Kind::Held;
                    p.where = trashed;
                } else {
                    // Not noted, it could not be taken back from here: it goes back (a full disk, say).
                    notNoted = errno ? errno : EIO;
                    p.cause = because(reason::kNotHeld, errorName(notNoted));
                    // RENAME_NOREPLACE keeps whatever has appeared at the path in the meantime.
                    // The note is deleted only after the bundle is back, since without it the
                    // Trash would hold a file of unknown origin.
                    if (::renameat2(AT_FDCWD, trashed.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
                        ::unlink(infoOf(trashed).c_str());
                    else
                        p.where = trashed;  // still in the Trash, where a file manager finds it
                }
            } else {
                p.cause = because(reason::kNotHeld, errorName(errno ? errno : EIO));
            }
        }
        // The watch is told first, because the next line moves p away.
        watch.settled(p);
        outcome.paths.push_back(std::move(p));
    }
    if (std::none_of(outcome.paths.begin(), outcome.paths.end(), [](const PathOutcome& p) {
            return p.kind == PathOutcome::Kind::Held;
        }))
        ::unlink(recordOf(heldFolder, outcome.heldAs).c_str());
    // Finished means that each path has an outcome, not that each one went.
    outcome.finished = true;
    return outcome;
}

OwnRemover trashRemover(std::filesystem::path heldFolder)
{
    // The folder is captured by value, so the remover can outlive the argument it was made from.
    return [heldFolder = std::move(heldFolder)](
               const std::vector<std::string>& paths, const std::string& joins, const RemovalWatch& watch) {
        return moveToTrash(paths, heldFolder, joins, watch);
    };
}

// Splits each record's bundles into those the Trash still holds as they were left and those that
// are gone. A removal with nothing left is still returned, with its bundles in gone. A held folder
// that cannot be opened gives an empty list rather than an exception.
std::vector<TrashedRemoval> readTrashedRemovals(const std::filesystem::path& heldFolder)
{
    std::vector<TrashedRemoval> removals;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(heldFolder, ec);
         !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string id = it->path().filename().string();
        if (!isRemovalId(id) || !it->is_regular_file(ec))
            continue;
        TrashedRemoval removal{id, {}, {}};
        for (TrashedBundle& b : readRecord(heldFolder, id))
            (stillAsLeft(b) ? removal.bundles : removal.gone).push_back(std::move(b));
        removals.push_back(std::move(removal));
    }
    // Directory order is unspecified; sorting by id makes the result repeatable.
    std::sort(
        removals.begin(), removals.end(), [](const TrashedRemoval& a, const TrashedRemoval& b) { return a.id < b.id; });
    return removals;
}

// Puts back the asked bundles, or all of the record's when paths is empty. An id that is not a
// removal id reads as an empty record, so each asked path comes back as Absent.
RemovalOutcome restoreFromTrash(const std::filesystem::path& heldFolder, const std::string& id,
                                const std::vector<std::string>& paths, uid_t owner)
{
    RemovalOutcome outcome;
    outcome.start.kind = RemovalStart::Kind::Started;
    outcome.heldAs = id;
    const std::set<std::string> asked(paths.begin(), paths.end());
    std::set<std::string> met;
    std::vector<TrashedBundle> still;
    for (const TrashedBundle& b : isRemovalId(id) ? readRecord(heldFolder, id) : std::vector<TrashedBundle>{}) {
        // An entry the Trash no longer holds as left drops out of the record whether it was asked
        // for or not; if asked for, it is reported as Absent below, because met lacks it. One
        // still there but not asked for is kept.
        if (!wanted(asked, b.path) || !stillAsLeft(b)) {
            if (!wanted(asked, b.path) && stillAsLeft(b))
                still.push_back(b);
            continue;
        }
        met.insert(b.path);
        PathOutcome p{b.path, PathOutcome::Kind::Refused, {}, b.trashed};
        const std::filesystem::path path(b.path);
        // The folder the bundle returns to must exist and pass the trust check for owner before
        // anything is moved into it.
        const FolderTrust trust = checkFolderTrust(path.parent_path(), owner);
        if (trust.missing) {
            p.cause = because(reason::kFolderMissing);
        } else if (!trust.trusted) {
            p.cause = because(reason::kUnsafeFolder);
            p.cause.trust = trust.problem ? trust.problem : "";
            p.cause.detail = trust.at;
            p.cause.uid = trust.uid;
        } else {
            const std::filesystem::path trashed(b.trashed);
            // The two handles stay on the folders they opened even if a path is renamed before the
            // move, and a folder that is itself a symbolic link is refused.
            UniqueFd from(::open(trashed.parent_path().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            UniqueFd to(::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            const int moved =
                from.valid() && to.valid()
                    ? moveWithoutReplacing(from.get(), trashed.filename().string(), to.get(), path.filename().string())
                    : errno;
            if (moved == 0) {
                ::unlink(infoOf(b.trashed).c_str());
                p.kind = PathOutcome::Kind::Restored;
                p.where.clear();
            } else if (moved == EEXIST || moved == ENOTEMPTY) {
                // Something already stands at the path and is left alone. The outcome stays
                // Refused, while other errors turn it into Failed.
                p.cause = because(reason::kTaken);
            } else {
                p.kind = PathOutcome::Kind::Failed;
                p.cause = because("", errorName(moved));
            }
        }
        // What did not go back stays in the record, so it can be tried again.
        if (p.kind != PathOutcome::Kind::Restored)
            still.push_back(b);
        outcome.paths.push_back(std::move(p));
    }
    // With A and B asked for and only A met, B gets Absent here. When nothing was named, this adds
    // nothing.
    for (const std::string& p : asked)
        if (!met.count(p))
            outcome.paths.push_back({p, PathOutcome::Kind::Absent, {}, {}});
    if (isRemovalId(id))
        rewriteRecord(heldFolder, id, still);
    outcome.finished = true;
    return outcome;
}

// Deletes the asked bundles for good, or all of the record's when paths is empty. The engine runs
// once for each Trash folder involved, and the record is rewritten after the last run.
RemovalOutcome deleteFromTrash(const std::filesystem::path& heldFolder, const std::string& id,
                               const std::vector<std::string>& paths, const std::string& engine, const LogSink& log)
{
    RemovalOutcome outcome;
    outcome.start.kind = RemovalStart::Kind::Started;
    outcome.heldAs = id;
    const std::set<std::string> asked(paths.begin(), paths.end());
    std::set<std::string> met;
    std::vector<TrashedBundle> still;
    // By the Trash that holds them: the engine works in its folder of files, and nowhere else.
    std::map<std::string, std::vector<TrashedBundle>> byTrash;
    for (const TrashedBundle& b : isRemovalId(id) ? readRecord(heldFolder, id) : std::vector<TrashedBundle>{}) {
        if (!stillAsLeft(b))
            continue;
        if (!wanted(asked, b.path)) {
            still.push_back(b);
            continue;
        }
        met.insert(b.path);
        // The key is the folder that holds the trashed file: /T1/files/A and /T2/files/B make two
        // groups and so two runs.
        byTrash[std::filesystem::path(b.trashed).parent_path().string()].push_back(b);
    }
    for (const auto& [files, bundles] : byTrash) {
        std::vector<std::string> trashed;
        for (const TrashedBundle& b : bundles)
            trashed.push_back(b.trashed);
        RemovalOutcome part = removeWithEngineAsUser(trashed, {"--folder", "own", files}, engine, log);
        // Outcomes are matched to bundles by position, so trashed must keep the order of bundles.
        // The engine was given places in the Trash; the outcome takes the original path, the one
        // the caller knows.
        for (std::size_t i = 0; i < bundles.size(); ++i) {
            PathOutcome p = i < part.paths.size() ? part.paths[i] : PathOutcome{};
            p.path = bundles[i].path;
            // Absent counts as gone too, so the leftover note is deleted and the entry leaves the
            // record. With any other outcome both stay.
            if (p.kind == PathOutcome::Kind::Removed || p.kind == PathOutcome::Kind::Absent)
                ::unlink(infoOf(bundles[i].trashed).c_str());
            else
                still.push_back(bundles[i]);
            outcome.paths.push_back(std::move(p));
        }
        // One run that did not start marks the whole outcome, and later runs that do start leave
        // that mark. If several fail to start, the last one's reason remains.
        if (!part.started())
            outcome.start = part.start;
    }
    for (const std::string& p : asked)
        if (!met.count(p))
            outcome.paths.push_back({p, PathOutcome::Kind::Absent, {}, {}});
    if (isRemovalId(id))
        rewriteRecord(heldFolder, id, still);
    outcome.finished = true;
    return outcome;
}

}  // namespace rq
