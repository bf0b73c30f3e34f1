#pragma once

#include "model/HeldCatalog.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace rq {

// The removals held since, everyone's and the user's own, with their sizes, read on a thread of their
// own: the window never waits for them, and shows them once they are read.
class HeldReading : public QObject {
    Q_OBJECT

public:
    // Told to stop, a reader ends its walks early.
    using Reader = std::function<std::vector<HeldRemovalInfo>(const std::atomic<bool>& stop)>;

    explicit HeldReading(Reader reader, QObject* parent = nullptr);
    ~HeldReading() override;
    Q_DISABLE_COPY_MOVE(HeldReading)

    // Reads them afresh; a read under way goes on, and this one follows it.
    void read();
    const std::vector<HeldRemovalInfo>& removals() const { return removals_; }
    // Whether they have been read once; until then nothing is shown of them.
    bool known() const { return known_; }
    bool busy() const { return busy_; }

signals:
    // A read is over; removals() has what it found.
    void changed();

private:
    void take(std::vector<HeldRemovalInfo> removals);

    Reader reader_;
    std::vector<HeldRemovalInfo> removals_;
    bool known_ = false;
    bool busy_ = false;
    bool again_ = false;
    std::atomic<bool> stop_{false};
    std::jthread read_;  // last: joined first, once stop_ is set
};

}  // namespace rq
