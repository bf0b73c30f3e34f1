#pragma once

// The operations between the product model and the file system: the scan of the maker's VST
// folder, the search of one folder for a bundle name, the removal of products' bundles, and the
// four-character codes with the component walk.

#include "install/BundleScan.h"
#include "install/Catalog.h"
#include "install/ComponentRegistry.h"
#include "install/FourCharCode.h"
#include "install/LinuxScan.h"
#include "install/PlanSizes.h"
#include "install/PluginFolders.h"
#include "install/PrivilegedRemoval.h"
#include "install/Removal.h"
#include "install/RemovalPlan.h"
#include "install/RemovalReport.h"
#include "install/RemovalWatch.h"
#include "model/PlannedRemoval.h"

#include <QString>
#include <atomic>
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
// is not safe to work in lists nothing, and refused (when given) says why. The maker's bundles in the
// Linux folders join the product of their name, every copy in every format, or make one of their own;
// a Linux folder that is not safe to work in lists nothing, and linuxRefused (when given) names it.
void PopulateProductDictionary(InstalledProducts* products, const PluginFolders& folders = PluginFolders::fixed(),
                               std::string* refused = nullptr, std::size_t* leftOut = nullptr,
                               const ScanBudget& budget = {}, std::vector<RefusedFolder>* linuxRefused = nullptr);

// The folders the list of products comes from, in the order they are read: what an empty window
// names as the places it looked in.
std::vector<std::filesystem::path> listedFolders(const PluginFolders& folders);

// Adds the products of the VST folder's bundles that the collection does not hold (after a removal
// that may have put bundles back).
void listBundlesNotListed(InstalledProducts& products, const PluginFolders& folders);

// After a removal was taken back: the products of the bundles in every folder that the collection does
// not hold, and the Linux bundles a listed product does not have yet, as a scan now finds them.
void listBundlesPutBack(InstalledProducts& products, const PluginFolders& folders);

// The first entry of folder, in listing order, whose CFBundleName equals name exactly.
std::optional<std::filesystem::path> searchDirForProduct(const std::filesystem::path& folder, const QString& name);

// Each product's bundles (VST, AAX, Components), looked up by the exact bytes of its name, and those
// the scan listed for it in the Linux folders.
RemovalPlan planProducts(const std::vector<Product*>& products, const PluginFolders& folders);

// Plans the products' removal and carries it out.
RemovalOutcome deleteProducts(const std::vector<Product*>& products, const PluginFolders& folders,
                              const PathRemover& remove, const OwnRemover& removeOwn = {},
                              const RemovalWatch& watch = RemovalWatch());

// What removing these products would take from the disk.
using RemovalPlanner = std::function<RemovalPlan(const std::vector<Product*>& products)>;

// The planning on one set of folders, ready for a window: planProducts on folders. (Its removal is
// removerOn's, in PlannedRemoval.h.)
RemovalPlanner plannerOn(const PluginFolders& folders);

// What each product's removal would take from the disk, walked on a thread of the caller's; told to
// stop, it ends early and what it did not walk is unknown.
using ProductSizer =
    std::function<SizedProducts(const std::vector<PlannedProduct>& products, const std::atomic<bool>& stop)>;

// The products' plan on folders, and the sizes of its bundles.
ProductSizer sizerOn(const PluginFolders& folders);

// A product as the planning takes it: its name, the entry it was listed from, its Linux bundles.
PlannedProduct plannedProduct(const Product& product);

// The component walk over the fixed Components folder.
void ScanByManufacturer(const char* manufacturer);

}  // namespace rq
