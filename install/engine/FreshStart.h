#pragma once

namespace rq {

// Resets what the removal engine inherits from whoever started it, before anything else: that
// caller's limits, priority, scheduling, processors, timers, umask, signals and open descriptors
// reach root through pkexec, and would let the caller stop, slow or break root's work. Root sets
// its own; a process that is not root sets what it may.
void startAfresh();

}  // namespace rq
