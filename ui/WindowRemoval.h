#pragma once

#include "install/Logging.h"
#include "install/RemovalWatch.h"
#include "model/PlannedRemoval.h"

#include <QPointer>

class QWidget;

namespace rq {

class RemovalProgress;

// A removal as the window carries it out: the view takes no input meanwhile, a progress dialog beside
// it follows each path, the window keeps painting while it waits (the authentication dialog
// included), and what remains is logged. It is the removal's one way back up to the window.
class WindowRemoval final : public RemovalWatch {
public:
    WindowRemoval(QWidget& view, PlanRemover remover, Waiter wait, LogSink log);

    RemovalOutcome run(const RemovalPlan& plan);
    bool running() const { return !progress_.isNull(); }
    // The application began to quit while it ran: it goes on by itself, and nothing more is shown.
    bool abandoned() const { return abandoned_; }
    // Asked to close the window while it runs: the progress says the removal goes on, and that the
    // window closes once it is over.
    void sayItGoesOn();

    bool wait(int fd) const override;
    void began() const override;
    void settled(const PathOutcome& p) const override;

private:
    QWidget& view_;
    PlanRemover remover_;
    Waiter wait_;
    LogSink log_;
    QPointer<RemovalProgress> progress_;
    mutable bool abandoned_ = false;
};

}  // namespace rq
