#pragma once

// The operations between the product model and the file system: the scan of the maker's VST
// folder, the search of one folder for a bundle name, the removal of products' bundles, and the
// four-character codes with the component walk.

#include "ComponentRegistry.h"
#include "FourCharCode.h"
#include "PluginFolders.h"
#include "PrivilegedRemoval.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rq {

class InstalledProducts;
class Product;

// Fills the collection from the VST folder: one product per CFBundleName, the later entry in
// listing order replacing an earlier one of the same name. Entries without a text CFBundleName are
// passed over; a missing text CFBundleVersion shows as an empty version. The folder is read within
// a budget (see ScanBudget): a hostile folder yields the products found before it ran out.
void PopulateProductDictionary(InstalledProducts* products, const PluginFolders& folders = PluginFolders::fixed());

// The first entry of folder, in listing order, whose CFBundleName equals name exactly.
std::optional<std::filesystem::path> searchDirForProduct(const std::filesystem::path& folder, const QString& name);

// Hands the paths of a list of bundles to the removal; true when the removal was started.
using PathRemover = std::function<bool(const std::vector<std::string>& paths)>;

// Finds each product's bundles (VST, AAX, Components) and hands all the paths found to remove,
// even when there are none. True when the removal was started.
bool deleteProducts(const std::vector<Product*>& products, const PluginFolders& folders, const PathRemover& remove);

// The removal the application uses: the removal script with administrator rights.
PathRemover privilegedRemover(std::shared_ptr<AuthorizationBackend> backend, std::string scriptPath,
                              LogSink log = logToSystem);

// The component walk over the fixed Components folder.
void ScanByManufacturer(const char* manufacturer);

}  // namespace rq
