#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace rq {

// The removal's report: lines queued in memory as they come, from any thread, and written by a
// thread of its own, so that the removal never waits on its reader. A reader that stops reading
// slows nothing but the end of its own removal's report; one that went away stops nothing.
class ReportOut {
public:
    explicit ReportOut(int fd);
    ~ReportOut();
    ReportOut(const ReportOut&) = delete;
    ReportOut& operator=(const ReportOut&) = delete;

    // Queues a whole line; never waits on the reader.
    void write(const std::string& line);
    // Waits until every line queued has been written, or the reader has gone.
    void finish();

private:
    void writeOut();
    bool writeAll(const std::string& text);

    int fd_;
    bool nonBlocking_ = false;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::string queue_;
    bool finishing_ = false;
    bool gone_ = false;
    std::thread writer_;
};

}  // namespace rq
