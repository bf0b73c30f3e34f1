/*
 * Lists the products found in the VST folder, finds one by name in a folder, and turns chosen
 * products into the bundle paths a remover deletes. Names cross from UTF-8 std::string to QString
 * and back, so a name picked in the window is the one the planning looks up.
 */
#include "InstallerUtilityFunctions.h"

#include "BundleScan.h"
#include "FolderIndex.h"
#include "InfoPlist.h"
#include "RemovalPlan.h"
#include "model/Product.h"
#include "model/ProductDictionary.h"

namespace rq {

void PopulateProductDictionary(InstalledProducts* products, const PluginFolders& folders)
{
    for (const ScannedBundle& bundle : scanBundles(folders.vst)) {
        const BundleInfo& info = bundle.info;
        // A bundle without a name is passed over, as the name is the key its product is stored
        // under; a missing version only becomes an empty string.
        if (!info.name)
            continue;
        const QString name = QString::fromStdString(*info.name);
        const QString version = QString::fromStdString(info.version.value_or(std::string()));
        products->setValue(std::make_unique<Product>(name, version, products), name);
    }
}

std::optional<std::filesystem::path> searchDirForProduct(const std::filesystem::path& folder, const QString& name)
{
    return searchFolder(folder, name.toStdString());
}

bool deleteProducts(const std::vector<Product*>& products, const PluginFolders& folders, const PathRemover& remove)
{
    std::vector<std::string> names;
    names.reserve(products.size());
    for (const Product* product : products)
        names.push_back(product->getName().toStdString());
    return remove(planRemoval(names, folders).paths);
}

PathRemover privilegedRemover(std::shared_ptr<AuthorizationBackend> backend, std::string scriptPath, LogSink log)
{
    // Each copy of the remover shares ownership of backend, which is dereferenced on every call
    // and so must not be null.
    return [backend = std::move(backend), script = std::move(scriptPath),
            log = std::move(log)](const std::vector<std::string>& paths) {
        return removeFilesWithElevatedPrivileges(paths, *backend, script, log);
    };
}

void ScanByManufacturer(const char* manufacturer)
{
    ScanByManufacturer(manufacturer, AudioComponentRegistry::fromFolder(PluginFolders::fixed().components));
}

}  // namespace rq
