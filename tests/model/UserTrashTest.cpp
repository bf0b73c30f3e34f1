// The user's own bundles are held in the desktop's Trash, where a file manager finds them too, and come
// back from there exactly as they were, never over a bundle that came back meanwhile.

#include "model/UserTrash.h"
#include "app/demo/LinuxBundleWriter.h"
#include "install/ResourceFolder.h"
#include "support/LinuxTree.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

// The tree, its home folder's data folder as the desktop's (so its Trash is the tree's own).
struct Trashing : LinuxTree {  // NOLINT(cppcoreguidelines-special-member-functions): its TempTree cannot be copied
    std::filesystem::path data = tree / "home/.local/share";
    std::filesystem::path held;
    std::string vst3 = at("home/.vst3/Quorvane/TapeDrift.vst3").string();
    std::string clap = at("home/.clap/Quorvane/Tape Drift.clap").string();

    Trashing()
    {
        std::filesystem::create_directories(data);
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): before any thread reads it
        held = userHeldFolder();
    }
    ~Trashing() { ::unsetenv("XDG_DATA_HOME"); }  // NOLINT(concurrency-mt-unsafe): once the test is over
};

std::vector<std::string> digestOf(const std::string& bundle)
{
    const std::filesystem::path b(bundle);
    std::vector<std::string> d = treeDigest(b.parent_path());
    std::erase_if(d, [&](const std::string& line) { return line.rfind(b.filename().string(), 0) != 0; });
    return d;
}

TEST(UserTrash, TheUsersOwnBundlesGoToTheTrashAndComeBackExactly)
{
    Trashing t;
    ASSERT_EQ(t.held, t.data / "remove-quorvane/held");
    const std::vector<std::string> before = digestOf(t.vst3);
    const RemovalOutcome out = moveToTrash({t.vst3, t.clap}, t.held);
    ASSERT_EQ(out.paths.size(), 2U);
    for (const PathOutcome& p : out.paths) {
        EXPECT_EQ(p.kind, PathOutcome::Kind::Held) << p.path;
        EXPECT_FALSE(std::filesystem::exists(p.path));
        EXPECT_EQ(p.where.rfind((t.data / "Trash/files/").string(), 0), 0U) << p.where;
        const std::filesystem::path info =
            t.data / "Trash/info" / (std::filesystem::path(p.where).filename().string() + ".trashinfo");
        EXPECT_TRUE(std::filesystem::exists(info)) << "a file manager can put it back";
    }
    const std::vector<TrashedRemoval> held = readTrashedRemovals(t.held);
    ASSERT_EQ(held.size(), 1U);
    EXPECT_EQ(held[0].id, out.heldAs);
    EXPECT_EQ(held[0].bundles.size(), 2U);

    const RemovalOutcome back = restoreFromTrash(t.held, out.heldAs, {}, ::geteuid());
    for (const PathOutcome& p : back.paths)
        EXPECT_EQ(p.kind, PathOutcome::Kind::Restored) << p.path;
    EXPECT_EQ(digestOf(t.vst3), before);
    EXPECT_TRUE(std::filesystem::exists(t.clap));
    EXPECT_TRUE(readTrashedRemovals(t.held).empty());
    EXPECT_TRUE(std::filesystem::is_empty(t.data / "Trash/info")) << "the Trash no longer lists them";
}

TEST(UserTrash, ABundleThatCameBackKeepsItsPlaceAndTheTrashedOneStaysThere)
{
    Trashing t;
    const RemovalOutcome out = moveToTrash({t.vst3}, t.held);
    writeVst3Bundle(t.vst3, "Tape Drift", "1.3", "Quorvane");
    const RemovalOutcome back = restoreFromTrash(t.held, out.heldAs, {t.vst3}, ::geteuid());
    ASSERT_EQ(back.paths.size(), 1U);
    EXPECT_EQ(back.paths[0].kind, PathOutcome::Kind::Refused);
    EXPECT_EQ(back.paths[0].cause.reason, reason::kTaken);
    EXPECT_EQ(readTrashedRemovals(t.held).at(0).bundles.size(), 1U);
}

