#pragma once

#include <string>
#include <vector>

namespace rq {

// What became of an attempt to start a program that announces its own start on stdout.
struct StartOutcome {
    enum class Kind {
        Started,      // the start line arrived; the process runs on and is reaped when it ends
        SpawnFailed,  // the program could not be run at all; code is the errno
        Exited,       // it ended before announcing its start; code is its exit status
        Killed,       // it was ended by a signal before announcing its start; code is the signal
    };
    Kind kind;
    int code = 0;
    int pid = 0;
};

// Runs argv[0] with argv (no shell, no PATH lookup), stdin from /dev/null, stdout to a pipe, stderr
// inherited, and waits until the process writes startedLine as a line of its own or ends. The caller
// stays the parent (some programs refuse a dead parent); a started process is reaped in the
// background, so it never lingers as a zombie.
StartOutcome startAndAwaitAnnouncement(const std::vector<std::string>& argv, const std::string& startedLine);

}  // namespace rq
