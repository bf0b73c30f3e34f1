#pragma once

#include "ui/RowView.h"

#include <QString>
#include <string>

class QCheckBox;

namespace rq {

class InstalledProducts;

// One installed product: its bundle name, its tick and tick box, and the collection that holds it.
// The same object is the table row that shows it: name, version and the tick box.
class Product : public RowView {
    Q_OBJECT

public:
    // parent: the collection that will hold the product (not owned; it owns the product).
    // bundleName: the exact bytes of its CFBundleName, when the name shown cannot carry them.
    Product(const QString& name, const QString& version, InstalledProducts* parent, std::string bundleName = {});

    // Pointer handlers of the row. Nothing registers pointer tracking, so rows never call them.
    void mouseEntered();
    void mouseExited();

    const QString& getName() const { return name; }
    // The exact bytes of its CFBundleName: what finds its bundles.
    const std::string& getBundleName() const { return bundleName_; }
    bool getSelectedState() const { return isSelected; }
    // The tick box's action: the opposite of the stored tick.
    void select();
    // Any non-zero flag ticks. Stores, sets the box and tells the collection, every time.
    void makeSelected(signed char flag);

    QCheckBox* tickBox() const { return aButton; }
    QWidget* keyboardTarget() override;

    static constexpr int kWidth = 750;
    static constexpr int kHeight = 28;

private:
    InstalledProducts* parent;
    QString name;
    std::string bundleName_;
    QCheckBox* aButton;  // owned by this row as a child widget
    bool isSelected = false;
};

}  // namespace rq
