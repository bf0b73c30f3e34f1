#include "InstallerUtilityFunctions.h"

#include "install/BundleScan.h"
#include "install/FolderIndex.h"
#include "install/FolderTrust.h"
#include "install/InfoPlist.h"
#include "model/Product.h"
#include "model/ProductDictionary.h"

#include <algorithm>
#include <map>

namespace rq {
namespace {

// The VST folder's bundles, when it is safe to work in; otherwise none, and why.
BundleScan vstBundles(const PluginFolders& folders, std::string* refused, const ScanBudget& budget = {})
{
    const FolderTrust trust = checkFolderTrust(folders.vst, folders.owner);
    if (!trust.trusted) {
        if (refused && !trust.missing)
            *refused = trust.why;
        return {};
    }
    return scanBundles(folders.vst, budget);
}

// Stores the scanned bundle's product; with onlyNew, only when no product of its name is held.
void addProduct(InstalledProducts& products, ScannedBundle& bundle, bool onlyNew)
{
    BundleInfo& info = bundle.info;
    // Only the display text carries replacement characters; the bytes find the bundles.
    const QString name = QString::fromStdString(*info.name);
    if (onlyNew && products.productFor(name))
        return;
    const QString version = QString::fromStdString(info.version.value_or(std::string()));
    auto product = std::make_unique<Product>(name, version, &products, std::move(*info.name));
    product->setListedEntry(std::move(bundle.entry));
    products.setValue(std::move(product), name);
}

// The bundles whose products the collection holds, in the order they go in: of the entries whose
// names show alike, the later in listing order alone, and the names in ascending order of their
// bytes, nearly always the collection's own, so that each goes in beside the one before.
std::vector<ScannedBundle*> inInsertionOrder(std::vector<ScannedBundle>& bundles)
{
    struct Named {
        ScannedBundle* bundle;
        std::size_t listed;
        const std::string& bytes() const { return *bundle->info.name; }
    };
    // A name shows as its bytes read as UTF-8 exactly, unless they are not valid UTF-8 or open
    // with a byte-order mark; only such names can show like another one.
    std::vector<Named> exact, inexact;
    exact.reserve(bundles.size());
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        if (!bundles[i].info.name)
            continue;
        const std::string& bytes = *bundles[i].info.name;
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
        (ascii || QString::fromStdString(bytes).toStdString() == bytes ? exact : inexact).push_back({&bundles[i], i});
    }
    std::sort(exact.begin(), exact.end(), [](const Named& a, const Named& b) {
        const int order = a.bytes().compare(b.bytes());
        return order != 0 ? order < 0 : a.listed < b.listed;
    });
    std::vector<Named> later;
    later.reserve(exact.size());
    for (std::size_t i = 0; i < exact.size(); ++i)
        if (i + 1 == exact.size() || exact[i + 1].bytes() != exact[i].bytes())
            later.push_back(exact[i]);

    std::map<QString, Named> laterShown;
    for (const Named& n : inexact) {
        const auto [at, added] = laterShown.try_emplace(QString::fromStdString(n.bytes()), n);
        if (!added)
            at->second = n;
    }
    std::vector<ScannedBundle*> order;
    order.reserve(later.size() + laterShown.size());
    for (auto& [shown, n] : laterShown) {
        const std::string bytes = shown.toStdString();
        const auto same = std::lower_bound(later.begin(), later.end(), bytes,
                                           [](const Named& e, const std::string& b) { return e.bytes() < b; });
        if (same == later.end() || same->bytes() != bytes || same->listed < n.listed) {
            if (same != later.end() && same->bytes() == bytes)
                same->bundle = nullptr;
            order.push_back(n.bundle);
        }
    }
    std::vector<ScannedBundle*> sorted;
    sorted.reserve(later.size() + order.size());
    for (const Named& n : later)
        if (n.bundle)
            sorted.push_back(n.bundle);
    sorted.insert(sorted.end(), order.begin(), order.end());
    return sorted;
}

// After a removal: the bundles that the collection does not hold, as a scan now finds them (the
// later of two with one name, as at start).
void listMissing(InstalledProducts& products, const PluginFolders& folders, const ScanBudget& budget)
{
    BundleScan scan = vstBundles(folders, nullptr, budget);
    std::map<QString, ScannedBundle*> missing;
    for (ScannedBundle& bundle : scan.bundles)
        if (bundle.info.name && !products.productFor(QString::fromStdString(*bundle.info.name)))
            missing[QString::fromStdString(*bundle.info.name)] = &bundle;
    for (auto& [name, bundle] : missing)
        addProduct(products, *bundle, true);
}

}  // namespace

void PopulateProductDictionary(InstalledProducts* products, const PluginFolders& folders, std::string* refused,
                               std::size_t* leftOut, const ScanBudget& budget)
{
    BundleScan scan = vstBundles(folders, refused, budget);
    for (ScannedBundle* bundle : inInsertionOrder(scan.bundles))
        addProduct(*products, *bundle, false);
    if (leftOut)
        *leftOut = scan.leftOut;
    if (scan.leftOut > 0)
        products->setRelister([folders, budget](InstalledProducts& p) { listMissing(p, folders, budget); });
}

std::optional<std::filesystem::path> searchDirForProduct(const std::filesystem::path& folder, const QString& name)
{
    return searchFolder(folder, name.toStdString());
}

std::vector<ListedBundle> installedBundles(const PluginFolders& folders)
{
    std::vector<ListedBundle> names;
    for (const ScannedBundle& bundle : vstBundles(folders, nullptr).bundles)
        if (bundle.info.name)
            names.push_back({*bundle.info.name, bundle.entry});
    return names;
}

RemovalPlan planProducts(const std::vector<Product*>& products, const PluginFolders& folders)
{
    std::vector<PlannedProduct> planned;
    planned.reserve(products.size());
    for (const Product* product : products)
        planned.push_back({product->getBundleName(), product->getListedEntry()});
    return planRemoval(planned, folders);
}

RemovalOutcome removePlanned(const RemovalPlan& plan, const PluginFolders& folders, const PathRemover& remove,
                             const RemovalWatch& watch)
{
    // What the plan refuses for safety is not handed over, but logged as any path that remains.
    for (const ProductPlan& product : plan.products)
        for (const KeptPath& kept : product.kept)
            if (kept.refused)
                logToSystem("Not removed: " + kept.path + " (" + kept.why + ")");
    RemovalOutcome outcome = plan.empty() ? RemovalOutcome::notStarted(RemovalOutcome::Start::NothingToDo)
                                          : remove(plan.paths, watch);
    if (outcome.started() || outcome.start == RemovalOutcome::Start::NothingToDo)
        outcome.installedAfter = installedBundles(folders);
    return outcome;
}

RemovalOutcome deleteProducts(const std::vector<Product*>& products, const PluginFolders& folders,
                              const PathRemover& remove, const RemovalWatch& watch)
{
    return removePlanned(planProducts(products, folders), folders, remove, watch);
}

PathRemover privilegedRemover(std::shared_ptr<AuthorizationBackend> backend, std::string scriptPath, LogSink log)
{
    return [backend = std::move(backend), script = std::move(scriptPath),
            log = std::move(log)](const std::vector<std::string>& paths, const RemovalWatch& watch) {
        return removeAndReport(paths, *backend, script, log, watch);
    };
}

void ScanByManufacturer(const char* manufacturer)
{
    ScanByManufacturer(manufacturer, AudioComponentRegistry::fromFolder(PluginFolders::fixed().components));
}

}  // namespace rq
