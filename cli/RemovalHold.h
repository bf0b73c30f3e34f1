#pragma once

#include <functional>

namespace rq {

// While it lives, a removal runs to its end whatever the terminal does: Ctrl-C, Ctrl-\, a hang-up
// or a polite kill are noted, not obeyed. The removal's own processes already ignore them; this keeps
// the program that reports it alive until it has said what became of every path.
class RemovalHold {
public:
    RemovalHold();
    ~RemovalHold();
    RemovalHold(const RemovalHold&) = delete;
    RemovalHold& operator=(const RemovalHold&) = delete;

    // Whether such a signal came, and forgets it: each is answered once.
    static bool signalled();

    // Waits until fd can be read, telling noticed each time a signal came meanwhile.
    static bool waitFor(int fd, const std::function<void()>& noticed);
};

}  // namespace rq
