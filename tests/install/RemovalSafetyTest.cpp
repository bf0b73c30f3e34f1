// What the removal script does when the world around it is hostile or goes away: folders that
// others can change, mounts inside bundles, signals to the program's process group, a folder swapped
// for a link while it works, more paths than one argument list holds.

#include "install/FolderTrust.h"
#include "install/PrivilegedRemoval.h"
#include "install/ProcessAuthorization.h"
#include "support/AsRoot.h"
#include "support/CaseNames.h"
#include "support/FolderArrangements.h"
#include "support/ScriptTree.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

constexpr uid_t kNobody = 65534;

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits for a condition that another process brings about, for at most about a minute.
bool eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 6000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class SafeFolders : public ::testing::TestWithParam<TrustCase> {};

// The engine works in a folder only where the rule that decides the list and the plan trusts it.
TEST_P(SafeFolders, TheEngineWorksOnlyWhereTheFolderIsTrusted)
{
    const TrustCase& c = GetParam();
    if (c.needsRoot && !isRoot())
        GTEST_SKIP() << "changing owners needs root";
    ArrangedTree a(c);
    const std::string echo = a.echo.string();

    const FolderTrust trust = checkFolderTrust(a.t.f.vst, a.t.f.owner);
    EXPECT_EQ(trust.trusted, c.trusted) << trust.why;
    EXPECT_EQ(trust.why.empty(), c.trusted);

    const ProgramResult r = a.t.run({echo});
    const PathOutcome outcome = reportOf(r, {echo}).paths.front();
    EXPECT_EQ(outcome.kind, c.trusted ? PathOutcome::Kind::Removed : PathOutcome::Kind::Refused) << r.out;
    if (!c.trusted) {
        EXPECT_EQ(outcome.cause.reason, reason::kUnsafeFolder) << r.out;
    }
    EXPECT_EQ(std::filesystem::exists(echo), !c.trusted);
}

INSTANTIATE_TEST_SUITE_P(Arrangements, SafeFolders, ::testing::ValuesIn(trustCases()), ByTitle());

// The script runs in a private mount namespace here, so that mounts never reach the machine's tree.
TEST_F(AsRoot, AMountAtOrInsideABundleKeepsItsContents)
{
    writeBundle(t.f.vst / "Bound.vst", "Bound", "1.0");
    writeBundle(t.f.vst / "Tmpfs.vst", "Tmpfs", "1.0");
    writeBundle(t.f.vst / "ReadOnly.vst", "ReadOnly", "1.0");
    writeBundle(t.f.vst / "Plain.vst", "Plain", "1.0");
    std::filesystem::create_directories(t.f.vst / "Bound.vst/Contents/Shared");
    std::filesystem::create_directories(t.f.vst / "Tmpfs.vst/Contents/Scratch");
    writeFile(t.tree / "elsewhere/precious.txt", "keep me");
    const auto before = treeListing(t.tree / "elsewhere");
    const std::vector<std::string> paths{(t.f.vst / "Bound.vst").string(),
                                         (t.f.vst / "Tmpfs.vst").string(),
                                         (t.f.vst / "ReadOnly.vst").string(),
                                         (t.f.vst / "Plain.vst").string()};
    std::string command =
        "mount --bind \"$1\" \"$2/Bound.vst/Contents/Shared\" && mount -t tmpfs rq \"$2/Tmpfs.vst/Contents/Scratch\" "
        "&& "
        "echo x > \"$2/Tmpfs.vst/Contents/Scratch/x\" && mount --bind \"$2/ReadOnly.vst\" \"$2/ReadOnly.vst\" && "
        "mount -o remount,bind,ro \"$2/ReadOnly.vst\" && shift 2 && exec /bin/sh \"$@\"";
    std::vector<std::string> args{"sh", (t.tree / "elsewhere").string(), t.f.vst.string(), t.script.string()};
    args.insert(args.end(), paths.begin(), paths.end());
    const ProgramResult r = runInPrivateMounts(command, args);
    const RemovalOutcome o = reportOf(r, paths);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(o.paths[i].kind, PathOutcome::Kind::Refused) << o.paths[i].path;
        EXPECT_EQ(o.paths[i].cause.reason, reason::kMounted) << said(o.paths[i]);
    }
    EXPECT_EQ(o.paths[3].kind, PathOutcome::Kind::Removed);
    EXPECT_EQ(treeListing(t.tree / "elsewhere"), before) << "the bound folder keeps its contents";
    EXPECT_TRUE(std::filesystem::exists(t.f.vst / "Bound.vst/Contents/Info.plist"));
}

class RemovalUnderSignals : public ::testing::TestWithParam<int> {};

