#pragma once

// What only root may make in a fixture tree: files the system will not let go, mounts, other users'
// files. For test programs (uses GoogleTest).

#include "RunProgram.h"
#include "ScriptTree.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace rq::test {

inline bool isRoot() { return ::geteuid() == 0; }

// Files made immutable, which go back to mutable when the object goes (before their tree does).
class ImmutableFiles : NoCopy {  // NOLINT(cppcoreguidelines-special-member-functions): NoCopy deletes the copy
public:
    ImmutableFiles() = default;
    ~ImmutableFiles()
    {
        for (const auto& file : locked_)
            runProgram({"/usr/bin/chattr", "-i", file.string()});
    }
    // False where the file system has no immutable flag (or the caller is not root).
    bool lock(const std::filesystem::path& file)
    {
        locked_.push_back(file);
        return runProgram({"/usr/bin/chattr", "+i", file.string()}).exitCode == 0;
    }

private:
    std::vector<std::filesystem::path> locked_;
};

// A fixture tree with its removal script, skipped without root.
class AsRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!isRoot())
            GTEST_SKIP() << "making this fixture needs root";
    }
    bool lock(const std::filesystem::path& file) { return locks_.lock(file); }
    ScriptTree t;

private:
    ImmutableFiles locks_;  // after t: unlocked before the tree goes
};

}  // namespace rq::test
