// The main view's side of the removals held since: the control that shows them, the list they are
// put back or deleted from, and the Undo of a removal's report.

#include "HeldReading.h"
#include "HeldRemovalsDialog.h"
#include "HeldText.h"
#include "RemovalText.h"
#include "RemoveQuorvaneViewController.h"
#include "WindowRemoval.h"
#include "toolkit/ButtonLook.h"
#include "toolkit/Colours.h"
#include "toolkit/Fonts.h"
#include "toolkit/VisibleText.h"

#include <QPushButton>
#include <algorithm>
#include <unistd.h>

namespace rq {

PlanSizes RemoveQuorvane::sizesOf(const RemovalPlan& plan) const
{
    // A copy: what is added below serves this one plan and does not go back into sizing_.
    PlanSizes sizes = sizing_->sizes();
    RemovalPlan unwalked;
    for (const ProductPlan& product : plan.products) {
        const std::vector<std::string> paths = product.allPaths();
        // One path not yet walked puts the whole product into the second plan: with 3 paths of
        // which 2 are known, all 3 go in.
        if (std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return !sizes.walked(p); }))
            unwalked.products.push_back(product);
    }
    // This part is worked out on the calling thread, so the caller waits for it. When the
    // background walk has covered the plan there is nothing to wait for.
    if (!unwalked.products.empty())
        sizes.add(PlanSizes::of(unwalked));
    return sizes;
}

HeldActions RemoveQuorvane::heldActions() const
{
    return {services_.heldScript, services_.userHeld, services_.engine, ::geteuid()};
}

// Reports on held bundles go over the list while it is open, and over the main view otherwise. The
// cast gives both branches one type.
QWidget* RemoveQuorvane::heldParent() { return heldDialog_ ? static_cast<QWidget*>(heldDialog_) : this; }

void RemoveQuorvane::showHeldState()
{
    const std::vector<HeldRemovalInfo>& held = heldReading_->removals();
    // Done before the return for the empty case, so that an open list also learns that nothing is
    // held any more.
    if (heldDialog_)
        heldDialog_->setRemovals(held, services_.now());
    if (held.empty()) {
        heldButton_->hide();
        return;
    }
    const std::int64_t now = services_.now();
    heldLong_ = std::any_of(held.begin(), held.end(), [now](const HeldRemovalInfo& r) { return heldLong(r, now); });
    // Long held: it asks to be looked at, in the remove button's colours.
    heldButton_->setPalette(QPalette());
    // The plain look comes back on each call, because an earlier one may have coloured the button
    // for a removal that is no longer held.
    heldButton_->setAutoFillBackground(false);
    if (heldLong_)
        setCellBackground(heldButton_, amber());
    // Black text goes with the amber background and amber text with the plain one, so the title
    // must follow the same heldLong_ as the colouring above.
    applyStyledTitle(heldButton_,
                     {heldControlText(held, now),
                      heldLong_ ? colourFrom(0, 0, 0, 1) : amber(),
                      uiFont(heldLong_ ? Face::Bold : Face::Regular, 13)});
    heldButton_->setAccessibleName(heldButton_->text());
    heldButton_->setAccessibleDescription(heldControlDescription(held, now));
    heldButton_->setToolTip(heldControlDescription(held, now));
    heldButton_->show();
}

HeldRemovalsDialog* RemoveQuorvane::showHeldRemovals()
{
    if (heldDialog_) {
        heldDialog_->raise();
        heldDialog_->activateWindow();
        return heldDialog_;
    }
    auto* dialog = new HeldRemovalsDialog(window());
    // Closing the list destroys it, so the next call builds a new one; while it is open, the
    // branch above brings the same one forward.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    heldDialog_ = dialog;
    // Starts from the last reading; showHeldState passes later ones to the open list.
    dialog->setRemovals(heldReading_->removals(), services_.now());
    connect(dialog, &HeldRemovalsDialog::restoreAsked, this, [this, dialog] { restoreChosen(dialog->chosen()); });
    connect(dialog, &HeldRemovalsDialog::deleteAsked, this, [this, dialog] {
        // Taken once, before the question: what is deleted is then what the alert named, even if
        // the list changes while the alert is open.
        const std::vector<HeldChoice> chosen = dialog->chosen();
        if (!chosen.empty() &&
            alertRunner().runModal(deleteHeldConfirmation(chosen), dialog) == kAlertSecondButtonReturn)
            deleteChosen(chosen);
    });
    // What is held is read afresh meanwhile: the Trash may have changed from a file manager.
    heldReading_->read();
    // open() returns at once, so the caller gets the dialog while it is still showing; the work is
    // done from the two signals above.
    dialog->open();
    return dialog;
}

