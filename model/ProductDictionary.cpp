/*
 * Keeps the installed products in a map ordered by key and serves them to the table as its rows.
 * The map owns the products; the row list and the pointer-to-row index are caches of plain
 * pointers into it. A change of the mapping marks the caches stale, and the next call of
 * sortedProducts refills the row list and empties the index. The ticked count moves by one as a
 * product enters, leaves or changes its tick, so reading it costs nothing. After a removal the
 * same paths take out what has gone, and the relister may then bring in more.
 */
#include "ProductDictionary.h"

#include "ui/toolkit/Colours.h"

#include <set>

namespace rq {

InstalledProducts::InstalledProducts(ProductTable* tableView, SelectionListener* parent)
    : parent(parent), theTableView(tableView)
{
}

InstalledProducts::~InstalledProducts() = default;

void InstalledProducts::selectionChanged()
{
    if (parent)
        parent->numSelectedChanged();
}

void InstalledProducts::setValue(std::unique_ptr<Product> product, const QString& key)
{
    putIn(key, std::move(product));
}

void InstalledProducts::putIn(QString key, std::unique_ptr<Product> product)
{
    // The old entry has to be erased first, since emplace leaves an existing key as it is. The
    // replaced product is destroyed at the end of the inner block, before the new one is counted.
    const auto it = myDict.find(key);
    if (it != myDict.end()) {
        std::unique_ptr<Product> replaced;
        takeOut(it, replaced);
    }
    if (product) {
        product->inCollection = true;
        // A product may come in already ticked, and tickMoved ignored that tick while it was
        // outside.
        selectedCount_ += product->getSelectedState() ? 1 : 0;
    }
    myDict.emplace(std::move(key), std::move(product));
    sortedValid_ = false;
}

// Hands ownership to into, so the caller decides when the product dies, and returns the entry
// after the erased one. The entry must not be end().
InstalledProducts::Mapping::iterator InstalledProducts::takeOut(Mapping::iterator entry, std::unique_ptr<Product>& into)
{
    into = std::move(entry->second);
    if (into) {
        into->inCollection = false;
        selectedCount_ -= into->getSelectedState() ? 1 : 0;
    }
    sortedValid_ = false;
    return myDict.erase(entry);
}

// Expects the product to carry its new tick already, with wasSelected as the old one. Unticked to
// ticked adds 1, ticked to unticked takes 1 off, and setting the same tick again changes nothing.
void InstalledProducts::tickMoved(const Product& product, bool wasSelected)
{
    if (product.inCollection && wasSelected != product.getSelectedState())
        selectedCount_ += product.getSelectedState() ? 1 : -1;
}

void InstalledProducts::selectAllProducts(signed char flag)
{
    // Walk a snapshot: the listener called after each product reads the mapping again.
    const std::vector<Product*> snapshot = sortedProducts();
    for (Product* product : snapshot)
        product->makeSelected(flag);
}

std::vector<Product*> InstalledProducts::selectedProducts() const
{
    std::vector<Product*> list;
    for (const auto& [key, product] : myDict)
        if (product->getSelectedState())
            list.push_back(product.get());
    return list;
}

void InstalledProducts::removeSelectedProducts(const RemovalPlan& plan, const RemovalOutcome& outcome)
{
    // Once a removal is over, what is listed is what is on disk; one that never began changed nothing.
    const bool over = outcome.started() || outcome.start.kind == RemovalStart::Kind::NothingToDo;
    if (!over)
        return;
    std::set<std::string> planned;
    for (const ProductPlan& product : plan.products)
        planned.insert(product.name);
    std::set<std::string> installed;
    std::set<std::string> listedPaths;
    for (const ListedBundle& listed : outcome.installedAfter) {
        installed.insert(listed.name);
        listedPaths.insert(listed.path);
    }
    // A snapshot of the keys to take out, so that the walk never meets a changed mapping.
    std::vector<QString> gone;
    for (const auto& [key, product] : myDict) {
        const std::string& name = product->getBundleName();
        // Both conditions count: a product ticked after the plan was made is not in planned and
        // stays. With A and B ticked and planned and only B listed afterwards, A is taken out and
        // B keeps the bundles still on disk.
        if (!product->getSelectedState() || !planned.count(name))
            continue;
        if (!installed.count(name))
            gone.push_back(key);
        else
            product->keepLinuxBundles(listedPaths);  // the copies that went are no longer its
    }
    for (const QString& key : gone) {
        std::unique_ptr<Product> removed;
        takeOut(myDict.find(key), removed);
    }
    sortedValid_ = false;
    // Runs last, because a relister that adds only names the collection lacks must see it without
    // the products just taken out.
    if (relister_)
        relister_(*this);
}

qint64 InstalledProducts::getProductCount() const { return static_cast<qint64>(myDict.size()); }

qint64 InstalledProducts::getSelectedCount() const { return selectedCount_; }

QStringList InstalledProducts::allKeys() const
{
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(myDict.size()));
    for (const auto& entry : myDict)
        keys.push_back(entry.first);
    return keys;
}

Product* InstalledProducts::productFor(const QString& key) const
{
    const auto it = myDict.find(key);
    return it == myDict.end() ? nullptr : it->second.get();
}

const std::vector<Product*>& InstalledProducts::sortedProducts()
{
    if (!sortedValid_) {
        // The index holds positions in the old order, so it goes together with the row list; being
        // empty is also what tells rowForView to build it again.
        rowOf_.clear();
        sorted_.clear();
        sorted_.reserve(myDict.size());
        for (const auto& entry : myDict)
            sorted_.push_back(entry.second.get());
        sortedValid_ = true;
    }
    return sorted_;
}

qint64 InstalledProducts::numberOfRowsInTableView(ProductTable*) { return getProductCount(); }

RowView* InstalledProducts::rowViewForRow(ProductTable*, qint64 row)
{
    const std::vector<Product*>& rows = sortedProducts();
    return row >= 0 && row < static_cast<qint64>(rows.size()) ? rows[static_cast<std::size_t>(row)] : nullptr;
}

void InstalledProducts::didAddRowView(ProductTable*, RowView* rowView, qint64 row)
{
    // Even rows get the darker shade: row 0 has 0.07, row 1 has 0.14.
    const float shade = row % 2 == 0 ? 0.07f : 0.14f;
    rowView->setBackgroundColor(colourFrom(shade, shade, shade, 1.0f));
}

qint64 InstalledProducts::rowForView(ProductTable*, const RowView* rowView)
{
    const std::vector<Product*>& rows = sortedProducts();
    // Built once for each row order, so that later lookups need no walk of the rows. The view
    // serves only as a key and is not dereferenced; one that is no row here gives -1.
    if (rowOf_.empty() && !rows.empty()) {
        rowOf_.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            rowOf_.emplace(rows[i], static_cast<qint64>(i));
    }
    const auto it = rowOf_.find(rowView);
    return it == rowOf_.end() ? -1 : it->second;
}

QWidget* InstalledProducts::viewForTableColumn(ProductTable* table, int, qint64 row)
{
    // The table has no columns; the product is its own cell as it is its own row.
    return rowViewForRow(table, row);
}

}  // namespace rq
