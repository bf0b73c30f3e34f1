// A product's size is what `du -B1 -s -x` says of its bundles together: links never followed, no
// other file system entered, a file with several hard links counted once, and a folder that cannot be
// read gives no size rather than a wrong one.

#include "install/BundleSize.h"
#include "support/CaseNames.h"
#include "support/RunProgram.h"
#include "support/TempTree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

// What du says of paths together: the total of `du -B1 -s -x -c`.
std::optional<std::uint64_t> duOf(const std::vector<std::string>& paths)
{
    std::vector<std::string> argv{"/usr/bin/du", "-B1", "-s", "-x", "-c"};
    argv.insert(argv.end(), paths.begin(), paths.end());
    const ProgramResult r = runProgram(argv);
    if (r.exitCode != 0)
        return std::nullopt;
    const std::size_t last = r.out.rfind('\n', r.out.size() - 2);
    return std::stoull(r.out.substr(last == std::string::npos ? 0 : last + 1));
}

void writeSparse(const std::filesystem::path& file, off_t size)
{
    std::filesystem::create_directories(file.parent_path());
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "end", 3, size - 3), 3);
    ::close(fd);
}

// Two bundles of one product: files of several sizes, a sparse one, hard links inside one bundle and
// across both, links to the other bundle and out of both, an empty folder.
struct TwoBundles {
    TempTree tree;
    std::string a = (tree / "A.vst3").string();
    std::string b = (tree / "B.clap").string();

    TwoBundles()
    {
        writeFile(tree / "A.vst3/Contents/x86_64-linux/A.so", std::string(100000, 'x'));
        writeFile(tree / "A.vst3/Contents/Resources/moduleinfo.json", "{}");
        writeSparse(tree / "A.vst3/Contents/Resources/big.sparse", 64 << 20);
        std::filesystem::create_directories(tree / "A.vst3/Contents/empty");
        std::filesystem::create_hard_link(tree / "A.vst3/Contents/x86_64-linux/A.so", tree / "A.vst3/Contents/twin.so");
        writeFile(tree / "B.clap/inside", std::string(5000, 'y'));
        std::filesystem::create_hard_link(tree / "A.vst3/Contents/x86_64-linux/A.so", tree / "B.clap/shared.so");
        writeFile(tree / "outside/huge", std::string(300000, 'z'));
        std::filesystem::create_symlink(tree / "outside/huge", tree / "A.vst3/Contents/out");
        std::filesystem::create_symlink(tree / "outside", tree / "B.clap/folder-out");
        std::filesystem::create_symlink(a, tree / "B.clap/to-a");
    }
};

struct SizeCase {
    const char* title;
    std::vector<const char*> bundles;  // "a", "b", or a name below the tree
};

const SizeCase kSizeCases[] = {
    {"One bundle with a sparse file, a hard link inside and links out", {"a"}},
    {"A hard link shared by two bundles counts once", {"a", "b"}},
    {"The same bundles in the other order", {"b", "a"}},
    {"A bundle that is a link counts the link alone", {"link"}},
    {"A single-file plug-in", {"file"}},
    {"A bundle that is gone counts nothing", {"a", "gone"}},
};

class Sizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(Sizes, AsDuCountsThem)
{
    TwoBundles t;
    std::filesystem::create_symlink(t.a, t.tree / "link");
    writeFile(t.tree / "file", std::string(12345, 'f'));
    std::vector<std::string> paths, present;
    for (const char* which : GetParam().bundles) {
        const std::string p = std::string(which) == "a"   ? t.a
                              : std::string(which) == "b" ? t.b
                                                          : (t.tree / which).string();
        paths.push_back(p);
        if (std::filesystem::exists(std::filesystem::symlink_status(p)))
            present.push_back(p);
    }
    const std::optional<std::uint64_t> du = duOf(present);
    ASSERT_TRUE(du);
    EXPECT_EQ(diskUsage(paths), du);
}

INSTANTIATE_TEST_SUITE_P(BundleSize, Sizes, ::testing::ValuesIn(kSizeCases), ByTitle());

TEST(BundleSize, EachBundlesShareAddsUpToTheirSizeTogether)
{
    TwoBundles t;
    const std::vector<std::optional<std::uint64_t>> each = diskUsageEach({t.a, t.b});
    ASSERT_EQ(each.size(), 2U);
    ASSERT_TRUE(each[0] && each[1]);
    EXPECT_EQ(*each[0] + *each[1], diskUsage({t.a, t.b}));
    EXPECT_EQ(each[0], diskUsage({t.a})) << "the first holds the shared file";
    EXPECT_LT(*each[1], *diskUsage({t.b})) << "the second does not count it again";
}

// Root reads every folder: an ordinary user (nobody) asks in a process of its own.
TEST(BundleSize, AFolderThatCannotBeReadGivesNoSize)
{
    TwoBundles t;
    ::chmod(t.tree.root().c_str(), 0755);
    ::chmod((t.tree / "A.vst3/Contents/Resources").c_str(), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            ::_exit(3);
        const bool none = !diskUsage({t.a}) && !diskUsage({t.b, t.a});
        const bool some = diskUsage({t.b}).has_value();
        // A walk that stopped short leaves nothing behind for the next bundle's.
        const auto each = diskUsageEach({t.a, t.b});
        const std::optional<std::uint64_t> b = diskUsage({t.b});
        const bool apart = !each[0] && each[1] && b && *each[1] <= *b;
        ::_exit(none && some && apart ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod((t.tree / "A.vst3/Contents/Resources").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(BundleSize, ADeepTreeIsCountedWithoutRecursion)
{
    TempTree tree;
    std::filesystem::path deep = tree / "Deep.vst3";
    std::string relative;
    for (int i = 0; i < 600; ++i)
        relative += "d/";
    std::filesystem::create_directories(deep / relative);
    writeFile(deep / relative / "leaf", "leaf");
    EXPECT_EQ(diskUsage({deep.string()}), duOf({deep.string()}));
}

// A file system mounted inside a bundle is neither counted nor entered, as du -x does.
TEST(BundleSize, AMountInsideABundleIsNotCounted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    TwoBundles t;
    const std::filesystem::path inner = t.tree / "A.vst3/Contents/mounted";
    std::filesystem::create_directories(inner);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("rq-size", inner.c_str(), "tmpfs", 0, "size=8m") != 0)
            ::_exit(3);
        writeFile(inner / "counted-by-no-one", std::string(1 << 20, 'm'));
        const std::optional<std::uint64_t> ours = diskUsage({t.a});
        const std::optional<std::uint64_t> du = duOf({t.a});
        ::_exit(ours && du && *ours == *du ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == 3 ? "the mount could not be made" : "sizes differ");
}

}  // namespace
