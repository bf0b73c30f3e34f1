/*
 * Carries out a removal, or work on held bundles, behind a progress dialog, returning when it is
 * over. run and runHeld hand their work to underProgress as a body and pass this object down as
 * the watch. While that body runs, began and settled go on to the dialog through progress_, and
 * wait notes when the work is to be abandoned. Logging comes last, from the collected outcomes.
 */
#include "WindowRemoval.h"

#include "RemovalText.h"
#include "toolkit/VisibleText.h"

#include <QApplication>
#include <QWidget>

namespace rq {

WindowRemoval::WindowRemoval(QWidget& view, PlanRemover remover, Waiter wait, LogSink log)
    : view_(view), remover_(std::move(remover)), wait_(std::move(wait)), log_(std::move(log))
{
}

void WindowRemoval::underProgress(const RemovalPlan& plan, RemovalProgress::Work work, bool shown, bool beganAlready,
                                  const std::function<void()>& body)
{
    // Beside the view, not inside it: the view is disabled meanwhile, the progress must not be.
    RemovalProgress progress(view_.window(), plan, work);
    // The dialog lives on this stack frame. The QPointer goes null when it is destroyed, so
    // running() turns false and later callbacks do nothing, with no reset needed here.
    progress_ = &progress;
    // The window takes no input while the removal runs, yet hears when it is asked to close.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    if (shown) {
        view_.setEnabled(false);
        progress.show();
    }
    if (beganAlready)
        progress.began();
    body();
    // Comes before the focus test: a child of a disabled widget counts as disabled too, and would
    // not get its focus back.
    view_.setEnabled(true);
    if (focus && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
}

RemovalOutcome WindowRemoval::run(const RemovalPlan& plan)
{
    RemovalOutcome outcome;
    // An empty plan shows no dialog and leaves the view enabled, unless it finishes an interrupted
    // removal.
    underProgress(plan, RemovalProgress::Work::Remove, !plan.empty() || plan.finishesInterrupted, false, [&] {
        outcome = remover_(plan, *this);
    });
    for (const std::string& line : notRemovedLogLines(plan, outcome))
        log_(line);
    return outcome;
}

std::vector<HeldWorkDone> WindowRemoval::runHeld(const std::vector<HeldChoice>& chosen, RemovalProgress::Work work,
                                                 const HeldActions& actions)
{
    const RemovalPlan plan = heldPlan(chosen);
    std::vector<HeldWorkDone> done;
    // The user's own bundles alone ask for no password: nothing waits for one.
    underProgress(plan, work, true, plan.paths.empty(), [&] {
        for (const HeldChoice& choice : chosen) {
            RemovalOutcome outcome = work == RemovalProgress::Work::Restore
                                         ? restoreHeld(choice.removal, choice.paths, actions, *this)
                                         : deleteHeld(choice.removal, choice.paths, actions, *this);
            done.push_back({choice, std::move(outcome)});
            // Tested after the push, so the outcome of the choice under way is kept. The choices
            // after it get no entry: done can be shorter than chosen.
            if (abandoned_)
                break;
        }
    });
    for (const HeldWorkDone& d : done)
        for (const PathOutcome& p : d.outcome.paths)
            if (p.remains() && !p.cause.reason.empty())
                log_(QStringLiteral("%1: %2 (%3)")
                         .arg(work == RemovalProgress::Work::Restore ? QStringLiteral("Not put back")
                                                                     : QStringLiteral("Not deleted"),
                              withVisibleControls(QString::fromStdString(p.path)),
                              causeText(p.cause))
                         .toStdString());
    return done;
}

void WindowRemoval::sayItGoesOn()
{
    if (progress_)
        progress_->sayItGoesOn(true);
}

bool WindowRemoval::wait(int fd) const
{
    const bool ready = wait_(fd);
    // Once a wait has returned false this stays true, whatever later waits return.
    abandoned_ = abandoned_ || !ready;
    return ready;
}

void WindowRemoval::began() const
{
    if (progress_)
        progress_->began();
}

void WindowRemoval::settled(const PathOutcome& p) const
{
    if (progress_)
        progress_->pathSettled(p);
}

}  // namespace rq
