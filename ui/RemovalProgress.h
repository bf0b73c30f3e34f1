#pragma once

#include <QDialog>

namespace rq {

// Shown while a removal is under way, the authentication dialog included: the window keeps
// painting but takes no input, as under any modal dialog. It cannot be dismissed; it goes when the
// removal is over.
class RemovalProgress : public QDialog {
    Q_OBJECT

public:
    RemovalProgress(QWidget* parent, qint64 count);

    void reject() override {}
};

// Waits until fd can be read while the event loop runs; false when the application is quitting.
bool waitWithEventLoop(int fd);

}  // namespace rq
