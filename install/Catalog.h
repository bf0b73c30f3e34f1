#pragma once

#include "BundleScan.h"
#include "LinuxScan.h"
#include "PluginFolders.h"
#include "RemovalReport.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rq {

// Hands found the VST folder's bundles as they are read, when it is safe to work in; otherwise none,
// and refused (when given) says why. Answers how many entries a limit left out.
std::size_t eachVstBundle(const PluginFolders& folders, std::string* refused, const ScanBudget& budget,
                          const std::function<void(ScannedBundle&)>& found);

// The VST folder's bundles, when it is safe to work in; otherwise none, and why.
BundleScan vstBundles(const PluginFolders& folders, std::string* refused = nullptr, const ScanBudget& budget = {});

// One product of the Linux folders: every bundle that carries its name, and the version shown for it.
struct LinuxProduct {
    std::string name;
    std::optional<std::string> version;  // the user's copy's first (hosts load it first), VST3 before LV2
    std::vector<FoundBundle> bundles;    // in the scan's order
};

// The scan's bundles by product, in the order of the names' bytes.
std::vector<LinuxProduct> linuxProducts(std::vector<FoundBundle> bundles);

// One installed product, wherever its bundles lie.
struct CatalogProduct {
    std::string name;  // exact bytes
    std::optional<std::string> version;
    std::string listedEntry;  // the VST entry it is listed from, or empty
    std::vector<FoundBundle> linuxBundles;
};

// Every installed product, as the window lists them: the VST folder's (the later entry of a name in
// listing order), joined by the Linux folders' of the same name; in the order of the names' bytes.
struct Catalog {
    std::vector<CatalogProduct> products;
    std::string vstRefused;  // why the VST folder is not listed, when it is not safe to work in
    std::vector<RefusedFolder> refused;
    std::size_t leftOut = 0;
};
Catalog readCatalog(const PluginFolders& folders, const ScanBudget& budget = {});

// What the folders list now (names in exact bytes, with their entries): the VST folder, when it is safe
// to work in, and the Linux folders.
std::vector<ListedBundle> installedBundles(const PluginFolders& folders);

}  // namespace rq
