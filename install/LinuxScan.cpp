/*
 * Lists the maker's bundles in the Linux plug-in folders and reads chosen ones afresh. Both ways
 * go through openLocation, which settles whose folder it is and checks the path to it, then
 * through makersBundle for each entry, and end in markPackages, which marks bundles that a package
 * owns. A bundle's kept cause is set early for folders the removal does not work in, and the
 * package check leaves such a cause in place. Folders that fail the check go to a list of
 * refusals, which only the scan returns.
 */
#include "LinuxScan.h"

#include "EntryReads.h"
#include "FolderTrust.h"
#include "LinuxBundles.h"
#include "PackageOwners.h"

#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace rq {
namespace {

// A Linux folder as the scan works in it: where it really is, for whom, and whether the program may
// remove from it.
struct Opened {
    // Borrowed from folders.locations, which must stay alive and unmoved while an Opened is in
    // use.
    const PluginLocation* location = nullptr;
    Scope scope = Scope::System;
    std::filesystem::path real;
    bool managed = true;  // the removal works here
};

// Whose folder a location is, and whether the way to it is safe for that owner; none for a folder
// that does not exist. An environment variable's folder for everyone that the user owns is the user's.
std::optional<Opened> openLocation(const PluginFolders& folders, const PluginLocation& location,
                                   std::vector<RefusedFolder>& refused)
{
    Opened o{&location, location.scope, {}, true};
    const uid_t me = ::geteuid();
    // A variable's folder that the user does not own keeps its scope, but managed is turned off so
    // that its bundles are marked as kept.
    if (workedAsUser(folders, location))
        o.scope = Scope::User;
    else if (!location.fixed)
        o.managed = false;
    const uid_t owner = o.scope == Scope::User ? me : folders.owner;
    const FolderTrust trust = checkFolderTrust(location.folder, owner);
    if (trust.missing)
        return std::nullopt;
    if (!trust.trusted) {
        refused.push_back({location.folder.string(), trust.why});
        return std::nullopt;
    }
    o.real = trust.real;
    return o;
}

// A folder for everyone that only a variable names: the removal with administrator rights works in the
// fixed folders alone.
Cause keptUnmanaged(const PluginLocation& location)
{
    Cause cause = because(reason::kUnmanaged);
    cause.detail = location.folder.string();
    return cause;
}

struct Read {
    std::optional<MakersBundle> bundle;
};

// The maker's entries of one folder (the location's own, or the maker's folder inside it), in
// listing order.
std::size_t scanFolder(const std::filesystem::path& folder, const Opened& o, bool makersOwn, std::size_t maxEntries,
                       std::vector<FoundBundle>& out)
{
    const PluginFormat format = o.location->format;
    std::string prefix = folder.string();
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    EntryReads<Read> reads;
    std::size_t taken = 0;
    reads.listReadAndTake(
        folder,
        maxEntries,
        0,
        [&](int folderFd, EntryReads<Read>::Entry& e) {
            e.facts.bundle = makersBundle(folderFd, e.name, format, makersOwn);
        },
        [] { return false; },
        [&](EntryReads<Read>::Entry& e) {
            ++taken;
            if (e.facts.bundle) {
                // Uses the folder as spelled in the location, not its resolved path, so
                // rescanBundles can match the parent by plain comparison.
                out.push_back({prefix + e.name,
                               std::move(e.facts.bundle->name),
                               std::move(e.facts.bundle->version),
                               format,
                               o.scope,
                               o.managed ? std::nullopt : std::optional<Cause>(keptUnmanaged(*o.location))});
            }
            return true;
        });
    // Entries the reader passed over plus those listed but not taken: 10 passed over, 50 listed
    // and 45 taken give 15.
    return reads.passedOver() + (reads.listed() - taken);
}

// Whether a folder of this format can hold the maker's plug-ins directly (not only in the maker's folder).
bool sharedFolderNamesMakers(PluginFormat format)
{
    return format == PluginFormat::Vst3 || format == PluginFormat::Lv2;
}

void markPackages(const PluginFolders& folders, const std::vector<Opened>& opened, std::vector<FoundBundle>& bundles)
{
    if (folders.packageDatabase.empty())
        return;
    std::vector<std::filesystem::path> system;
    for (const Opened& o : opened) {
        if (o.scope != Scope::System)
            continue;
        // Both spellings are looked up, as a package may record its files under the real path
        // while the bundle paths use the location's own.
        system.push_back(o.location->folder);
        if (o.real != o.location->folder)
            system.push_back(o.real);
    }
    bool any = false;
    for (const FoundBundle& b : bundles)
        any = any || b.scope == Scope::System;
    if (!any || system.empty())
        return;
    const PackageOwners owners = PackageOwners::read(folders.packageDatabase, system);
    for (FoundBundle& b : bundles) {
        // A cause set earlier wins, so an unmanaged folder's reason is not overwritten.
        if (b.scope != Scope::System || b.kept)
            continue;
        if (const std::optional<std::string> package = owners.ownerOf(b.path)) {
            b.kept = because(reason::kPackage);
            b.kept->detail = *package;
        }
    }
}

}  // namespace

