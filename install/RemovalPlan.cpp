/*
 * Works out which bundles a removal takes for each product and which it leaves, with the reason.
 * Names alone are first matched with a scan of the Linux folders; products from a catalog bring
 * their bundles along. Both then meet in planWith, which checks the folders, rereads the listed
 * VST entries and calls the planning on prepared sources for the three /Library folders. The Linux
 * bundles are added last, to the product plans that step made. Products, names, listed entries and
 * product plans share one index throughout, so none may be reordered or dropped on the way.
 */
#include "RemovalPlan.h"

#include "Catalog.h"
#include "EntryReads.h"
#include "FolderTrust.h"
#include "InfoPlist.h"
#include "LinuxScan.h"
#include "MakerRule.h"

#include <array>
#include <map>
#include <sys/stat.h>

namespace rq {
namespace {

// Each product's Linux bundles as they are now (now: one a path, in the products' order): those for
// everyone go with administrator rights, the user's own as the user; one a package installed, or that
// is no longer the product's, is kept.
void addLinuxBundles(RemovalPlan& plan, const std::vector<PlannedProduct>& products,
                     const std::vector<std::optional<FoundBundle>>& now)
{
    // With no Linux bundle the path list already built for the /Library folders stands as it is.
    if (now.empty())
        return;
    // Runs on across the products: with 2, 0 and 1 paths, the first takes now[0] and now[1] and
    // the third now[2]. A bundle that was not found must still have its empty place, or later ones
    // would go to the wrong product.
    std::size_t at = 0;
    for (std::size_t i = 0; i < products.size(); ++i) {
        ProductPlan& product = plan.products[i];
        for (const std::string& path : products[i].linuxPaths) {
            const std::optional<FoundBundle>& b = now[at++];
            if (!b) {
                struct stat st {};
                // lstat, so that a link whose target is gone still counts as there and is reported
                // as kept. A path that is gone itself is dropped without a word.
                if (::lstat(path.c_str(), &st) == 0)
                    product.kept.push_back({path, because(reason::kChanged), true});
                continue;
            }
            if (b->name != product.name) {
                Cause cause = because(reason::kOtherName);
                cause.detail = b->name;
                product.kept.push_back({path, std::move(cause), true});
                continue;
            }
            if (b->kept) {
                product.kept.push_back({path, *b->kept, true});
                continue;
            }
            (b->scope == Scope::User ? product.userPaths : product.paths).push_back(path);
        }
    }
    // Each part of the removal takes its paths product by product.
    plan.paths.clear();
    // Rebuilt because Linux paths have joined product.paths since the list was made: with a1 and
    // b1 planned and a2 added to the first product, the order becomes a1, a2, b1, not a1, b1, a2.
    // userPaths needs no clearing, as nothing has filled it before.
    for (const ProductPlan& product : plan.products) {
        plan.paths.insert(plan.paths.end(), product.paths.begin(), product.paths.end());
        plan.userPaths.insert(plan.userPaths.end(), product.userPaths.begin(), product.userPaths.end());
    }
}

}  // namespace

std::vector<std::string> ProductPlan::allPaths() const
{
    std::vector<std::string> all = paths;
    all.insert(all.end(), userPaths.begin(), userPaths.end());
    return all;
}

RemovalPlan planRemoval(const std::vector<std::string>& names, const std::vector<std::optional<ListedEntry>>& listed,
                        PlanSources& sources)
{
    FolderIndex& vst = *sources.folders[0];
    FolderIndex& aax = *sources.folders[1];
    FolderIndex& components = *sources.folders[2];
    // listed may be shorter than names; a product past its end is looked up like one without an
    // entry.
    const auto listedAt = [&](std::size_t i) { return i < listed.size() && listed[i]; };

    // Each folder is read once, in parallel, as far as the names need: the first match of each,
    // or all of Components where another maker's component may have to be looked past.
    std::vector<std::string> unlisted;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!listedAt(i))
            unlisted.push_back(names[i]);
    vst.readFor(unlisted);
    aax.readFor(names);
    std::vector<std::optional<std::string>> organisations(names.size());
    bool anyOrganisation = false;
    std::vector<std::optional<std::size_t>> ownVst(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The product's VST bundle tells its maker, which then decides which component of the same
        // name is its own. Without such a bundle, or an organisation in its identifier, the maker
        // stays unknown.
        const EntryFacts* own = nullptr;
        if (listedAt(i)) {
            own = &listed[i]->facts;
        } else {
            ownVst[i] = vst.firstWith(names[i]);
            if (ownVst[i])
                own = &vst.facts(*ownVst[i]);
        }
        organisations[i] = own ? organisationOf(own->identifier) : std::nullopt;
        anyOrganisation = anyOrganisation || organisations[i];
    }
    if (anyOrganisation)
        components.readAll();
    else
        components.readFor(names);