TEST(UserTrash, WhatAFileManagerPutBackIsNoLongerHeld)
{
    Trashing t;
    const RemovalOutcome out = moveToTrash({t.vst3, t.clap}, t.held);
    // The file manager restores one: out of the Trash, its note gone.
    const std::string where = out.paths[0].where;
    std::filesystem::rename(where, t.vst3);
    std::filesystem::remove(t.data / "Trash/info" / (std::filesystem::path(where).filename().string() + ".trashinfo"));
    const std::vector<TrashedRemoval> held = readTrashedRemovals(t.held);
    ASSERT_EQ(held.size(), 1U);
    ASSERT_EQ(held[0].bundles.size(), 1U);
    EXPECT_EQ(held[0].bundles[0].path, t.clap);
    ASSERT_EQ(held[0].gone.size(), 1U);
    const RemovalOutcome back = restoreFromTrash(t.held, out.heldAs, {t.vst3}, ::geteuid());
    EXPECT_EQ(back.paths.at(0).kind, PathOutcome::Kind::Absent);
}

TEST(UserTrash, DeletedForGoodTheyLeaveTheTrashAndItsList)
{
    Trashing t;
    const RemovalOutcome out = moveToTrash({t.vst3, t.clap}, t.held);
    const RemovalOutcome gone =
        deleteFromTrash(t.held, out.heldAs, {}, removalEnginePath().string(), [](const std::string&) {});
    ASSERT_EQ(gone.paths.size(), 2U);
    for (const PathOutcome& p : gone.paths)
        EXPECT_EQ(p.kind, PathOutcome::Kind::Removed) << p.path;
    EXPECT_TRUE(std::filesystem::is_empty(t.data / "Trash/files"));
    EXPECT_TRUE(std::filesystem::is_empty(t.data / "Trash/info"));
    EXPECT_TRUE(readTrashedRemovals(t.held).empty());
}

// The note of what the Trash holds cannot be written (its disk is full): a bundle the window could not
// put back is not left in the Trash, it comes back at once, and nothing more goes.
TEST(UserTrash, WhatCannotBeNotedComesBackFromTheTrashAtOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    // This case's own process (each case runs alone): the mount is seen by it alone.
    ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
    ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    Trashing t;
    const std::filesystem::path notes = t.tree / "notes";
    std::filesystem::create_directories(notes);
    ASSERT_EQ(::mount("rq-full", notes.c_str(), "tmpfs", 0, "size=64k,mode=0700"), 0);
    struct Unmount {  // NOLINT(cppcoreguidelines-special-member-functions): one, on this stack only
        std::filesystem::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{notes};
    {
        const int fd = ::open((notes / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    const std::vector<std::string> vst3 = digestOf(t.vst3), clap = digestOf(t.clap);

    const RemovalOutcome out = moveToTrash({t.vst3, t.clap}, notes);
    ASSERT_EQ(out.paths.size(), 2U);
    for (const PathOutcome& p : out.paths) {
        EXPECT_EQ(p.kind, PathOutcome::Kind::Failed) << p.path;
        EXPECT_EQ(p.cause.reason, reason::kNotHeld) << p.path;
        EXPECT_TRUE(p.where.empty()) << p.where;
    }
    EXPECT_EQ(digestOf(t.vst3), vst3) << "back as it was";
    EXPECT_EQ(digestOf(t.clap), clap);
    for (const char* part : {"Trash/files", "Trash/info"})
        EXPECT_TRUE(!std::filesystem::exists(t.data / part) || std::filesystem::is_empty(t.data / part)) << part;
    EXPECT_TRUE(readTrashedRemovals(notes).empty());
}

}  // namespace
