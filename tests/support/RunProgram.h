#pragma once

#include <string>
#include <vector>

namespace rq::test {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs argv to its end (no shell), stdin from inputFile (or /dev/null); env replaces the environment
// when given.
ProgramResult runProgram(const std::vector<std::string>& argv, const std::vector<std::string>* env = nullptr,
                         const std::string& workingFolder = {}, const std::string& inputFile = {});

}  // namespace rq::test
