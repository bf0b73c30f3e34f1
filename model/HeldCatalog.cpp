/*
 * Lists earlier removals that still hold bundles, and puts such a removal back or deletes it for
 * good. readHeldCatalog reads the holding folders for everyone's bundles and the user's note for
 * those in the Trash, joins them by removal id, and groups each removal's bundles into products by
 * name. restoreHeld and deleteHeld take one such entry and differ in the script option and the
 * Trash call they give onBoth, which splits the paths by scope, runs the script's part first and
 * merges the outcomes.
 */
#include "HeldCatalog.h"

#include "UserTrash.h"
#include "install/BundleSize.h"
#include "install/HeldRemovals.h"
#include "install/InfoPlist.h"
#include "install/Lv2Bundle.h"
#include "install/PrivilegedRemoval.h"
#include "install/UniqueFd.h"
#include "install/Vst3ModuleInfo.h"

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <set>

namespace rq {
namespace {

// A held bundle's product, as its own files name it: the folder it lay in says how to read them.
std::string productName(const PluginFolders& folders, const std::string& heldAt, const std::string& path)
{
    // The original path picks the reader, but the files are read at heldAt, where the bundle lies
    // now. The fallback is the whole file name, extension included.
    const std::filesystem::path original(path);
    const std::filesystem::path parent = original.parent_path();
    const std::filesystem::path held(heldAt);
    std::string stem = original.filename().string();
    // Paths are compared element by element, not resolved on disk: a folder spelled another way,
    // or with a trailing slash, does not match.
    if (parent == folders.vst || parent == folders.aax || parent == folders.components) {
        if (const std::optional<BundleInfo> info = readBundleInfo(held); info && info->name)
            return *info->name;
        return stem;
    }
    // The bundle may lie in the location itself or one level down, in the maker's folder; the
    // first location that matches settles the name.
    for (const PluginLocation& l : folders.locations) {
        if (parent != l.folder && parent != l.folder / makerFolderName())
            continue;
        const std::string_view suffix = formatSuffix(l.format);
        if (!suffix.empty() && stem.ends_with(suffix))
            stem.resize(stem.size() - suffix.size());
        // The readers take a folder's descriptor and a name in it: the name the bundle is held
        // under, not the one it had in path.
        const UniqueFd at(::open(held.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (l.format == PluginFormat::Vst3) {
            if (const auto module = readVst3ModuleInfo(at.get(), held.filename().string()); module && module->name)
                return *module->name;
        } else if (l.format == PluginFormat::Lv2) {
            // A bundle can list several plug-ins; the first with a name speaks for it.
            if (const auto bundle = readLv2Bundle(at.get(), held.filename().string()))
                for (const Lv2PluginInfo& plugin : bundle->plugins)
                    if (plugin.name)
                        return *plugin.name;
        }
        return stem;
    }
    return stem;
}

std::vector<std::filesystem::path> systemFolders(const PluginFolders& folders)
{
    std::vector<std::filesystem::path> all{folders.vst, folders.aax, folders.components};
    for (const PluginLocation& l : folders.locations)
        if (l.scope == Scope::System && l.fixed)
            all.push_back(l.folder);
    return all;
}

// One unknown part makes the total unknown: 10 and none give none, so a partial sum is not passed
// off as the whole.
std::optional<std::uint64_t> sum(std::optional<std::uint64_t> a, std::optional<std::uint64_t> b)
{
    return a && b ? std::optional<std::uint64_t>(*a + *b) : std::nullopt;
}

// Merges the start and the paths only; what else part carries, heldAs among it, is dropped.
void join(RemovalOutcome& into, RemovalOutcome part)
{
    if (!into.started() && into.start.kind != RemovalStart::Kind::Started)
        into.start = part.start;
    into.paths.insert(into.paths.end(), part.paths.begin(), part.paths.end());
}

// Everyone's part through the script, then the user's own: a refused password leaves the user's own
// to go as asked all the same, since it needs none.
RemovalOutcome onBoth(const HeldRemovalInfo& removal, const std::vector<std::string>& paths, const char* option,
                      const HeldActions& actions, const RemovalWatch& watch,
                      const std::function<RemovalOutcome(const std::vector<std::string>&)>& userPart)
{
    // An empty set means all of the removal's bundles. A path the removal does not hold lands in
    // neither list and gets no outcome.
    const std::set<std::string> asked(paths.begin(), paths.end());
    std::vector<std::string> everyones, own;
    for (const std::string& p : removal.paths(Scope::System))
        if (asked.empty() || asked.count(p))
            everyones.push_back(p);
    for (const std::string& p : removal.paths(Scope::User))
        if (asked.empty() || asked.count(p))
            own.push_back(p);
    RemovalOutcome outcome = RemovalOutcome::notStarted(RemovalStart::Kind::NothingToDo);
    outcome.heldAs = removal.id;
    if (!everyones.empty() && actions.script)
        outcome = actions.script({option, removal.id}, everyones, watch);
    if (!own.empty()) {
        RemovalOutcome part = userPart(own);
        // userPart is not given watch, so its outcomes are reported here, once it has returned.
        for (const PathOutcome& p : part.paths)
            watch.settled(p);
        // If the script's part started, the user's paths join it. If there was nothing for it to
        // do, the user's outcome stands alone. Otherwise, as after a refused password, the
        // script's start is kept so the caller still sees why, and the user's paths are added.
        if (outcome.started())
            join(outcome, std::move(part));
        else if (outcome.start.kind == RemovalStart::Kind::NothingToDo)
            outcome = std::move(part);
        else
            outcome.paths.insert(outcome.paths.end(), part.paths.begin(), part.paths.end());
    }
    // Set again, since the outcome above may have been replaced whole.
    outcome.heldAs = removal.id;
    return outcome;
}

}  // namespace

bool HeldRemovalInfo::holdsForEveryone() const { return !paths(Scope::System).empty(); }

std::vector<std::string> HeldRemovalInfo::paths(Scope scope) const
{
    // What is in gone is left out, so onBoth does not offer it to the script or the Trash.
    std::vector<std::string> all;
    for (const HeldProductInfo& p : products)
        for (const HeldBundleInfo& b : p.bundles)
            if (b.scope == scope)
                all.push_back(b.path);
    return all;
}

std::vector<HeldRemovalInfo> readHeldCatalog(const PluginFolders& folders, const std::filesystem::path& userHeld,
                                             bool sizes, const std::atomic<bool>* stop)
{
    // The map joins both sources under one id and also sets the result's order: oldest first holds
    // because the ids sort as text by time.
    std::map<std::string, HeldRemovalInfo> byId;
    const auto removalOf = [&](const std::string& id) -> HeldRemovalInfo& {
        HeldRemovalInfo& r = byId[id];
        r.id = id;
        r.time = timeOfRemovalId(id).value_or(0);
        return r;
    };
    const auto add = [&](HeldRemovalInfo& r, const std::string& path, const std::string& heldAt, Scope scope) {
        const std::string name = productName(folders, heldAt, path);
        auto product = std::find_if(
            r.products.begin(), r.products.end(), [&](const HeldProductInfo& p) { return p.name == name; });
        // push_back may move the products, so the iterator is taken afresh. The size starts at
        // zero, not unknown, so that sums can build on it.
        if (product == r.products.end()) {
            r.products.push_back({name, {}, std::uint64_t{0}});
            product = r.products.end() - 1;
        }
        product->bundles.push_back({path, heldAt, scope, std::nullopt});
    };
    const std::vector<std::filesystem::path> holdings =
        folders.holding.empty() ? std::vector<std::filesystem::path>{}
                                : holdingFolders(systemFolders(folders), folders.owner, folders.holding);
    for (const HeldRemoval& held : readHeldRemovals(holdings)) {
        HeldRemovalInfo& r = removalOf(held.id);
        for (const HeldBundle& b : held.bundles)
            add(r, b.path, (held.folder / b.name).string(), Scope::System);
        for (const HeldBundle& b : held.missing)
            r.gone.push_back(b.path);
    }
    for (const TrashedRemoval& trashed : readTrashedRemovals(userHeld)) {
        HeldRemovalInfo& r = removalOf(trashed.id);
        for (const TrashedBundle& b : trashed.bundles)
            add(r, b.path, b.trashed, Scope::User);
        for (const TrashedBundle& b : trashed.gone)
            r.gone.push_back(b.path);
    }
    std::vector<HeldRemovalInfo> all;
    for (auto& [id, r] : byId) {
        // A removal with nothing left but gone entries has nothing to put back, so it is not
        // listed.
        if (r.products.empty())
            continue;
        r.size = std::uint64_t{0};
        for (HeldProductInfo& p : r.products) {
            if (sizes) {
                std::vector<std::string> at;
                at.reserve(p.bundles.size());
                for (const HeldBundleInfo& b : p.bundles)
                    at.push_back(b.heldAt);
                // The sizes come back in the order of at, which is that of the bundles, so one
                // index serves both. Bundles of 10 and 5 make 15; if one is unknown, so are the
                // product and the removal.
                const std::vector<std::optional<std::uint64_t>> each = diskUsageEach(at, stop);
                for (std::size_t i = 0; i < p.bundles.size(); ++i) {
                    p.bundles[i].size = each[i];
                    p.size = sum(p.size, each[i]);
                }
            } else {
                // Zero would read as a known size; unwalked products must be unknown.
                p.size.reset();
            }
            r.size = sum(r.size, p.size);
        }
        all.push_back(std::move(r));
    }
    return all;
}

HeldScriptRunner heldRunner(std::shared_ptr<AuthorizationBackend> backend, std::string scriptPath, LogSink log)
{
    // The runner owns its copies and shares the backend, so it can outlive the caller's variables.
    return
        [backend = std::move(backend), script = std::move(scriptPath), log = std::move(log)](
            const std::vector<std::string>& options, const std::vector<std::string>& paths, const RemovalWatch& watch) {
            return runHeldAndReport(options, paths, *backend, script, log, watch);
        };
}

RemovalOutcome restoreHeld(const HeldRemovalInfo& removal, const std::vector<std::string>& paths,
                           const HeldActions& actions, const RemovalWatch& watch)
{
    return onBoth(removal, paths, "--restore", actions, watch, [&](const std::vector<std::string>& own) {
        return restoreFromTrash(actions.userHeld, removal.id, own, actions.owner);
    });
}

RemovalOutcome deleteHeld(const HeldRemovalInfo& removal, const std::vector<std::string>& paths,
                          const HeldActions& actions, const RemovalWatch& watch)
{
    return onBoth(removal, paths, "--delete-held", actions, watch, [&](const std::vector<std::string>& own) {
        return deleteFromTrash(actions.userHeld, removal.id, own, actions.engine);
    });
}

}  // namespace rq
