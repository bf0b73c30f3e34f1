#pragma once

#include "install/Catalog.h"
#include "install/PluginFormat.h"
#include "install/RemovalPlan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rq {

// One bundle a product's removal takes.
struct BundleEntry {
    std::string path;
    PluginFormat format = PluginFormat::Vst;
    Scope scope = Scope::System;
    // Its share of the product's bytes on disk (a file two bundles hold counts in the first); none: unknown.
    std::optional<std::uint64_t> size;
};

// One product as the command line shows it: what the catalog lists and what its removal takes.
struct ProductEntry {
    std::string name;  // exact bytes
    std::optional<std::string> version;
    std::vector<BundleEntry> bundles;  // everyone's first, then the user's own, as the removal takes them
    std::vector<KeptPath> kept;
    std::vector<PluginFormat> formats;  // of its bundles and of those kept that are its own, in a fixed order
    bool user = false;                  // installed for the user
    bool system = false;                // installed for everyone
    std::optional<std::uint64_t> size;  // its bundles together on disk, each hard-linked file once; none: unknown
};

// The products with their plan: entry i is plan.products[i], made from catalog product products[i].
std::vector<ProductEntry> productEntries(const std::vector<CatalogProduct>& products, const RemovalPlan& plan,
                                         const PluginFolders& folders, bool withSizes);

// The plan of products' removal, as the window plans it.
RemovalPlan planProducts(const std::vector<CatalogProduct>& products, const PluginFolders& folders);

}  // namespace rq
