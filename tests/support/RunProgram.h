#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rq::test {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Reads the two descriptors (one of them -1 for none) to their ends, into out and err, closing
// each at its end; onOut, when given, is called after each read of the first.
void readToTheEnd(int outFd, int errFd, std::string& out, std::string& err, const std::function<void()>& onOut = {});

// Runs argv to its end (no shell), stdin from inputFile (or /dev/null); env replaces the environment
// when given.
ProgramResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>* env = nullptr,
                         const std::string& workingFolder = {}, const std::string& inputFile = {});

// Runs `/bin/sh -c command` with args as its $0, $1, … in a private mount namespace, so that the
// mounts it makes reach no one else.
ProgramResult runInPrivateMounts(const std::string& command, const std::vector<std::string>& args);

}  // namespace rq::test
