#include "InstallerUtilityFunctions.h"

#include "install/BundleScan.h"
#include "install/Catalog.h"
#include "install/FolderIndex.h"
#include "install/FolderTrust.h"
#include "install/InfoPlist.h"
#include "model/Product.h"
#include "model/ProductDictionary.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <memory>

namespace rq {
namespace {

// The product of a scanned bundle with a name, shown as name.
std::unique_ptr<Product> productOf(InstalledProducts& products, ScannedBundle& bundle, const QString& name)
{
    // Only the display text carries replacement characters; the bytes find the bundles.
    const QString version = QString::fromStdString(bundle.info.version.value_or(std::string()));
    auto product = std::make_unique<Product>(name, version, &products, std::move(*bundle.info.name));
    product->setListedEntry(std::move(bundle.entry));
    return product;
}

// A listed product's name, for ordering: its first bytes beside it, so that most comparisons read no
// further, and whether it shows as its bytes read as UTF-8 exactly (unless they are not valid UTF-8
// or open with a byte-order mark; only names that do not can show like another one).
struct ListedName {
    std::array<unsigned char, 16> head{};  // zero-padded
    std::size_t listed;
    const std::string* bytes;
    bool exact;

    ListedName(std::size_t index, const Product& product) : listed(index), bytes(&product.getBundleName())
    {
        std::memcpy(head.data(), bytes->data(), std::min(bytes->size(), head.size()));
        exact = std::all_of(bytes->begin(), bytes->end(), [](char c) { return (c & 0x80) == 0; }) ||
                product.getName().toStdString() == *bytes;
    }
    bool sameBytes(const ListedName& other) const { return head == other.head && *bytes == *other.bytes; }
    // Byte order; zero padding orders a name before the longer ones it begins.
    bool operator<(const ListedName& other) const
    {
        if (const int order = std::memcmp(head.data(), other.head.data(), head.size()))
            return order < 0;
        if (const int order = bytes->compare(*other.bytes))
            return order < 0;
        return listed < other.listed;
    }
};

// Which of the products made from the listed bundles (names, in listing order) the collection
// holds, in the order they go in: of those whose names show alike, the later in listing order
// alone, and the names in ascending order of their bytes, nearly always the collection's own, so
// that each goes in beside the one before.
std::vector<std::size_t> insertionOrder(const std::vector<std::unique_ptr<Product>>& listed,
                                        std::vector<ListedName> names)
{
    const auto inexactFrom = std::partition(names.begin(), names.end(), [](const ListedName& n) { return n.exact; });
    std::map<QString, std::size_t> laterShown;
    for (auto n = inexactFrom; n != names.end(); ++n)
        laterShown[listed[n->listed]->getName()] = n->listed;
    names.erase(inexactFrom, names.end());
    std::sort(names.begin(), names.end());
    std::vector<ListedName> later;
    later.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        if (i + 1 == names.size() || !names[i + 1].sameBytes(names[i]))
            later.push_back(names[i]);

    std::vector<std::size_t> shownAlike;
    for (const auto& [shown, index] : laterShown) {
        const std::string bytes = shown.toStdString();
        const auto same = std::lower_bound(
            later.begin(), later.end(), bytes, [](const ListedName& e, const std::string& b) { return *e.bytes < b; });
        const bool held = same != later.end() && *same->bytes == bytes;
        if (held && same->listed > index)
            continue;
        if (held)
            same->bytes = nullptr;
        shownAlike.push_back(index);
    }
    std::vector<std::size_t> order;
    order.reserve(later.size() + shownAlike.size());
    for (const ListedName& n : later)
        if (n.bytes)
            order.push_back(n.listed);
    order.insert(order.end(), shownAlike.begin(), shownAlike.end());
    return order;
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
        products.setValue(productOf(products, *bundle, name), name);
}

// The Linux folders' products join the products of their names, or are made on their own. A listed
// product that is placed already takes only the bundles it does not have.
void addLinuxProducts(InstalledProducts& products, std::vector<FoundBundle> bundles)
{
    for (LinuxProduct& found : linuxProducts(std::move(bundles))) {
        const QString name = QString::fromStdString(found.name);
        Product* product = products.productFor(name);
        if (product) {
            product->addLinuxBundles(std::move(found.bundles));
            continue;
        }
        auto made = std::make_unique<Product>(
            name, QString::fromStdString(found.version.value_or(std::string())), &products, found.name);
        for (FoundBundle& b : found.bundles)
            made->addLinuxBundle(std::move(b));
        products.setValue(std::move(made), name);
    }
}

}  // namespace

void PopulateProductDictionary(InstalledProducts* products, const PluginFolders& folders, std::string* refused,
                               std::size_t* leftOut, const ScanBudget& budget, std::vector<RefusedFolder>* linuxRefused)
{
    // The Linux folders are read on threads of their own meanwhile.
    std::future<LinuxScan> linux =
        std::async(std::launch::async, [&folders, &budget] { return scanLinuxFolders(folders, budget.entries); });
    // Each product is made as soon as its bundle has been read, while the rest are read; a later
    // bundle whose name shows alike is only kept, and its product made once all are read, so that
    // a name of a hundred thousand bundles makes one product (two at most), not one a bundle.
    std::vector<std::unique_ptr<Product>> listed;
    std::vector<ListedName> names;
    QHash<QString, std::size_t> byName;
    std::vector<std::optional<ScannedBundle>> later;  // for each product, the last bundle of its name
    const std::size_t left = eachVstBundle(folders, refused, budget, [&](ScannedBundle& bundle) {
        if (!bundle.info.name)
            return;
        QString name = QString::fromStdString(*bundle.info.name);
        if (const auto seen = byName.constFind(name); seen != byName.constEnd()) {
            later[seen.value()] = std::move(bundle);
            return;
        }
        byName.insert(name, listed.size());
        listed.push_back(productOf(*products, bundle, name));
        names.emplace_back(listed.size() - 1, *listed.back());
        later.emplace_back();
    });
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!later[i])
            continue;
        listed[i] = productOf(*products, *later[i], listed[i]->getName());
        names[i] = ListedName(i, *listed[i]);
    }
    const auto order = insertionOrder(listed, std::move(names));
    for (const std::size_t i : order) {
        const QString name = listed[i]->getName();
        products->setValue(std::move(listed[i]), name);
    }
    LinuxScan found = linux.get();
    addLinuxProducts(*products, std::move(found.bundles));
    if (linuxRefused)
        *linuxRefused = std::move(found.refused);
    if (leftOut)
        *leftOut = left + found.leftOut;
    if (left > 0)
        products->setRelister([folders, budget](InstalledProducts& p) { listMissing(p, folders, budget); });
}

