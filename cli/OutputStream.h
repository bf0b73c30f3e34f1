#pragma once

#include <string>
#include <string_view>

namespace rq {

// Writes to one of the standard descriptors. Once a write fails (a pipe whose reader went away, a
// terminal that was closed), it writes no more there and the program goes on: what it is doing
// matters more than who reads about it. Like standard C output, what goes to a pipe or a file is
// gathered and written in large pieces (flush() writes what is gathered), what goes to a terminal
// is written at once.
class OutputStream {
public:
    // buffered: gathered when the descriptor is no terminal.
    explicit OutputStream(int fd, bool buffered = false);
    ~OutputStream();
    OutputStream(const OutputStream&) = delete;
    OutputStream& operator=(const OutputStream&) = delete;

    void write(std::string_view bytes);
    void flush();
    // Whether a write has failed (after a flush, of everything written so far).
    bool closed() const { return closed_; }
    bool isTerminal() const { return terminal_; }
    int fd() const { return fd_; }

private:
    void writeNow(std::string_view bytes);

    int fd_;
    bool terminal_;
    bool buffered_;
    bool closed_ = false;
    std::string pending_;
};

}  // namespace rq
