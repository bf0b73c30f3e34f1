#include "InstallerUtilityFunctions.h"

#include "install/BundleScan.h"
#include "install/FolderIndex.h"
#include "install/FolderTrust.h"
#include "install/InfoPlist.h"
#include "model/Product.h"
#include "model/ProductDictionary.h"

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
    for (ScannedBundle& bundle : scan.bundles)
        if (bundle.info.name)
            addProduct(*products, bundle, false);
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
    RemovalOutcome outcome = plan.empty() ? RemovalOutcome::notStarted(RemovalStart::Kind::NothingToDo)
                                          : remove(plan.paths, watch);
    if (outcome.started() || outcome.start.kind == RemovalStart::Kind::NothingToDo)
        outcome.installedAfter = installedBundles(folders);
    return outcome;
}

RemovalOutcome deleteProducts(const std::vector<Product*>& products, const PluginFolders& folders,
                              const PathRemover& remove, const RemovalWatch& watch)
{
    return removePlanned(planProducts(products, folders), folders, remove, watch);
}

RemovalPlanner plannerOn(const PluginFolders& folders)
{
    return [folders](const std::vector<Product*>& products) { return planProducts(products, folders); };
}

PlanRemover removerOn(const PluginFolders& folders, PathRemover remove)
{
    return [folders, remove = std::move(remove)](const RemovalPlan& plan, const RemovalWatch& watch) {
        return removePlanned(plan, folders, remove, watch);
    };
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
