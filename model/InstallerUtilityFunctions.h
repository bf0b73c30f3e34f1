#pragma once

// The operations between the product model and the file system: the scan of the maker's VST
// folder, the search of one folder for a bundle name, the removal of products' bundles, and the
// four-character codes with the component walk.

#include "install/BundleScan.h"
#include "install/ComponentRegistry.h"
#include "install/FourCharCode.h"
#include "install/PluginFolders.h"
#include "install/PrivilegedRemoval.h"
#include "install/RemovalPlan.h"
#include "install/RemovalReport.h"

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
// listing order replacing an earlier one of the same name, each product knowing the entry it was
// listed from. Entries without a text CFBundleName are passed over; a missing text CFBundleVersion
// shows as an empty version. The folder is read within a budget (see ScanBudget): a hostile folder
// yields the products found before it ran out, leftOut (when given) gets how many entries a limit
// left out, and once a removal is over the collection lists those that then fit. A VST folder that
// is not safe to work in lists nothing, and refused (when given) says why.
void PopulateProductDictionary(InstalledProducts* products, const PluginFolders& folders = PluginFolders::fixed(),
                               std::string* refused = nullptr, std::size_t* leftOut = nullptr,
                               const ScanBudget& budget = {});

// The folders the list of products comes from, in the order they are read: what an empty window
// names as the places it looked in.
std::vector<std::filesystem::path> listedFolders(const PluginFolders& folders);

// Adds the products of the VST folder's bundles that the collection does not hold (after a removal
// that may have put bundles back).
void listBundlesNotListed(InstalledProducts& products, const PluginFolders& folders);

// The first entry of folder, in listing order, whose CFBundleName equals name exactly.
std::optional<std::filesystem::path> searchDirForProduct(const std::filesystem::path& folder, const QString& name);

// What the VST folder lists now (names in exact bytes, with their entries), or none when it is not
// safe to work in.
std::vector<ListedBundle> installedBundles(const PluginFolders& folders);

// Removes a list of bundle paths and reports what became of each, followed with watch meanwhile.
using PathRemover = std::function<RemovalOutcome(const std::vector<std::string>& paths, const RemovalWatch& watch)>;

// Each product's bundles (VST, AAX, Components), looked up by the exact bytes of its name.
RemovalPlan planProducts(const std::vector<Product*>& products, const PluginFolders& folders);

// Hands the plan's paths to remove (none: nothing is started, unless the plan finishes what
// interrupted removals left) and, once the removal is over, reads the VST folder back into
// installedAfter.
RemovalOutcome removePlanned(const RemovalPlan& plan, const PluginFolders& folders, const PathRemover& remove,
                             const RemovalWatch& watch = {});

// Plans the products' removal and carries it out.
RemovalOutcome deleteProducts(const std::vector<Product*>& products, const PluginFolders& folders,
                              const PathRemover& remove, const RemovalWatch& watch = {});

// What removing these products would take from the disk.
using RemovalPlanner = std::function<RemovalPlan(const std::vector<Product*>& products)>;
// Carries out a plan and, once it is over, reads the VST folder back.
using PlanRemover = std::function<RemovalOutcome(const RemovalPlan& plan, const RemovalWatch& watch)>;

// The planning and the removal on one set of folders, ready for a window: planProducts and
// removePlanned on folders, the paths going to remove.
RemovalPlanner plannerOn(const PluginFolders& folders);
PlanRemover removerOn(const PluginFolders& folders, PathRemover remove);

// The removal the application uses: the removal script with administrator rights.
PathRemover privilegedRemover(std::shared_ptr<AuthorizationBackend> backend, std::string scriptPath,
                              LogSink log = logToSystem);

// The component walk over the fixed Components folder.
void ScanByManufacturer(const char* manufacturer);

}  // namespace rq
