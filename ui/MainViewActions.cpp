#include "RemoveQuorvaneViewController.h"

#include <cstdint>

namespace rq {

void RemoveQuorvane::selectAll()
{
    // Goes by allSelected alone: the box has already flipped itself.
    allSelected = !allSelected;
    productDictionary->selectAllProducts(allSelected ? 1 : 0);
}

void RemoveQuorvane::removeSelected()
{
    const auto n = static_cast<std::int32_t>(productDictionary->getSelectedCount());
    Alert alert;
    alert.buttons = {QStringLiteral("Cancel"), QStringLiteral("OK")};
    alert.messageText = QStringLiteral("Deleting %1 Products").arg(n);
    alert.informativeText = QStringLiteral("This action will remove %1 Quorvane plug-ins from your computer.").arg(n);
    alert.cautionIcon = true;
    MessageBoxAlertRunner messageBoxes;
    AlertRunner& runner = services_.alerts ? *services_.alerts : messageBoxes;
    if (runner.runModal(alert, this) == kAlertSecondButtonReturn) {
        productDictionary->removeSelectedProducts();
        reloadTable();
        updateProductCount();
    }
}

void RemoveQuorvane::reloadTable()
{
    tableView->reloadData();
    numSelectedChanged();
    updateProductCount();
}

}  // namespace rq
