#pragma once

#include "install/RemovalPlan.h"
#include "install/RemovalReport.h"

#include <QDialog>

class QLabel;

namespace rq {

// Shown while a removal is under way, the authentication dialog included: the window keeps
// painting but takes no input, as under any modal dialog. It cannot be dismissed; it goes when the
// removal is over. It counts the plan's bundles as the removal settles them.
class RemovalProgress : public QDialog {
    Q_OBJECT

public:
    RemovalProgress(QWidget* parent, const RemovalPlan& plan);

    void reject() override {}
    // One more of the plan's paths is settled.
    void pathSettled(const PathOutcome& settled);
    std::size_t settledCount() const { return settled_; }

private:
    QLabel* label_ = nullptr;
    std::size_t total_ = 0;
    std::size_t settled_ = 0;
};

// Waits until fd can be read while the event loop runs; false when the application is quitting.
bool waitWithEventLoop(int fd);

}  // namespace rq
