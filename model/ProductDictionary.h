#pragma once

#include "Product.h"
#include "install/RemovalPlan.h"
#include "install/RemovalReport.h"
#include "ui/toolkit/ProductTable.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace rq {

// What the collection tells its parent, the main view, after every change of a tick.
class SelectionListener {
public:
    virtual ~SelectionListener() = default;
    virtual void numSelectedChanged() = 0;
};

// The installed products keyed by bundle name; also the product table's data source and delegate.
class InstalledProducts : public TableDataSource, public TableDelegate {
public:
    // Lists the bundles of the folder that the collection does not hold yet.
    using Relister = std::function<void(InstalledProducts& products)>;

    InstalledProducts(ProductTable* tableView, SelectionListener* parent);
    ~InstalledProducts() override;
    InstalledProducts(const InstalledProducts&) = delete;
    InstalledProducts& operator=(const InstalledProducts&) = delete;

    void selectionChanged();
    // Stores product under key, replacing (and destroying) any product stored there before.
    void setValue(std::unique_ptr<Product> product, const QString& key);
    void selectAllProducts(signed char flag);
    // The ticked products, in the order their removal is planned.
    std::vector<Product*> selectedProducts() const;
    // Takes out the ticked products that plan removes, once outcome tells what became of the removal.
    // When it never began they stay, with their ticks; once it is over each one whose bundle the VST
    // folder still lists stays too: a removal that did not happen is never shown as done.
    void removeSelectedProducts(const RemovalPlan& plan, const RemovalOutcome& outcome);
    // Called once each removal is over, when the scan that filled the collection left bundles out:
    // with the listed ones gone, those come into the list.
    void setRelister(Relister relister) { relister_ = std::move(relister); }
    qint64 getProductCount() const;
    // Kept as ticks change, as products come in and as they leave: no walk of the mapping.
    qint64 getSelectedCount() const;
    QStringList allKeys() const;

    // The widget new products are made in: the table's shelf for rows it has not placed yet.
    QWidget* rowHost() const { return theTableView ? theTableView->rowShelf() : nullptr; }

    // The product stored under key, or null.
    Product* productFor(const QString& key) const;

    qint64 numberOfRowsInTableView(ProductTable* table) override;
    RowView* rowViewForRow(ProductTable* table, qint64 row) override;
    void didAddRowView(ProductTable* table, RowView* rowView, qint64 row) override;
    QWidget* viewForTableColumn(ProductTable* table, int column, qint64 row) override;
    qint64 rowForView(ProductTable* table, const RowView* rowView) override;

private:
    friend class Product;  // tells of each change of its tick
    using Mapping = std::map<QString, std::unique_ptr<Product>>;

    const std::vector<Product*>& sortedProducts();
    // The one way in and the one way out of the mapping; both keep the ticked count in step.
    void putIn(QString key, std::unique_ptr<Product> product);
    Mapping::iterator takeOut(Mapping::iterator entry, std::unique_ptr<Product>& into);
    void tickMoved(const Product& product, bool wasSelected);

    SelectionListener* parent;
    QPointer<ProductTable> theTableView;  // the table that shows the products; not owned
    // QString orders by UTF-16 code unit, case-sensitively: the order the table shows.
    Mapping myDict;

    Relister relister_;
    std::vector<Product*> sorted_;                      // row order, kept until the mapping changes
    std::unordered_map<const RowView*, qint64> rowOf_;  // made from sorted_ when first asked
    bool sortedValid_ = false;
    qint64 selectedCount_ = 0;  // ticked products in myDict
};

}  // namespace rq