    // Products of one maker share a single check: try_emplace makes it only for an organisation
    // not met before.
    std::map<std::string, MakerCheck> makers;  // by the maker's organisation, made when first needed
    const MakerCheck unknownMaker(components, std::nullopt);
    RemovalPlan plan;
    plan.products.reserve(names.size());
    // Everything found passes through here, so a bundle in an unsafe folder ends up in kept and
    // never in paths. folder is the index into sources: 0 VST, 1 AAX, 2 Components.
    const auto take = [&](ProductPlan& product, std::size_t folder, const std::filesystem::path& found) {
        if (sources.unsafe[folder].empty())
            product.paths.push_back(found.string());
        else {
            Cause cause;
            cause.words = sources.unsafe[folder];
            product.kept.push_back({found.string(), std::move(cause), true});
        }
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        ProductPlan product{name, {}, {}};
        if (listedAt(i))
            take(product, 0, listed[i]->entry);
        else if (ownVst[i])
            take(product, 0, vst.entry(*ownVst[i]));
        if (const auto found = aax.find(name))
            take(product, 1, *found);
        if (const std::optional<std::size_t> first = components.firstWith(name)) {
            const std::optional<std::string>& org = organisations[i];
            const MakerCheck& maker = org ? makers.try_emplace(*org, components, org).first->second : unknownMaker;
            // Looks on past another maker's component for the product's own, in listing order; with
            // the maker unknown nothing is dropped, so the first match is read and no more.
            for (const std::size_t at : org ? components.allWith(name) : std::vector<std::size_t>{*first}) {
                // If the first match is another maker's, the second the product's own and there is
                // a third, the first is kept, the second taken and the third not looked at.
                const std::optional<Cause> why = maker.otherMaker(components, at);
                if (!why) {
                    take(product, 2, components.entry(at));
                    break;
                }
                // Not refused: it is simply another product's bundle, not one left for safety.
                product.kept.push_back({components.entry(at).string(), *why, false});
            }
        }
        // Copied before product is moved from on the next line.
        plan.paths.insert(plan.paths.end(), product.paths.begin(), product.paths.end());
        plan.products.push_back(std::move(product));
    }
    for (const FolderIndex* index : sources.folders)
        plan.plistReads += index->plistReads();
    return plan;
}

namespace {

// Each product's Linux bundles read afresh.
std::vector<std::optional<FoundBundle>> linuxBundlesNow(const std::vector<PlannedProduct>& products,
                                                        const PluginFolders& folders)
{
    std::vector<std::string> paths;
    for (const PlannedProduct& p : products)
        paths.insert(paths.end(), p.linuxPaths.begin(), p.linuxPaths.end());
    // The paths go in product by product, the order in which addLinuxBundles reads the answers
    // back.
    return paths.empty() ? std::vector<std::optional<FoundBundle>>{} : rescanBundles(folders, paths);
}

RemovalPlan planWith(const std::vector<PlannedProduct>& products, const PluginFolders& folders,
                     const std::vector<std::optional<FoundBundle>>& linuxNow);

}  // namespace

RemovalPlan planRemoval(const std::vector<PlannedProduct>& products, const PluginFolders& folders)
{
    return planWith(products, folders, linuxBundlesNow(products, folders));
}

