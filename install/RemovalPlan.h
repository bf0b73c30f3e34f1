#pragma once

#include "Catalog.h"
#include "FolderIndex.h"
#include "PluginFolders.h"
#include "RemovalReport.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rq {

// A bundle that was found but is left where it is, and why.
struct KeptPath {
    std::string path;
    Cause cause;
    bool refused = true;  // left for safety, so the window names it again once the removal is over
};

struct ProductPlan {
    std::string name;                // the exact bytes of its CFBundleName
    std::vector<std::string> paths;  // what goes with administrator rights: VST, AAX, Components, then the
                                     // Linux folders for everyone
    std::vector<KeptPath> kept;
    std::vector<std::string> userPaths{};  // what goes from the user's own Linux folders, as the user

    // Everyone's paths, then the user's own.
    std::vector<std::string> allPaths() const;
};

struct RemovalPlan {
    std::vector<ProductPlan> products;   // in input order
    std::vector<std::string> paths;      // every product's paths, in the order the script receives them
    std::vector<std::string> userPaths;  // every product's paths in the user's own folders, in order
    std::size_t plistReads = 0;
    // Carried out even with no path: every removal first finishes what interrupted removals left.
    bool finishesInterrupted = false;

    bool empty() const { return paths.empty() && userPaths.empty(); }
    std::size_t bundleCount() const { return paths.size() + userPaths.size(); }
};

// A product to plan for.
struct PlannedProduct {
    std::string name;                       // the exact bytes of its CFBundleName
    std::string listedEntry;                // the VST entry a scan listed it from, or empty
    std::vector<std::string> linuxPaths{};  // its bundles a scan found in the Linux folders
};

// The bundle paths of the named products: for each name, the first bundle carrying it in each
// /Library folder, and every bundle of its name in the Linux folders. A bundle in a folder that is not
// safe to work in is kept, with the reason.
RemovalPlan planRemoval(const std::vector<std::string>& names, const PluginFolders& folders);
// The same, where a product's VST bundle is the entry it was listed from while that entry still
// carries its name (so the bundle shown is the one removed); otherwise it is looked up. Its Linux
// bundles are those listed for it, each read afresh: one that no longer is the product's is kept.
RemovalPlan planRemoval(const std::vector<PlannedProduct>& products, const PluginFolders& folders);

// The same for products a catalog has just read (readCatalog), their Linux bundles taken as it found
// them rather than read again: for a listing of what the removal would take. A removal plans afresh.
RemovalPlan planListed(const std::vector<CatalogProduct>& products, const PluginFolders& folders);

// A product's own VST entry, read already.
struct ListedEntry {
    std::filesystem::path entry;
    EntryFacts facts;
};

// What the planning reads: the three folders' indexes (VST, AAX, Components) and, for a folder
// that is not safe to work in, why (empty for one that is).
struct PlanSources {
    std::array<FolderIndex*, 3> folders{};
    std::array<std::string, 3> unsafe;
};

// The planning on sources made by the caller; listed[i], when given, is product i's VST entry.
RemovalPlan planRemoval(const std::vector<std::string>& names, const std::vector<std::optional<ListedEntry>>& listed,
                        PlanSources& sources);

}  // namespace rq
