#include "InstallerUtilityFunctions.h"

#include "install/BundleScan.h"
#include "install/FolderIndex.h"
#include "install/FolderTrust.h"
#include "install/InfoPlist.h"
#include "model/Product.h"
#include "model/ProductDictionary.h"

namespace rq {
namespace {

// The VST folder's bundles, when it is safe to work in; otherwise none, and why.
std::vector<ScannedBundle> vstBundles(const PluginFolders& folders, std::string* refused)
{
    const FolderTrust trust = checkFolderTrust(folders.vst, folders.owner);
    if (!trust.trusted) {
        if (refused && !trust.missing)
            *refused = trust.why;
        return {};
    }
    return scanBundles(folders.vst);
}

}  // namespace

void PopulateProductDictionary(InstalledProducts* products, const PluginFolders& folders, std::string* refused)
{
    for (const ScannedBundle& bundle : vstBundles(folders, refused)) {
        const BundleInfo& info = bundle.info;
        if (!info.name)
            continue;
        // Only the display text carries replacement characters; the bytes find the bundles.
        const QString name = QString::fromStdString(*info.name);
        const QString version = QString::fromStdString(info.version.value_or(std::string()));
        products->setValue(std::make_unique<Product>(name, version, products, *info.name), name);
    }
}

std::optional<std::filesystem::path> searchDirForProduct(const std::filesystem::path& folder, const QString& name)
{
    return searchFolder(folder, name.toStdString());
}

std::vector<ListedBundle> installedBundles(const PluginFolders& folders)
{
    std::vector<ListedBundle> names;
    for (const ScannedBundle& bundle : vstBundles(folders, nullptr))
        if (bundle.info.name)
            names.push_back({*bundle.info.name, bundle.entry.string()});
    return names;
}

RemovalPlan planProducts(const std::vector<Product*>& products, const PluginFolders& folders)
{
    std::vector<std::string> names;
    names.reserve(products.size());
    for (const Product* product : products)
        names.push_back(product->getBundleName());
    return planRemoval(names, folders);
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