std::vector<std::filesystem::path> listedFolders(const PluginFolders& folders)
{
    std::vector<std::filesystem::path> listed{folders.vst};
    for (const PluginLocation& location : folders.locations)
        listed.push_back(location.folder);
    return listed;
}

void listBundlesNotListed(InstalledProducts& products, const PluginFolders& folders)
{
    listMissing(products, folders, ScanBudget{});
}

void listBundlesPutBack(InstalledProducts& products, const PluginFolders& folders)
{
    listMissing(products, folders, ScanBudget{});
    addLinuxProducts(products, scanLinuxFolders(folders, ScanBudget{}.entries).bundles);
}

std::optional<std::filesystem::path> searchDirForProduct(const std::filesystem::path& folder, const QString& name)
{
    return searchFolder(folder, name.toStdString());
}

RemovalPlan planProducts(const std::vector<Product*>& products, const PluginFolders& folders)
{
    std::vector<PlannedProduct> planned;
    planned.reserve(products.size());
    for (const Product* product : products)
        planned.push_back(plannedProduct(*product));
    return planRemoval(planned, folders);
}

RemovalOutcome deleteProducts(const std::vector<Product*>& products, const PluginFolders& folders,
                              const PathRemover& remove, const OwnRemover& removeOwn, const RemovalWatch& watch)
{
    return removePlanned(planProducts(products, folders), folders, remove, removeOwn, watch);
}

PlannedProduct plannedProduct(const Product& product)
{
    std::vector<std::string> linuxPaths;
    for (const FoundBundle& b : product.getLinuxBundles())
        linuxPaths.push_back(b.path);
    return {product.getBundleName(), product.getListedEntry(), std::move(linuxPaths)};
}

ProductSizer sizerOn(const PluginFolders& folders)
{
    return [folders](const std::vector<PlannedProduct>& products, const std::atomic<bool>& stop) {
        const RemovalPlan plan = planRemoval(products, folders);
        SizedProducts sized{PlanSizes::of(plan, &stop), {}};
        for (const ProductPlan& product : plan.products)
            sized.products.push_back(sized.sizes.ofProduct(product));
        return sized;
    };
}

RemovalPlanner plannerOn(const PluginFolders& folders)
{
    return [folders](const std::vector<Product*>& products) { return planProducts(products, folders); };
}

void ScanByManufacturer(const char* manufacturer)
{
    ScanByManufacturer(manufacturer, AudioComponentRegistry::fromFolder(PluginFolders::fixed().components));
}

}  // namespace rq
