/*
 * Passes report lines from several threads to one descriptor without making the callers wait.
 * write appends to a queue under the mutex, and the writer thread swaps the queue out and sends it
 * with the mutex free. finish lets the queue drain and joins the thread; once a write fails, gone_
 * makes later lines be dropped.
 */
#include "ReportOut.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace rq {
namespace {

// A descriptor of its own for a pipe, non-blocking: the one it was given is shared with whoever
// passed it on, whose writes would then fail, and a terminal's is the user's shell's.
int ownNonBlocking(int fd)
{
    struct stat st {};
    // Anything but a pipe keeps the descriptor it came with, and writes to it may block.
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))
        return -1;
    return ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

ReportOut::ReportOut(int fd) : fd_(fd)
{
    const int own = ownNonBlocking(fd);
    // The new open file takes over the same number, so fd_ stays right while O_NONBLOCK touches
    // nobody else's descriptor.
    if (own >= 0 && ::dup3(own, fd, 0) == fd)
        nonBlocking_ = true;
    if (own >= 0)
        ::close(own);
    try {
        writer_ = std::thread([this] { writeOut(); });
    } catch (const std::system_error&) {
        // No thread: each line is written as it comes.
    }
}

ReportOut::~ReportOut() { finish(); }

void ReportOut::write(const std::string& line)
{
    std::unique_lock<std::mutex> hold(mutex_);
    if (gone_)
        return;
    if (!writer_.joinable()) {
        // Written under the mutex, so that lines from several threads do not mix.
        gone_ = !writeAll(line);
        return;
    }
    queue_ += line;
    hold.unlock();
    queued_.notify_one();
}

void ReportOut::finish()
{
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        finishing_ = true;
    }
    queued_.notify_one();
    if (writer_.joinable())
        writer_.join();
}

void ReportOut::writeOut()
{
    std::string sending;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(mutex_);
            queued_.wait(hold, [this] { return !queue_.empty() || finishing_; });
            // Finishing ends the loop only once the queue is empty, so lines queued before it are
            // still sent.
            if (queue_.empty() || gone_)
                return;
            sending.swap(queue_);
            queue_.clear();
        }
        const bool written = writeAll(sending);
        sending.clear();
        if (!written) {
            const std::lock_guard<std::mutex> hold(mutex_);
            gone_ = true;
            queue_.clear();
            queue_.shrink_to_fit();
            return;
        }
    }
}

bool ReportOut::writeAll(const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full pipe is waited on without a time limit. A poll broken by a signal leaves revents
        // at 0, and the write is simply tried again.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && nonBlocking_) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR)
                return false;
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

}  // namespace rq
