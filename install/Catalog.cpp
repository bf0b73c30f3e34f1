/*
 * Builds the list of installed products from two sources, the VST folder's bundles and the Linux
 * folders' scan, joined by exact name. The VST folder is read only after its trust check passes.
 * The Linux scan runs on a thread of its own meanwhile, and its result is merged once the VST pass
 * has returned. Ordered maps keyed by name do the grouping and give the final order.
 */
#include "Catalog.h"

#include "FolderTrust.h"

#include <algorithm>
#include <future>
#include <map>

namespace rq {

std::size_t eachVstBundle(const PluginFolders& folders, std::string* refused, const ScanBudget& budget,
                          const std::function<void(ScannedBundle&)>& found)
{
    const FolderTrust trust = checkFolderTrust(folders.vst, folders.owner);
    if (!trust.trusted) {
        // A missing folder is no refusal: refused stays as it was and the count is 0.
        if (refused && !trust.missing)
            *refused = trust.why;
        return 0;
    }
    return scanBundles(folders.vst, budget, 0, found);
}

BundleScan vstBundles(const PluginFolders& folders, std::string* refused, const ScanBudget& budget)
{
    BundleScan scan;
    scan.leftOut =
        eachVstBundle(folders, refused, budget, [&](ScannedBundle& b) { scan.bundles.push_back(std::move(b)); });
    return scan;
}

std::vector<LinuxProduct> linuxProducts(std::vector<FoundBundle> bundles)
{
    std::map<std::string, LinuxProduct> byName;
    for (FoundBundle& b : bundles) {
        LinuxProduct& p = byName[b.name];
        p.name = b.name;
        p.bundles.push_back(std::move(b));
    }
    // Lower wins: user VST3 is 0, user LV2 1, then 2 and 3 for the other scope. Bundles without a
    // version do not compete, so a versioned copy ranked 3 beats an unversioned one ranked 0. On a
    // tie the earlier bundle stays.
    const auto rank = [](const FoundBundle& b) {
        return (b.scope == Scope::User ? 0 : 2) + (b.format == PluginFormat::Vst3 ? 0 : 1);
    };
    std::vector<LinuxProduct> products;
    products.reserve(byName.size());
    for (auto& [name, p] : byName) {
        const FoundBundle* best = nullptr;
        for (const FoundBundle& b : p.bundles)
            if (b.version && (!best || rank(b) < rank(*best)))
                best = &b;
        if (best)
            p.version = best->version;
        products.push_back(std::move(p));
    }
    return products;
}

Catalog readCatalog(const PluginFolders& folders, const ScanBudget& budget)
{
    // The task holds references to the caller's arguments; the future waits for it even when
    // destroyed early, so they outlive it.
    std::future<LinuxScan> linux =
        std::async(std::launch::async, [&folders, &budget] { return scanLinuxFolders(folders, budget.entries); });
    Catalog catalog;
    std::map<std::string, CatalogProduct> byName;
    catalog.leftOut = eachVstBundle(folders, &catalog.vstRefused, budget, [&](ScannedBundle& b) {
        if (!b.info.name)
            return;
        // A later entry of the same name overwrites both version and path, even when it has no
        // version.
        CatalogProduct& p = byName[*b.info.name];
        p.name = *b.info.name;
        p.version = std::move(b.info.version);
        p.listedEntry = std::move(b.entry);
    });
    LinuxScan found = linux.get();
    catalog.leftOut += found.leftOut;
    catalog.refused = std::move(found.refused);
    for (LinuxProduct& l : linuxProducts(std::move(found.bundles))) {
        CatalogProduct& p = byName[l.name];
        p.name = l.name;
        // An empty listedEntry means no VST entry gave this name. Otherwise the VST version
        // stands, even if it is none.
        if (p.listedEntry.empty())
            p.version = std::move(l.version);
        p.linuxBundles = std::move(l.bundles);
    }
    for (auto& [name, p] : byName)
        catalog.products.push_back(std::move(p));
    return catalog;
}

std::vector<ListedBundle> installedBundles(const PluginFolders& folders)
{
    // Unlike readCatalog, this keeps one item per bundle, so a name can appear several times.
    std::future<LinuxScan> linux = std::async(std::launch::async, [&folders] { return scanLinuxFolders(folders); });
    std::vector<ListedBundle> names;
    for (const ScannedBundle& bundle : vstBundles(folders).bundles)
        if (bundle.info.name)
            names.push_back({*bundle.info.name, bundle.entry});
    for (const FoundBundle& b : linux.get().bundles)
        names.push_back({b.name, b.path});
    return names;
}

}  // namespace rq
