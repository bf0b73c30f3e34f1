#pragma once

#include "RemovalReport.h"

#include <string>

namespace rq {

// How a caller follows a removal while it runs. The caller (a window, a terminal) implements it; the
// removal, below it, calls nothing of the caller's but this. Left as it is, it waits by polling and
// tells nothing.
class RemovalWatch {
public:
    RemovalWatch() = default;
    RemovalWatch(const RemovalWatch&) = delete;
    RemovalWatch& operator=(const RemovalWatch&) = delete;
    virtual ~RemovalWatch() = default;

    // Blocks until fd can be read (a window keeps painting meanwhile); false gives the wait up (the
    // program is quitting).
    virtual bool wait(int fd) const { return pollWaiter(fd); }
    // The removal has started: the authorization is over.
    virtual void began() const {}
    // A path is settled, the moment the removal has settled it.
    virtual void settled(const PathOutcome&) const {}
};

// The watch's wait and settling as the script's reading takes them.
inline Waiter waiterOf(const RemovalWatch& watch)
{
    return [&watch](int fd) { return watch.wait(fd); };
}
inline PathProgress progressOf(const RemovalWatch& watch)
{
    return [&watch](const PathOutcome& p) { watch.settled(p); };
}

}  // namespace rq
