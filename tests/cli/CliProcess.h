#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rq::test {

// How to start one run of a command line program.
struct CliRun {
    std::vector<std::string> argv;
    std::optional<std::vector<std::string>> env;  // replaces the environment when given
    std::string input;                            // standard input's bytes (none: /dev/null)
    bool stdoutClosed = false;                    // standard output a pipe whose reader has gone
    // Standard input, output and error on a terminal of their own (a pseudo-terminal); answer is typed
    // once the terminal shows prompt.
    bool terminal = false;
    std::string prompt;
    std::string answer;
    // Told as standard output grows, with the program's process id (its own process group's).
    std::function<void(pid_t pid, const std::string& out)> watch;
};

struct CliResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
    std::string terminal;  // what the terminal showed, for a run on one
};

CliResult runCli(const CliRun& run);

}  // namespace rq::test
