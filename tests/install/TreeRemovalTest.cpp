// The deletion of one bundle's tree: all of it, its Info.plist last, a folder read a page at a
// time, and an end where its owner keeps filling it.

#include "install/TreeRemoval.h"
#include "install/UniqueFd.h"
#include "support/CaseNames.h"
#include "support/RunProgram.h"
#include "support/TempTree.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

constexpr uid_t kNobody = 65534;

bool isRoot() { return ::geteuid() == 0; }

// A bundle folder in a temporary tree, and a descriptor of the folder it is in.
struct Bundle {  // NOLINT(cppcoreguidelines-special-member-functions): its TempTree cannot be copied
    TempTree tree;
    std::filesystem::path path = tree / "Echo.vst";
    UniqueFd folder{::open(tree.root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)};

    explicit Bundle(const std::vector<std::string>& files)
    {
        for (const std::string& f : files)
            writeFile(path / f, f);
    }
    TreeRemovalResult remove(const std::vector<std::string>& last = deletedLastByDefault(),
                             const TreeRemovalBounds& bounds = {}) const
    {
        return removeTree(folder.get(), "Echo.vst", last, bounds);
    }
    // Makes the file at relative go nowhere: immutable for root, in a folder it may not write for others.
    bool stick(const std::string& relative)
    {
        const auto file = path / relative;
        if (isRoot()) {
            stuck = file;
            return runProgram({"/usr/bin/chattr", "+i", file.string()}).exitCode == 0;
        }
        return ::chmod(file.parent_path().c_str(), 0555) == 0;
    }
    ~Bundle()
    {
        if (!stuck.empty())
            runProgram({"/usr/bin/chattr", "-i", stuck.string()});
    }
    std::filesystem::path stuck;
};

struct LastCase {
    const char* title;
    std::vector<std::string> files;
    std::vector<std::string> last;  // the deleted-last table
    std::string stuck;              // a file that will not go, if any
    std::vector<std::string> kept;  // what is there afterwards, besides the stuck file
};

const LastCase kLastCases[] = {
    {"A bundle that goes whole takes its Info.plist too",
     {"Contents/Info.plist", "Contents/MacOS/Echo", "Contents/Resources/a"},
     {"Contents/Info.plist"},
     "",
     {}},
    {"The Info.plist stays when a file beside it will not go",
     {"Contents/Info.plist", "Contents/MacOS/Echo", "Contents/Resources/a", "Contents/Resources/b"},
     {"Contents/Info.plist"},
     "Contents/MacOS/Echo",
     {"Contents/Info.plist"}},
    {"Every entry of the table stays, a folder and one at the top among them",
     {"Contents/Info.plist",
      "Contents/Resources/moduleinfo.json",
      "manifest.ttl",
      "Contents/Plugin/inner/file",
      "Contents/Stuck/binary"},
     {"Contents/Info.plist", "Contents/Resources/moduleinfo.json", "manifest.ttl", "Contents/Plugin"},
     "Contents/Stuck/binary",
     {"Contents/Info.plist", "Contents/Resources/moduleinfo.json", "manifest.ttl", "Contents/Plugin/inner/file"}},
    {"With the table's entries alone left, all of it goes",
     {"Contents/Info.plist", "Contents/Resources/moduleinfo.json", "manifest.ttl", "Contents/Plugin/inner/file"},
     {"Contents/Info.plist", "Contents/Resources/moduleinfo.json", "manifest.ttl", "Contents/Plugin"},
     "",
     {}},
};

class DeletedLast : public ::testing::TestWithParam<LastCase> {};

TEST_P(DeletedLast, WhatTheTableNamesGoesOnlyOnceEverythingElseHas)
{
    const LastCase& c = GetParam();
    Bundle b(c.files);
    if (!c.stuck.empty()) {
        ASSERT_TRUE(b.stick(c.stuck)) << "this file system has no immutable flag";
    }
    const TreeRemovalResult r = b.remove(c.last);
    if (c.stuck.empty()) {
        EXPECT_TRUE(r.ok()) << r.entry << ": " << r.error;
        EXPECT_FALSE(std::filesystem::exists(b.path));
        return;
    }
    ::chmod((b.path / c.stuck).parent_path().c_str(), 0755);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.entry, c.stuck) << "named where it stopped";
    for (const std::string& kept : c.kept)
        EXPECT_TRUE(std::filesystem::exists(b.path / kept)) << kept << " went before the rest";
}

INSTANTIATE_TEST_SUITE_P(TreeRemoval, DeletedLast, ::testing::ValuesIn(kLastCases), ByTitle());

// A file system that gives one page of a folder's entries a read: the deletion reads on to the end
// rather than taking a short read for it, however many pages the folder has.
TEST(TreeRemoval, AFolderReadAPageAtATimeGoesWhole)
{
    Bundle b({"Contents/Info.plist"});
    constexpr int kFiles = 30000;
    for (int i = 0; i < kFiles; ++i)
        UniqueFd(::open((b.path / ("Contents/file number " + std::to_string(i))).c_str(), O_CREAT | O_WRONLY, 0644));
    TreeRemovalBounds pageAtATime;
    pageAtATime.readLimit = 4096;
    const TreeRemovalResult r = b.remove(deletedLastByDefault(), pageAtATime);
    EXPECT_TRUE(r.ok()) << r.entry << ": " << r.error;
    EXPECT_EQ(r.deleted, static_cast<std::size_t>(kFiles) + 3) << "the files, the Info.plist and two folders";
    EXPECT_FALSE(std::filesystem::exists(b.path));
}

// Its owner (someone other than root, who deletes it) keeps making entries inside it: the deletion gives up within
// its bound, says why, and leaves the Info.plist, so that the bundle put back is listed again.
TEST(TreeRemoval, ABundleItsOwnerKeepsFillingIsGivenUpWithinItsBound)
{
    if (!isRoot())
        GTEST_SKIP() << "giving the bundle to another user needs root";
    Bundle b({"Contents/Info.plist", "Contents/MacOS/Echo"});
    ASSERT_EQ(::chown(b.path.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown((b.path / "Contents").c_str(), kNobody, kNobody), 0);
    std::atomic<bool> stop{false};
    std::atomic<long> made{0};
    std::thread owner([&] {
        // Kept open, as a process whose working folder it is: the bundle's path may change.
        const UniqueFd inside(::open((b.path / "Contents").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        for (long i = 0; !stop; ++i) {
            const std::string name = "new " + std::to_string(i);
            if (::mkdirat(inside.get(), name.c_str(), 0755) == 0)
                ++made;
            UniqueFd(::openat(inside.get(), (name + "/file").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        }
    });
    while (made < 100)
        std::this_thread::yield();
    TreeRemovalBounds bounds;
    bounds.rereadFloor = std::chrono::milliseconds(200);
    bounds.contendedWalk = std::chrono::milliseconds(500);
    const auto start = std::chrono::steady_clock::now();
    const TreeRemovalResult r = b.remove(deletedLastByDefault(), bounds);
    const auto took = std::chrono::steady_clock::now() - start;
    stop = true;
    owner.join();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.endless) << r.entry << ": " << r.error;
    EXPECT_EQ(r.error, ENOTEMPTY);
    EXPECT_LT(took, std::chrono::seconds(5)) << "given up within its bound, not when the owner stopped";
    EXPECT_TRUE(std::filesystem::exists(b.path / "Contents/Info.plist")) << "kept for the bundle to be listed again";
}

}  // namespace