RemovalPlan planListed(const std::vector<CatalogProduct>& products, const PluginFolders& folders)
{
    std::vector<PlannedProduct> planned;
    std::vector<std::optional<FoundBundle>> now;
    planned.reserve(products.size());
    for (const CatalogProduct& p : products) {
        std::vector<std::string> linuxPaths;
        for (const FoundBundle& b : p.linuxBundles) {
            linuxPaths.push_back(b.path);
            // Added in step with its path, so that now has one element a path across all products.
            now.emplace_back(b);
        }
        planned.push_back({p.name, p.listedEntry, std::move(linuxPaths)});
    }
    return planWith(planned, folders, now);
}

namespace {

RemovalPlan planWith(const std::vector<PlannedProduct>& products, const PluginFolders& folders,
                     const std::vector<std::optional<FoundBundle>>& linuxNow)
{
    // sources only points to these, so they must outlive the planning below.
    std::array<FolderIndex, 3> indexes{
        FolderIndex(folders.vst), FolderIndex(folders.aax), FolderIndex(folders.components)};
    PlanSources sources;
    const std::array<const std::filesystem::path*, 3> paths{&folders.vst, &folders.aax, &folders.components};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        sources.folders[i] = &indexes[i];
        const FolderTrust trust = checkFolderTrust(*paths[i], folders.owner);
        // A missing folder is no reason to keep anything: it has no bundles, and unsafe stays
        // empty for it.
        if (!trust.trusted && !trust.missing)
            sources.unsafe[i] = "the folder is not safe to work in: " + trust.why;
    }

    // The entries the products were listed from, read afresh on the scan's threads; one that no
    // longer carries its product's name (or lies elsewhere) leaves that product to the lookup.
    std::vector<std::string> entryNames;
    // The product each read belongs to: if only products 0 and 2 have an entry to read, whose is
    // {0, 2} and reads[1] is product 2's.
    std::vector<std::size_t> whose;
    for (std::size_t i = 0; i < products.size(); ++i) {
        const std::filesystem::path entry(products[i].listedEntry);
        if (!products[i].listedEntry.empty() && entry.parent_path() == folders.vst) {
            entryNames.push_back(entry.filename().string());
            whose.push_back(i);
        }
    }
    EntryReads<EntryFacts> reads;
    reads.readNamed(
        folders.vst,
        entryNames.data(),
        entryNames.size(),
        0,
        [](int folderFd, EntryReads<EntryFacts>::Entry& e) {
            // An entry that cannot be read gets no facts, so its name fails the comparison below
            // and the product is looked up instead.
            if (const std::optional<std::string> bytes = readInfoPlistBytes(folderFd, e.name))
                e.facts = entryFacts(*bytes);
        },
        [] { return false; });
    std::vector<std::string> names;
    names.reserve(products.size());
    for (const PlannedProduct& p : products)
        names.push_back(p.name);
    std::vector<std::optional<ListedEntry>> listed(products.size());
    for (std::size_t k = 0; k < reads.readCount(); ++k)
        if (reads[k].facts.name == products[whose[k]].name)
            listed[whose[k]] = ListedEntry{products[whose[k]].listedEntry, std::move(reads[k].facts)};

    RemovalPlan plan = planRemoval(names, listed, sources);
    // These reads went past the indexes, so their count is added here.
    plan.plistReads += reads.readCount();
    addLinuxBundles(plan, products, linuxNow);
    return plan;
}

}  // namespace

RemovalPlan planRemoval(const std::vector<std::string>& names, const PluginFolders& folders)
{
    std::vector<PlannedProduct> products;
    products.reserve(names.size());
    std::map<std::string, std::size_t> byName;
    for (const std::string& n : names) {
        // emplace keeps the first index of a repeated name: for A, B, A the Linux bundles named A
        // all go to product 0, and none is listed twice.
        byName.emplace(n, products.size());
        products.push_back({n, {}, {}});
    }
    for (const FoundBundle& b : scanLinuxFolders(folders).bundles)
        if (const auto it = byName.find(b.name); it != byName.end())
            products[it->second].linuxPaths.push_back(b.path);
    // The scan gave only the paths; each bundle is read again from here, so one that changed in
    // between is kept rather than taken.
    return planRemoval(products, folders);
}

}  // namespace rq
