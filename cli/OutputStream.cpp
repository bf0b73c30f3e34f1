/*
 * Sends bytes to a descriptor, either straight through or by way of a gathering string that is
 * emptied once it reaches kPiece. Both ways end in writeNow(), the one place that calls the
 * system, and the destructor flushes what is left.
 */
#include "OutputStream.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace rq {

namespace {
constexpr std::size_t kPiece = 64 * 1024;
}

OutputStream::OutputStream(int fd, bool buffered)
    : fd_(fd), terminal_(::isatty(fd) == 1), buffered_(buffered && !terminal_)
{
}

OutputStream::~OutputStream() { flush(); }

void OutputStream::write(std::string_view bytes)
{
    if (!buffered_) {
        writeNow(bytes);
        return;
    }
    pending_.append(bytes);
    if (pending_.size() >= kPiece)
        flush();
}

void OutputStream::flush()
{
    if (pending_.empty())
        return;
    writeNow(pending_);
    pending_.clear();
}

void OutputStream::writeNow(std::string_view bytes)
{
    while (!closed_ && !bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor left non-blocking by whoever started the program: wait until it takes more.
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        // A return of zero counts as failure too, so the loop cannot spin without progress.
        if (n <= 0) {
            closed_ = true;
            return;
        }
        // After a short write, say 60 bytes of 100, the loop goes on with the other 40.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace rq
