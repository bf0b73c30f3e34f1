#pragma once

#include "RemovalReport.h"

#include <memory>
#include <string>
#include <vector>

namespace rq {

// A started program, its parent kept: its output (standard output and error together) to read to
// the end, and its exit to reap. Dropped while the program still runs, it is reaped in the background,
// so it never lingers as a zombie.
class RunningTool {
public:
    RunningTool(int pid, int fd, std::string pending);
    ~RunningTool();
    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    int pid() const { return pid_; }
    // Reads the output to its end, handing each piece to sink and waiting with wait between pieces.
    // False when the wait was given up first.
    bool readToEnd(const std::function<void(const char*, std::size_t)>& sink, const Waiter& wait);
    // Waits for the program to end; its wait status.
    int reap();

private:
    int pid_;
    int fd_;
    std::string pending_;  // read together with the start line
    bool reaped_ = false;
};

// What became of an attempt to start a program that announces its own start on stdout.
struct StartOutcome {
    enum class Kind {
        Started,      // the start line arrived; tool holds the running program
        SpawnFailed,  // the program could not be run at all; code is the errno
        Exited,       // it ended before announcing its start; code is its exit status
        Killed,       // it was ended by a signal before announcing its start; code is the signal
        Abandoned,    // the wait was given up (the program is quitting); the start was stopped
    };
    Kind kind = Kind::Exited;
    int code = 0;
    int pid = 0;
    std::string said;  // what it wrote before the start line (its messages), shortened
    std::unique_ptr<RunningTool> tool;
};

// Runs argv[0] with argv (no shell, no PATH lookup), input as its standard input (from memory, so a
// large input never blocks the start), standard output and error into one pipe, and waits with
// wait until the process writes startedLine as a line of its own or ends. The caller stays the
// parent (some programs refuse a dead parent).
StartOutcome startAndAwaitAnnouncement(const std::vector<std::string>& argv, const std::string& startedLine,
                                       const std::string& input = {}, const Waiter& wait = pollWaiter);

}  // namespace rq
