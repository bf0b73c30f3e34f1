#include "RemoveQuorvaneViewController.h"

#include "HeldReading.h"
#include "RemovalText.h"
#include "WindowRemoval.h"

#include <QApplication>
#include <QPointer>
#include <cstdint>

namespace rq {

void RemoveQuorvane::selectAll()
{
    // Goes by allSelected alone: the box has already flipped itself. Each product's notice is heard
    // and counted, but the button is re-titled once, after the last: no one sees the titles between.
    allSelected = !allSelected;
    titleLater_ = true;
    titlePending_ = false;
    productDictionary->selectAllProducts(allSelected ? 1 : 0);
    titleLater_ = false;
    if (titlePending_)
        retitleRemoveButton(productDictionary->getSelectedCount());
    showTickAllState();  // the box flipped itself; with no product no notice came to set it
}

void RemoveQuorvane::removeSelected()
{
    const auto n = static_cast<std::int32_t>(productDictionary->getSelectedCount());
    // Planned once, before asking: the details say exactly what OK removes.
    const RemovalPlan plan = services_.planner(productDictionary->selectedProducts());
    Alert alert;
    alert.buttons = {tr("Cancel"), tr("OK")};
    alert.messageText = tr("Deleting %1 Products").arg(n);
    alert.informativeText = tr("This action will remove %1 Quorvane plug-ins from your computer.").arg(n);
    alert.cautionIcon = true;
    // Each product's size and the total, as the rows' walk found them (as they are before the removal).
    const PlanSizes sizes = sizesOf(plan);
    alert.detailedText = describePlan(plan, &sizes);
    if (alertRunner().runModal(alert, this) == kAlertSecondButtonReturn) {
        const RemovalOutcome outcome = removal_->run(plan);
        productDictionary->removeSelectedProducts(plan, outcome);
        reloadTable();
        updateProductCount();
        heldReading_->read();
        if (removal_->abandoned())
            return;  // the application is quitting; the removal goes on by itself
        reportRemoval(plan, outcome, sizes);
        if (closeAsked_ && ourWindow)
            ourWindow->close();
    }
}

void RemoveQuorvane::finishInterruptedRemoval()
{
    RemovalPlan plan;
    plan.finishesInterrupted = true;
    const RemovalOutcome outcome = removal_->run(plan);
    if (outcome.started()) {
        // What it could not delete went back to its folder, and may be listed again.
        listBundlesNotListed(*productDictionary, services_.folders);
        reloadTable();
    }
    if (removal_->abandoned())
        return;
    alertRunner().runModal(removalReport(plan, outcome).value_or(interruptedRemovalFinished(outcome)), this);
    if (closeAsked_ && ourWindow)
        ourWindow->close();
}

bool RemoveQuorvane::windowShouldClose(Window*)
{
    if (!removal_->running())
        return true;
    closeAsked_ = true;
    removal_->sayItGoesOn();
    return false;
}

void RemoveQuorvane::reloadTable()
{
    tableView->reloadData();
    numSelectedChanged();
    updateProductCount();
    showWhereItLooked();
    // Products that came into the list (a bundle put back, another that then fits) are sized too.
    if (painted_)
        sizing_->sizeUnsized();
}

}  // namespace rq
