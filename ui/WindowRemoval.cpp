#include "WindowRemoval.h"

#include "RemovalProgress.h"
#include "RemovalText.h"

#include <QApplication>
#include <QWidget>

namespace rq {

WindowRemoval::WindowRemoval(QWidget& view, PlanRemover remover, Waiter wait, LogSink log)
    : view_(view), remover_(std::move(remover)), wait_(std::move(wait)), log_(std::move(log))
{
}

RemovalOutcome WindowRemoval::run(const RemovalPlan& plan)
{
    // Beside the view, not inside it: the view is disabled meanwhile, the progress must not be.
    RemovalProgress progress(view_.window(), plan);
    progress_ = &progress;
    // The window takes no input while the removal runs, yet hears when it is asked to close.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    if (!plan.empty() || plan.finishesInterrupted) {
        view_.setEnabled(false);
        progress.show();
    }
    RemovalOutcome outcome = remover_(plan, *this);
    for (const std::string& line : notRemovedLogLines(plan, outcome))
        log_(line);
    view_.setEnabled(true);
    if (focus && focus->isEnabled())
        focus->setFocus(Qt::OtherFocusReason);
    return outcome;
}

void WindowRemoval::sayItGoesOn()
{
    if (progress_)
        progress_->sayItGoesOn(true);
}

bool WindowRemoval::wait(int fd) const
{
    const bool ready = wait_(fd);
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
