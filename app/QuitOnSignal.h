#pragma once

#include <QObject>

class QSocketNotifier;

namespace rq {

// Ends the event loop on SIGTERM, SIGINT or SIGHUP (a session logging out, Ctrl+C), so the
// application closes as it does when its window is closed.
class QuitOnSignal : public QObject {
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;
    Q_DISABLE_COPY_MOVE(QuitOnSignal)

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace rq