// A terminal's Ctrl-C, a closed terminal or a SIGTERM reaches the whole process group that started
// the removal; the removal goes on to its end all the same.
TEST_P(RemovalUnderSignals, EveryAcceptedBundleGoesAndNoneStaysHalfDeleted)
{
    ScriptTree t;
    const std::vector<std::string> paths = makeBundles(t.f.vst, "B", 1500);
    const auto out = t.tree / "report";
    std::ofstream(t.tree / "paths", std::ios::binary) << [&] {
        std::string all;
        for (const std::string& p : paths)
            all += p + '\0';
        return all;
    }();
    // Its own process group, so that the signal to "the group" stays inside the test.
    const std::string starter = "sh \"$1\" --paths-on-stdin < \"$2\" > \"$3\" 2>&1 & "
                                "until grep -q started \"$3\" 2>/dev/null; do sleep 0.01; done; kill -" +
                                std::to_string(GetParam()) + " 0; wait";
    const ProgramResult r = runProgram({"/usr/bin/setsid",
                                        "-w",
                                        "/bin/sh",
                                        "-c",
                                        starter,
                                        "sh",
                                        t.script.string(),
                                        (t.tree / "paths").string(),
                                        out.string()});
    EXPECT_NE(r.exitCode, 0) << "the starting shell itself was stopped by the signal";
    ASSERT_TRUE(eventually([&] { return readFile(out).find("\nfinished\n") != std::string::npos; }))
        << readFile(out).substr(0, 500);
    ProgramResult asRun;
    asRun.out = readFile(out);
    for (const PathOutcome& p : reportOf(asRun, paths).paths)
        ASSERT_EQ(p.kind, PathOutcome::Kind::Removed) << p.path;
    EXPECT_TRUE(rawListing(t.f.vst).empty()) << "no bundle and no staging folder is left";
}

INSTANTIATE_TEST_SUITE_P(Signals, RemovalUnderSignals, ::testing::Values(SIGINT, SIGHUP, SIGTERM),
                         [](const auto& info) { return std::string(::sigabbrev_np(info.param)); });

// The attack of a user who may write above the maker's folder: swap it for a link to elsewhere
// while root works in it.
TEST_F(AsRoot, AFolderSwappedForALinkWhileALargeBatchRunsDeletesNothingOutside)
{
    const std::vector<std::string> paths = makeBundles(t.f.vst, "B", 2000);
    const std::filesystem::path victim = t.tree / "victim";
    makeBundles(victim, "B", 2000);  // the same names: what the swapped link would lead to
    const auto victimBefore = treeListing(victim);
    const std::filesystem::path parent = t.f.vst.parent_path();
    ASSERT_EQ(::chown(parent.c_str(), kNobody, kNobody), 0);
    chmodOf(t.tree.root(), 0755);
    // As that user: swap the folder for a link and back, over and over, for a few seconds.
    const std::string swapper = "cd \"$1\" || exit 1; end=$(($(date +%s) + 4)); "
                                "while [ $(date +%s) -lt $end ]; do mv Quorvane Real && ln -s \"$2\" Quorvane && "
                                "rm Quorvane && mv Real Quorvane; done";
    std::thread attacker([&] {
        runProgram({"/usr/bin/setpriv",
                    "--reuid=65534",
                    "--regid=65534",
                    "--clear-groups",
                    "/bin/sh",
                    "-c",
                    swapper,
                    "sh",
                    parent.string(),
                    victim.string()});
    });
    std::vector<std::string> outcomes;
    for (int round = 0; round < 3; ++round) {
        const ProgramResult r = t.run(paths);
        for (const PathOutcome& p : reportOf(r, paths).paths)
            if (p.kind == PathOutcome::Kind::Removed)
                outcomes.push_back(p.path);
    }
    attacker.join();
    EXPECT_TRUE(outcomes.empty()) << "a folder that another user can change is never worked in";
    EXPECT_EQ(treeListing(victim), victimBefore);
}

TEST(RemovalSafety, FortyThousandPathsGoInOneStartThroughStandardInput)
{
    ScriptTree t;
    const std::vector<std::string> paths = emptyBundles(t.f.vst, "Bundle number ", 40000);
    UnprivilegedAuthorization backend;
    std::vector<std::string> logged;
    const RemovalOutcome o =
        removeAndReport(paths, backend, t.script.string(), [&](const std::string& l) { logged.push_back(l); });
    ASSERT_TRUE(o.started()) << o.start.problem;
    EXPECT_TRUE(o.finished);
    for (const PathOutcome& p : o.paths)
        ASSERT_EQ(p.kind, PathOutcome::Kind::Removed) << said(p);
    EXPECT_TRUE(std::filesystem::is_empty(t.f.vst));
    EXPECT_TRUE(logged.empty());
}

}  // namespace