void RemoveQuorvane::undoRemoval(const std::string& id)
{
    // Read afresh and without sizes: exactly what this removal holds now, at once.
    for (const HeldRemovalInfo& removal : readHeldCatalog(services_.folders, services_.userHeld, false)) {
        if (removal.id != id)
            continue;
        // Undo takes the whole removal: the paths of both scopes are chosen, the system's before
        // the user's.
        HeldChoice all{removal, {}};
        for (const Scope scope : {Scope::System, Scope::User})
            for (const std::string& p : removal.paths(scope))
                all.paths.push_back(p);
        restoreChosen({all});
        return;
    }
    // Reached when the fresh catalogue has no removal of this id.
    Alert nothing;
    nothing.messageText = tr("Nothing of that removal is held any more");
    nothing.informativeText = tr("Its plug-ins were put back or deleted for good meanwhile.");
    nothing.buttons = {tr("OK")};
    alertRunner().runModal(nothing, this);
    // The control may still count the removal that is gone, so its figures are read again.
    heldReading_->read();
}

std::vector<HeldWorkDone> RemoveQuorvane::runHeld(const std::vector<HeldChoice>& chosen, RemovalProgress::Work work)
{
    if (heldDialog_)
        heldDialog_->setWorking(true);
    std::vector<HeldWorkDone> done = removal_->runHeld(chosen, work, heldActions());
    // Tested again rather than remembered from before the run: the list deletes itself when closed
    // and may be gone by now.
    if (heldDialog_)
        heldDialog_->setWorking(false);
    return done;
}

void RemoveQuorvane::reportRemoval(const RemovalPlan& plan, const RemovalOutcome& outcome, const PlanSizes& sizes)
{
    std::optional<Alert> said = removalReport(plan, outcome, &sizes);
    // The plain account of a finished removal is used only when removalReport had nothing to say;
    // with neither, no alert is shown.
    if (!said)
        said = removalDone(plan, outcome, &sizes);
    if (!said)
        return;
    // What it holds can be taken back at once, exactly that removal.
    const bool undoable =
        !outcome.heldAs.empty() && std::any_of(outcome.paths.begin(), outcome.paths.end(), [](const PathOutcome& p) {
            return p.kind == PathOutcome::Kind::Held;
        });
    // Put last, because the answer is matched below by the position of the last button.
    if (undoable)
        said->buttons << tr("Undo");
    const int answer = alertRunner().runModal(*said, this);
    // Answers count up from the first button: with two buttons, Undo is the second and returns
    // kAlertFirstButtonReturn + 1.
    if (undoable && answer == kAlertFirstButtonReturn + static_cast<int>(said->buttons.size()) - 1)
        undoRemoval(outcome.heldAs);
}

void RemoveQuorvane::restoreChosen(const std::vector<HeldChoice>& chosen)
{
    if (chosen.empty())
        return;
    const std::vector<HeldWorkDone> done = runHeld(chosen, RemovalProgress::Work::Restore);
    // What came back is listed again, with its version, as a scan now finds it.
    listBundlesPutBack(*productDictionary, services_.folders);
    reloadTable();
    heldReading_->read();
    // The table and the reading are brought up to date first. After that a quitting application
    // gets no alert, and the window is not closed from here.
    if (removal_->abandoned())
        return;
    if (const std::optional<Alert> report = restoreReport(done))
        alertRunner().runModal(*report, heldParent());
    // A close that windowShouldClose refused during the run is carried out now, once the report
    // has been dismissed.
    if (closeAsked_ && ourWindow)
        ourWindow->close();
}

// Asks nothing itself: showHeldRemovals gets the confirmation first. The product table is left as
// it is, since deleting held bundles brings nothing back into it.
void RemoveQuorvane::deleteChosen(const std::vector<HeldChoice>& chosen)
{
    if (chosen.empty())
        return;
    const std::vector<HeldWorkDone> done = runHeld(chosen, RemovalProgress::Work::DeleteHeld);
    heldReading_->read();
    if (removal_->abandoned())
        return;
    if (const std::optional<Alert> report = deleteHeldReport(done))
        alertRunner().runModal(*report, heldParent());
    if (closeAsked_ && ourWindow)
        ourWindow->close();
}

}  // namespace rq
