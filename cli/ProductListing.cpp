/*
 * Turns catalog products into a removal plan, and the plan into entries ready to be shown.
 * planProducts() comes first; productEntries() then pairs its result with the same product list by
 * index, so both need the products in the same order. Each path gets its format and scope from
 * placeOf(), and sizes are measured at the end, on several threads, when they are asked for.
 */
#include "ProductListing.h"

#include "install/BundleSize.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

namespace rq {
namespace {

// The order in which an entry's formats are listed. A format missing here would never reach
// ProductEntry::formats, since note() looks it up in this table.
constexpr PluginFormat kOrder[] = {PluginFormat::Vst,
                                   PluginFormat::Vst3,
                                   PluginFormat::Clap,
                                   PluginFormat::Lv2,
                                   PluginFormat::Vst2,
                                   PluginFormat::Aax,
                                   PluginFormat::AudioUnit};

// Where a bundle of a product lies: the Linux folders' as their scan found it, the /Library folders' by
// the folder holding it.
struct Placed {
    PluginFormat format = PluginFormat::Vst;
    Scope scope = Scope::System;
};

// The scan's own finding wins; the parent folder is compared only for paths the scan did not list.
// A path that matches neither counts as Vst for everyone.
Placed placeOf(const std::string& path, const std::map<std::string, const FoundBundle*>& linux,
               const PluginFolders& folders)
{
    if (const auto it = linux.find(path); it != linux.end())
        return {it->second->format, it->second->scope};
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder == folders.aax)
        return {PluginFormat::Aax, Scope::System};
    if (folder == folders.components)
        return {PluginFormat::AudioUnit, Scope::System};
    return {PluginFormat::Vst, Scope::System};
}

// One walk of a product's bundles: each bundle's share, and together the product's size.
void measure(ProductEntry& e)
{
    std::vector<std::string> paths;
    paths.reserve(e.bundles.size());
    for (const BundleEntry& b : e.bundles)
        paths.push_back(b.path);
    // Asked for all paths in one call, so that a file two bundles share is counted once, in the
    // first.
    const std::vector<std::optional<std::uint64_t>> shares = diskUsageEach(paths);
    std::optional<std::uint64_t> total = 0;
    for (std::size_t i = 0; i < e.bundles.size() && i < shares.size(); ++i) {
        e.bundles[i].size = shares[i];
        // One unknown share makes the whole total unknown: shares of 5, none and 7 give none, not
        // 12.
        total = total && shares[i] ? std::optional<std::uint64_t>(*total + *shares[i]) : std::nullopt;
    }
    e.size = total;
}

// Each product's size, the products shared out among a few threads: nearly all the time goes into
// the system's answers, which come in parallel.
void measure(std::vector<ProductEntry>& entries)
{
    constexpr std::size_t kProductsPerThread = 32;
    // At most one thread for each started 32 products and never more than 8: 10 products give 1,
    // 100 give up to 4. The lower bound of 1 also covers hardware_concurrency() answering 0.
    const std::size_t threads = std::clamp<std::size_t>(
        std::min<std::size_t>(std::thread::hardware_concurrency(), 8), 1, entries.size() / kProductsPerThread + 1);
    // Hands out each index once, so no two threads touch the same entry and the entries need no
    // lock.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < entries.size();)
            measure(entries[i]);
    };
    // Declared after next and work, so it is destroyed before them: the jthreads join there, while
    // what they refer to still exists.
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
}

}  // namespace

RemovalPlan planProducts(const std::vector<CatalogProduct>& products, const PluginFolders& folders)
{
    std::vector<PlannedProduct> planned;
    planned.reserve(products.size());
    for (const CatalogProduct& p : products) {
        std::vector<std::string> linuxPaths;
        linuxPaths.reserve(p.linuxBundles.size());
        for (const FoundBundle& b : p.linuxBundles)
            linuxPaths.push_back(b.path);
        // One planned product for each catalog product, in the same order, which productEntries()
        // relies on.
        planned.push_back({p.name, p.listedEntry, std::move(linuxPaths)});
    }
    return planRemoval(planned, folders);
}

std::vector<ProductEntry> productEntries(const std::vector<CatalogProduct>& products, const RemovalPlan& plan,
                                         const PluginFolders& folders, bool withSizes)
{
    std::vector<ProductEntry> entries;
    entries.reserve(plan.products.size());
    for (std::size_t i = 0; i < plan.products.size() && i < products.size(); ++i) {
        const CatalogProduct& product = products[i];
        const ProductPlan& planned = plan.products[i];
        // Points into product.linuxBundles, so that list must stay unchanged while the map is
        // used.
        std::map<std::string, const FoundBundle*> linux;
        for (const FoundBundle& b : product.linuxBundles)
            linux.emplace(b.path, &b);

        ProductEntry e;
        e.name = planned.name;
        e.version = product.version;
        e.kept = planned.kept;
        bool has[std::size(kOrder)] = {};
        const auto note = [&](PluginFormat format, Scope scope) {
            for (std::size_t k = 0; k < std::size(kOrder); ++k)
                has[k] = has[k] || kOrder[k] == format;
            (scope == Scope::User ? e.user : e.system) = true;
        };
        for (const auto* paths : {&planned.paths, &planned.userPaths}) {
            for (const std::string& path : *paths) {
                const Placed at = placeOf(path, linux, folders);
                // A path from userPaths is the user's whatever placeOf() says, as its folder
                // comparison only ever answers System.
                BundleEntry b{path, at.format, paths == &planned.userPaths ? Scope::User : at.scope, std::nullopt};
                note(b.format, b.scope);
                e.bundles.push_back(std::move(b));
            }
        }
        // A bundle kept for safety is still the product's own; another maker's component is not.
        for (const KeptPath& kept : planned.kept)
            if (kept.refused) {
                const Placed at = placeOf(kept.path, linux, folders);
                note(at.format, at.scope);
            }
        // Walking kOrder rather than the bundles lists each format once, in the fixed order.
        for (std::size_t k = 0; k < std::size(kOrder); ++k)
            if (has[k])
                e.formats.push_back(kOrder[k]);
        entries.push_back(std::move(e));
    }
    if (withSizes)
        measure(entries);
    return entries;
}

}  // namespace rq
