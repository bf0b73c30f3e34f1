/*
 * Swaps the handlers of four signals for one that only sets a flag, and puts the earlier ones back
 * at the end. The saved handlers are shared by the whole program, so holds must not overlap.
 */
#include "RemovalHold.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <poll.h>

namespace rq {
namespace {

std::atomic<bool> cameFlag{false};

void onSignal(int) { cameFlag.store(true); }

constexpr int kHeld[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction saved[std::size(kHeld)];

}  // namespace

RemovalHold::RemovalHold()
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes resume by themselves; poll() still returns EINTR, which lets
    // waitFor() notice the signal.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kHeld); ++i)
        ::sigaction(kHeld[i], &action, &saved[i]);
}

RemovalHold::~RemovalHold()
{
    for (std::size_t i = 0; i < std::size(kHeld); ++i)
        ::sigaction(kHeld[i], &saved[i], nullptr);
}

bool RemovalHold::signalled() { return cameFlag.exchange(false); }

bool RemovalHold::waitFor(int fd, const std::function<void()>& noticed)
{
    pollfd p{fd, POLLIN, 0};
    for (;;) {
        const int n = ::poll(&p, 1, -1);
        if (signalled() && noticed)
            noticed();
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

}  // namespace rq
