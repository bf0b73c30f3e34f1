/*
 * Names, records and finds held removals, and chooses the folders that hold them. newRemovalId
 * makes the id; readHeldRemovals later takes only folders with such a name, reads the record in
 * each and sorts its bundles by whether they are there. holdingFolders works out the holding
 * places: it reads the mount table, checks the plug-in folders and asks holdingFolderFor about
 * each one accepted. That choice rests on comparing paths with mount points by whole components.
 */
#include "HeldRemovals.h"

#include "FdReading.h"
#include "FolderNames.h"
#include "FolderTrust.h"
#include "MountTable.h"
#include "RemovalReport.h"
#include "StagingFolders.h"
#include "UniqueFd.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace rq {
namespace {

constexpr std::size_t kIdLength = 22;  // "YYYYMMDD-HHMMSS-" and six letters
constexpr std::size_t kMaxRecordBytes = std::size_t{64} << 20;

// True for empty text as well, so parseHeldRecord tests for that separately.
bool digits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Whether prefix is the whole of path or a folder on its way, component by component.
bool within(const std::string& path, const std::string& prefix)
{
    // The root needs its own case: in /usr the character after the "/" prefix is no slash. For
    // other prefixes that slash check keeps /a/bc out of /a/b.
    if (prefix == "/")
        return true;
    return path.size() >= prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
           (path.size() == prefix.size() || path[prefix.size()] == '/');
}

// The mount a real path lies on: the longest mount point on its way.
std::string mountOf(const std::string& path, const MountTable& mounts)
{
    std::string best = "/";
    for (const std::string& point : mounts.mountPoints())
        if (point.size() > best.size() && within(path, point))
            best = point;
    return best;
}

}  // namespace

std::string newRemovalId()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S-", &utc);  // NOLINT(cert-err33-c): 16 bytes always fit
    // The random letters of a staging folder's name, without its prefix.
    return stamp + randomName("").substr(0, 6);
}

bool isRemovalId(std::string_view text)
{
    // The length is tested first, which keeps the fixed positions in range. No accepted text holds
    // a slash or a dot.
    if (text.size() != kIdLength || text[8] != '-' || text[15] != '-')
        return false;
    const std::string_view letters = text.substr(16);
    return digits(text.substr(0, 8)) && digits(text.substr(9, 6)) &&
           std::all_of(letters.begin(), letters.end(), [](unsigned char c) { return std::isalnum(c); });
}

std::optional<std::int64_t> timeOfRemovalId(std::string_view id)
{
    if (!isRemovalId(id))
        return std::nullopt;
    std::tm utc{};
    const std::string text(id.substr(0, 15));
    // Eight digits need not be a date: month 13 passes isRemovalId but gives no time here.
    if (!::strptime(text.c_str(), "%Y%m%d-%H%M%S", &utc))
        return std::nullopt;
    // timegm reads the fields as UTC, matching gmtime_r in newRemovalId: the stamp 19700101-000010
    // gives 10.
    return static_cast<std::int64_t>(::timegm(&utc));
}

std::string heldRecordLine(const HeldBundle& bundle)
{
    std::string line = "held\t";
    escapeInto(line, bundle.name);
    line.push_back('\t');
    escapeInto(line, bundle.path);
    line.push_back('\n');
    return line;
}

std::vector<HeldBundle> parseHeldRecord(std::string_view text)
{
    std::vector<HeldBundle> bundles;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            break;  // a line cut short by an interruption is not one
        const std::vector<std::string> fields = fieldsOf(std::string(text.substr(at, end - at)));
        at = end + 1;
        // The number is later looked up in the removal's folder, so only digits are let through,
        // which rules out a path; the place to go back to must be absolute.
        if (fields.size() != 3 || fields[0] != "held" || fields[1].empty() || !digits(fields[1]) || fields[2].empty() ||
            fields[2].front() != '/')
            continue;
        bundles.push_back({fields[1], fields[2]});
    }
    return bundles;
}

std::vector<HeldRemoval> readHeldRemovals(const std::vector<std::filesystem::path>& holdingFolders)
{
    std::vector<HeldRemoval> removals;
    for (const std::filesystem::path& holding : holdingFolders) {
        FolderNames ids(AT_FDCWD, holding.c_str(), O_NOFOLLOW);
        while (const dirent* e = ids.next()) {
            if (!isRemovalId(e->d_name))
                continue;
            UniqueFd folder(::openat(ids.fd(), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!folder.valid())
                continue;
            // O_NONBLOCK keeps the open from hanging if the record's name belongs to a FIFO.
            UniqueFd record(::openat(folder.get(), kHeldRecord, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            const std::optional<std::string> text =
                record.valid() ? readToEnd(record.get(), kMaxRecordBytes) : std::nullopt;
            if (!text)
                continue;
            HeldRemoval removal{e->d_name, holding / e->d_name, {}, {}};
            for (HeldBundle& b : parseHeldRecord(*text)) {
                // A link counts as there by itself, wherever it leads. The lookup needs b.name, so
                // it comes before b is moved into either list.
                struct stat st {};
                (::fstatat(folder.get(), b.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? removal.bundles
                                                                                        : removal.missing)
                    .push_back(std::move(b));
            }
            removals.push_back(std::move(removal));
        }
    }
    // The stamp has a fixed width with the largest unit first, so text order is time order; within
    // one second the letters decide.
    std::sort(removals.begin(), removals.end(), [](const HeldRemoval& a, const HeldRemoval& b) { return a.id < b.id; });
    return removals;
}

std::filesystem::path holdingFolderFor(const std::filesystem::path& real, const std::filesystem::path& fixedHolding,
                                       const MountTable& mounts, const std::vector<std::string>& pluginFolders)
{
    const std::string mount = mountOf(real.string(), mounts);
    if (mountOf(fixedHolding.string(), mounts) == mount)
        return fixedHolding;
    // Tests the mount's top, not the plug-in folder: a mount at /data with plug-ins in /data/p
    // gets a holding folder, but one at /data/p or /data/p/q gets none.
    for (const std::string& folder : pluginFolders)
        if (within(mount, folder))
            return {};
    return std::filesystem::path(mount) / ".remove-quorvane-held";
}

std::vector<std::filesystem::path> holdingFolders(const std::vector<std::filesystem::path>& folders, uid_t owner,
                                                  const std::filesystem::path& fixedHolding)
{
    std::vector<std::filesystem::path> holdings{fixedHolding};
    int error = 0;
    const std::optional<MountTable> mounts = MountTable::read(error);
    if (!mounts)
        return holdings;
    std::vector<std::filesystem::path> real;
    std::vector<std::string> pluginFolders;
    for (const std::filesystem::path& folder : folders) {
        const FolderTrust trust = checkFolderTrust(folder, owner);
        if (!trust.trusted)
            continue;
        real.push_back(trust.real);
        pluginFolders.push_back(trust.real.string());
    }
    // A second pass, because each folder's choice is tested against all accepted plug-in folders,
    // later ones included. Folders on one mount share a holding folder, which is added once.
    for (const std::filesystem::path& folder : real) {
        const std::filesystem::path holding = holdingFolderFor(folder, fixedHolding, *mounts, pluginFolders);
        if (!holding.empty() && std::find(holdings.begin(), holdings.end(), holding) == holdings.end())
            holdings.push_back(holding);
    }
    return holdings;
}

}  // namespace rq