bool workedAsUser(const PluginFolders& folders, const PluginLocation& location)
{
    if (location.scope == Scope::User)
        return true;
    if (location.fixed)
        return false;
    struct stat st {};
    const uid_t me = ::geteuid();
    // When the process runs as folders.owner itself, the folder stays one for everyone. A failed
    // stat gives false too.
    return ::stat(location.folder.c_str(), &st) == 0 && st.st_uid == me && me != folders.owner;
}

LinuxScan scanLinuxFolders(const PluginFolders& folders, std::size_t maxEntriesPerFolder)
{
    LinuxScan scan;
    std::vector<Opened> opened;
    std::set<std::filesystem::path> seen;
    for (const PluginLocation& location : folders.locations) {
        std::optional<Opened> o = openLocation(folders, location, scan.refused);
        // Two locations that resolve to one real folder, through a link say, are scanned once,
        // under the first of them. The test needs o->real, so it follows openLocation.
        if (!o || !seen.insert(o->real).second)
            continue;
        if (sharedFolderNamesMakers(location.format))
            scan.leftOut += scanFolder(location.folder, *o, false, maxEntriesPerFolder, scan.bundles);
        // The maker's folder is checked apart from its parent: it can be absent or refused while
        // the folder around it was scanned.
        const std::filesystem::path own = location.folder / makerFolderName();
        const FolderTrust trust = checkFolderTrust(own, o->scope == Scope::User ? ::geteuid() : folders.owner);
        if (trust.trusted)
            scan.leftOut += scanFolder(own, *o, true, maxEntriesPerFolder, scan.bundles);
        else if (!trust.missing)
            scan.refused.push_back({own.string(), trust.why});
        opened.push_back(*o);
    }
    markPackages(folders, opened, scan.bundles);
    return scan;
}

std::vector<std::optional<FoundBundle>> rescanBundles(const PluginFolders& folders,
                                                      const std::vector<std::string>& paths)
{
    // One slot for each path, filled only on success, so the answers stay aligned with paths.
    std::vector<std::optional<FoundBundle>> found(paths.size());
    std::vector<RefusedFolder> refused;
    std::vector<Opened> opened;
    std::vector<FoundBundle> bundles;
    // whose[k] is the index in paths of bundles[k], since bundles holds only the entries that were
    // found.
    std::vector<std::size_t> whose;
    // Each folder is checked and opened once, however many of its bundles are read again.
    struct Folder {
        std::optional<Opened> location;
        OpenedFolder opened;
    };
    // The location is part of the key because the same parent can belong to two locations with
    // different formats or scopes. Its address stays fixed, as folders is not changed here.
    std::map<std::pair<const PluginLocation*, std::filesystem::path>, Folder> checked;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::filesystem::path path(paths[i]);
        const std::filesystem::path parent = path.parent_path();
        const std::string entry = path.filename().string();
        for (const PluginLocation& location : folders.locations) {
            const bool shared = parent == location.folder && sharedFolderNamesMakers(location.format);
            // An entry in the maker's folder is judged as the maker's own, and one directly in a
            // shared folder by its metadata, as in the scan.
            const bool own = parent == location.folder / makerFolderName();
            if (!shared && !own)
                continue;
            const auto [at, fresh] = checked.try_emplace({&location, parent});
            Folder& f = at->second;
            if (fresh) {
                f.location = openLocation(folders, location, refused);
                if (f.location)
                    f.opened =
                        openTrustedFolder(parent, f.location->scope == Scope::User ? ::geteuid() : folders.owner);
            }
            const std::optional<Opened>& o = f.location;
            if (!o || !f.opened.trust.trusted)
                break;
            // Reads through the folder opened along with its check, so another folder put under
            // the same path later is not the one read.
            if (std::optional<MakersBundle> b = makersBundle(f.opened.folder.get(), entry, location.format, own)) {
                bundles.push_back({paths[i],
                                   std::move(b->name),
                                   std::move(b->version),
                                   location.format,
                                   o->scope,
                                   o->managed ? std::nullopt : std::optional<Cause>(keptUnmanaged(location))});
                whose.push_back(i);
                opened.push_back(*o);
            }
            break;
        }
    }
    markPackages(folders, opened, bundles);
    for (std::size_t k = 0; k < bundles.size(); ++k)
        found[whose[k]] = std::move(bundles[k]);
    return found;
}

}  // namespace rq
