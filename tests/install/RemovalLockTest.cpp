// Where a removal's lock lives: for root its own folder; for another user their runtime folder when
// only they can open it, else a hidden file of their own in each of their plug-in folders; never a
// folder such as /tmp where another user could make the lock first.

#include "install/RemovalLock.h"
#include "support/CaseNames.h"
#include "support/NoCopy.h"
#include "support/ScriptTree.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

constexpr uid_t kNobody = 65534;

// Sets XDG_RUNTIME_DIR for as long as it lives.
struct RuntimeFolder : NoCopy {  // NOLINT(cppcoreguidelines-special-member-functions): NoCopy deletes the copy
    std::optional<std::string> before;
    explicit RuntimeFolder(const char* value)
    {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            before = old;
        if (value)
            ::setenv("XDG_RUNTIME_DIR", value, 1);  // NOLINT(concurrency-mt-unsafe): the test has no other thread
        else
            ::unsetenv("XDG_RUNTIME_DIR");  // NOLINT(concurrency-mt-unsafe): the test has no other thread
    }
    ~RuntimeFolder()
    {
        if (before)
            ::setenv("XDG_RUNTIME_DIR", before->c_str(), 1);  // NOLINT(concurrency-mt-unsafe): as above
        else
            ::unsetenv("XDG_RUNTIME_DIR");  // NOLINT(concurrency-mt-unsafe): as above
    }
};

struct PlaceCase {
    const char* title;
    mode_t mode;  // of the folder XDG_RUNTIME_DIR names (0: unset)
    bool used;
};

const PlaceCase kPlaceCases[] = {
    {"A runtime folder only its user can open", 0700, true},
    {"A runtime folder others can open", 0755, false},
    {"No runtime folder named", 0, false},
};

class UsersLock : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(UsersLock, LivesWhereOnlyThatUserCanMakeIt)
{
    const PlaceCase& c = GetParam();
    const uid_t user = ::geteuid() == 0 ? kNobody : ::geteuid();
    TempTree t;
    const auto runtime = t / "runtime";
    std::filesystem::create_directory(runtime);
    ASSERT_EQ(::chmod(runtime.c_str(), c.mode ? c.mode : 0700), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(runtime.c_str(), user, user), 0);
    }
    const RuntimeFolder set(c.mode ? runtime.c_str() : nullptr);
    const std::string place = RemovalLock::lockFolder(user);
    if (c.used) {
        EXPECT_EQ(place, (runtime / "remove-quorvane").string());
    } else {
        EXPECT_NE(place.rfind(runtime.string(), 0), 0u) << place;
    }
    // Never where others may make it first (as in /tmp): only the user may make anything beside it.
    struct stat parent {};
    if (!place.empty()) {
        ASSERT_EQ(::stat(std::filesystem::path(place).parent_path().c_str(), &parent), 0) << place;
        EXPECT_EQ(parent.st_uid, user) << place;
        EXPECT_EQ(parent.st_mode & 022, 0u) << place;
    }
    EXPECT_EQ(RemovalLock::lockFolder(0), generated::kLockFolder) << "root's is its own";
}

INSTANTIATE_TEST_SUITE_P(RemovalLock, UsersLock, ::testing::ValuesIn(kPlaceCases), ByTitle());

// A user without a runtime folder locks in a hidden file of their own in their plug-in folder: a
// second removal of theirs waits for the first, and no other user's lock counts.
TEST(RemovalLock, AUsersRemovalsWithoutARuntimeFolderKeepApartInTheirOwnFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user, who has no runtime folder, needs root";
    if (std::filesystem::exists("/run/user/65534"))
        GTEST_SKIP() << "this user has a runtime folder here";
    ScriptTree t;
    const std::vector<std::string> paths = makeBundles(t.f.vst, "B", 2);
    ASSERT_EQ(runProgram({"/bin/chown", "-R", "65534:65534", t.tree.root().string()}).exitCode, 0);
    ASSERT_EQ(::chmod(t.tree.root().c_str(), 0755), 0);
    const auto asNobody = [&](const std::string& command) {
        std::string line = command;
        for (const std::string& a : t.engineCommand({"--lock-wait-ms", "300", "--"}))
            line += " '" + a + "'";
        for (const std::string& p : paths)
            line += " '" + p + "'";
        return runProgram({"/usr/bin/env",
                           "-u",
                           "XDG_RUNTIME_DIR",
                           "/usr/bin/setpriv",
                           "--reuid=65534",
                           "--regid=65534",
                           "--clear-groups",
                           "/bin/sh",
                           "-c",
                           line});
    };
    // Another of the user's removals holds the lock, as flock(1) holds it for the command it runs.
    const ProgramResult waited =
        asNobody("umask 077 && exec /usr/bin/flock '" + (t.f.vst / ".remove-quorvane.lock").string() + "' ");
    for (const PathOutcome& p : reportOf(waited, paths).paths)
        EXPECT_EQ(p.cause.reason, reason::kBusy) << said(p);
    const ProgramResult alone = asNobody("exec");
    for (const PathOutcome& p : reportOf(alone, paths).paths)
        EXPECT_EQ(p.kind, PathOutcome::Kind::Removed) << said(p);
}

}  // namespace
