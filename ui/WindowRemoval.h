#pragma once

#include "HeldText.h"
#include "RemovalProgress.h"
#include "install/Logging.h"
#include "install/RemovalWatch.h"
#include "model/HeldCatalog.h"
#include "model/PlannedRemoval.h"

#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace rq {

// A removal as the window carries it out: the view takes no input meanwhile, a progress dialog beside
// it follows each path, the window keeps painting while it waits (the authentication dialog
// included), and what remains is logged. Held bundles put back or deleted for good are carried out
// the same way. It is the removal's one way back up to the window.
class WindowRemoval final : public RemovalWatch {
public:
    WindowRemoval(QWidget& view, PlanRemover remover, Waiter wait, LogSink log);

    RemovalOutcome run(const RemovalPlan& plan);
    // Puts back (work Restore) or deletes for good (DeleteHeld) the chosen held bundles, removal by
    // removal, with actions; stops after the one under way when the application quits.
    std::vector<HeldWorkDone> runHeld(const std::vector<HeldChoice>& chosen, RemovalProgress::Work work,
                                      const HeldActions& actions);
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
    // Runs body with the progress of plan shown (when shown), the view disabled and its focus kept.
    void underProgress(const RemovalPlan& plan, RemovalProgress::Work work, bool shown, bool beganAlready,
                       const std::function<void()>& body);

    QWidget& view_;
    PlanRemover remover_;
    Waiter wait_;
    LogSink log_;
    QPointer<RemovalProgress> progress_;
    mutable bool abandoned_ = false;
};

}  // namespace rq
