#pragma once

#include <sys/types.h>

namespace rq {

// polkit's text agent (pkttyagent) for this process, while it lives: the password for the bundles
// for everyone is asked in the terminal when no desktop agent runs. It comes up only where there is a
// terminal to ask on; with a desktop session it stands back for the desktop's own agent. pkexec's own
// text agent cannot be used instead: before polkit 124 it registers as root and its answer is refused
// ("No session for cookie").
class TextAgent {
public:
    TextAgent();
    ~TextAgent();
    TextAgent(const TextAgent&) = delete;
    TextAgent& operator=(const TextAgent&) = delete;

    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

}  // namespace rq
