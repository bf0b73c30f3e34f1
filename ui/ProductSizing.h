#pragma once

#include "model/InstallerUtilityFunctions.h"
#include "model/ProductDictionary.h"

#include <QObject>
#include <atomic>
#include <thread>

namespace rq {

// Works out what each listed product's removal would take from the disk, on a thread of its own, and
// hands each product its size once it is known: nothing is shown before, and the window never waits.
// What a walk of the bundles found is kept by path, for the confirmation and the report.
class ProductSizing : public QObject {
    Q_OBJECT

public:
    ProductSizing(InstalledProducts& products, ProductSizer sizer, QObject* parent = nullptr);
    ~ProductSizing() override;
    Q_DISABLE_COPY_MOVE(ProductSizing)

    // Sizes the products that have none yet; a walk under way goes on, and this one follows it.
    void sizeUnsized();
    const PlanSizes& sizes() const { return sizes_; }
    bool busy() const { return busy_; }

signals:
    // The products handed their sizes by the last walk.
    void sized();

private:
    void take(std::vector<QString> keys, SizedProducts sized);

    InstalledProducts& products_;
    ProductSizer sizer_;
    PlanSizes sizes_;
    bool busy_ = false;
    bool again_ = false;
    std::atomic<bool> stop_{false};
    std::jthread walk_;  // last: joined first, once stop_ is set
};

}  // namespace rq
