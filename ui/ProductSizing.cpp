/*
 * Measures products on a worker thread and hands the results over on the thread this object lives
 * on. sizeUnsized copies what the walk needs, the worker runs the sizer, and a queued call brings
 * the result to take. busy_ and again_ are touched only on the object's thread, and fold requests
 * made during a walk into one further walk.
 */
#include "ProductSizing.h"

#include <QMetaObject>
#include <QPointer>

namespace rq {

ProductSizing::ProductSizing(InstalledProducts& products, ProductSizer sizer, QObject* parent)
    : QObject(parent), products_(products), sizer_(std::move(sizer))
{
}

ProductSizing::~ProductSizing()
{
    // Set before the join, so that a sizer watching the flag can end early. The worker uses
    // members of this object and must be over before they go.
    stop_ = true;
    if (walk_.joinable())
        walk_.join();
}

void ProductSizing::sizeUnsized()
{
    if (!sizer_)
        return;
    if (busy_) {
        again_ = true;
        return;
    }
    std::vector<QString> keys;
    std::vector<PlannedProduct> planned;
    for (const QString& key : products_.allKeys()) {
        const Product* product = products_.productFor(key);
        if (!product || product->sizeKnown())
            continue;
        keys.push_back(key);
        planned.push_back(plannedProduct(*product));
    }
    if (keys.empty())
        return;
    busy_ = true;
    if (walk_.joinable())
        walk_.join();
    walk_ = std::jthread([this, keys = std::move(keys), planned = std::move(planned)]() mutable {
        SizedProducts sized = sizer_(planned, stop_);
        // Handed over on the window's own thread; a window gone meanwhile drops it with its events.
        QMetaObject::invokeMethod(
            this,
            [this, keys = std::move(keys), sized = std::move(sized)]() mutable {
                take(std::move(keys), std::move(sized));
            },
            Qt::QueuedConnection);
    });
}

void ProductSizing::take(std::vector<QString> keys, SizedProducts sized)
{
    busy_ = false;
    sizes_.add(sized.sizes);
    // A product that left the list during the walk is not found and is passed over.
    for (std::size_t i = 0; i < keys.size() && i < sized.products.size(); ++i)
        if (Product* product = products_.productFor(keys[i]))
            product->setSize(sized.products[i]);
    emit this->sized();
    if (again_) {
        again_ = false;
        sizeUnsized();
    }
}

}  // namespace rq
