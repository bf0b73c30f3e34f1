/*
 * Runs the reader on a worker thread and queues its result back to the object's own thread, where
 * busy_, again_ and removals_ are used without a lock.
 */
#include "HeldReading.h"

#include <QMetaObject>

namespace rq {

HeldReading::HeldReading(Reader reader, QObject* parent) : QObject(parent), reader_(std::move(reader)) {}

HeldReading::~HeldReading()
{
    stop_ = true;
    if (read_.joinable())
        read_.join();
}

void HeldReading::read()
{
    if (!reader_)
        return;
    if (busy_) {
        // Several calls during one read lead to a single further read.
        again_ = true;
        return;
    }
    busy_ = true;
    if (read_.joinable())
        read_.join();
    read_ = std::jthread([this] {
        std::vector<HeldRemovalInfo> found = reader_(stop_);
        // Handed over on the window's own thread; a window gone meanwhile drops it with its events.
        QMetaObject::invokeMethod(
            this, [this, found = std::move(found)]() mutable { take(std::move(found)); }, Qt::QueuedConnection);
    });
}

void HeldReading::take(std::vector<HeldRemovalInfo> removals)
{
    // Cleared before changed(), so a slot can see busy() false although a follow-up read starts
    // right after.
    busy_ = false;
    removals_ = std::move(removals);
    known_ = true;
    emit changed();
    if (again_) {
        again_ = false;
        read();
    }
}

}  // namespace rq
