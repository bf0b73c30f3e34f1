// What the removal script does when the world around it is hostile or goes away: folders that
// others can change, mounts inside bundles, bundles the system will not let go, signals to the
// program's process group, a run killed half-way, more paths than one argument list holds.

#include "install/FolderTrust.h"
#include "install/PrivilegedRemoval.h"
#include "install/ProcessAuthorization.h"
#include "model/InstallerUtilityFunctions.h"
#include "model/ProductDictionary.h"
#include "support/CaseNames.h"
#include "support/ScriptTree.h"

#include <algorithm>
#include <cctype>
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

// The swapping test passes the same number to setpriv as text, so the two must stay equal for that
// process to own the folder it changes.
constexpr uid_t kNobody = 65534;

bool isRoot() { return ::geteuid() == 0; }

std::string readFile(const std::filesystem::path& file)
{
    // A file that does not exist yet reads as an empty string, which lets callers poll for a
    // report before it has been created.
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
    // One more look after the last sleep, so a change that came during it still counts.
    return condition();
}

// Writes no Info.plist, so these bundles suit tests that hand paths straight to the script, not
// those that look products up by name. The three files in each make its deletion take several
// steps.
std::vector<std::string> makeBundles(const std::filesystem::path& folder, int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const auto bundle = folder / ("B" + std::to_string(i) + ".vst");
        for (const char* file : {"a", "b", "c"})
            writeFile(bundle / "Contents" / file, file);
        paths.push_back(bundle.string());
    }
    return paths;
}

// One arrangement of the way to the VST folder, and whether it is safe to work in.
struct TrustCase {
    const char* title;
    bool needsRoot;
    // Runs before the bundle is written, so in the link cases the bundle lands in the link's
    // target.
    std::function<void(ScriptTree&)> arrange;
    bool trusted;
};

// A failed ASSERT returns only from this function; the caller carries on with its next step.
void chmodOf(const std::filesystem::path& p, mode_t mode) { ASSERT_EQ(::chmod(p.c_str(), mode), 0) << p; }

// The VST folder replaced by a link to a folder elsewhere, as when plug-ins live on another disk.
void linkVstTo(ScriptTree& t, const std::filesystem::path& target)
{
    std::filesystem::create_directories(target);
    // The old folder has to go first, because a link cannot be created where an entry already
    // exists.
    std::filesystem::remove_all(t.f.vst);
    std::filesystem::create_directory_symlink(target, t.f.vst);
}

// A case is trusted only if the folder, the way to it and any link on that way are all out of
// other users' control. One weak step anywhere is enough for a refusal.
const TrustCase kTrustCases[] = {
    {"A plain folder of root's", false, [](ScriptTree&) {}, true},
    {"A folder reached through a link to a safe folder",
     false,
     [](ScriptTree& t) { linkVstTo(t, t.tree / "disk2/Quorvane"); },
     true},
    {"A link into a folder that others can write",
     false,
     [](ScriptTree& t) {
         // The linking step also creates "shared", so it has to come before the chmod. The target
         // folder keeps its own mode; only its parent is open to others.
         linkVstTo(t, t.tree / "shared/Quorvane");
         chmodOf(t.tree / "shared", 0777);
     },
     false},
    {"A folder that others can write", false, [](ScriptTree& t) { chmodOf(t.f.vst, 0777); }, false},
    {"A parent folder that others can write",
     false,
     [](ScriptTree& t) { chmodOf(t.f.vst.parent_path(), 0777); },
     false},
    {"A sticky parent folder, the folder root's",
     false,
     [](ScriptTree& t) { chmodOf(t.f.vst.parent_path(), 01777); },
     true},
    {"A sticky parent folder, the folder another user's",
     true,
     [](ScriptTree& t) {
         // In a sticky folder an entry can be renamed or deleted only by its owner, the folder's
         // owner or root. So others cannot replace root's VST folder, but a user who owns that
         // folder can.
         chmodOf(t.f.vst.parent_path(), 01777);
         ASSERT_EQ(::chown(t.f.vst.c_str(), kNobody, kNobody), 0);
     },
     false},
    {"A folder of another user's",
     true,
     [](ScriptTree& t) { ASSERT_EQ(::chown(t.f.vst.c_str(), kNobody, kNobody), 0); },
     false},
    {"A link of another user's",
     true,
     [](ScriptTree& t) {
         linkVstTo(t, t.tree / "disk2/Quorvane");
         // lchown changes the owner of the link itself; chown would follow it and change the
         // target.
         ASSERT_EQ(::lchown(t.f.vst.c_str(), kNobody, kNobody), 0);
     },
     false},
};

class SafeFolders : public ::testing::TestWithParam<TrustCase> {};

// One rule decides, for each arrangement, what the list shows, what the plan hands over and what
// the engine removes.
TEST_P(SafeFolders, OneRuleDecidesTheListThePlanAndTheRemoval)
{
    const TrustCase& c = GetParam();
    if (c.needsRoot && !isRoot())
        GTEST_SKIP() << "changing owners needs root";
    ScriptTree t;
    c.arrange(t);
    writeBundle(t.f.vst / "Echo.vst", "Echo", "1.0");
    const std::string echo = (t.f.vst / "Echo.vst").string();

    const FolderTrust trust = checkFolderTrust(t.f.vst, t.f.owner);
    EXPECT_EQ(trust.trusted, c.trusted) << trust.why;
    // A reason is given exactly when the folder is refused.
    EXPECT_EQ(trust.why.empty(), c.trusted);

    ProductTable table;
    InstalledProducts products(&table, nullptr);
    std::string refused;
    // The refused bundle is left out of the list, and the scan says so through the third argument.
    PopulateProductDictionary(&products, t.f, &refused);
    EXPECT_EQ(products.getProductCount(), c.trusted ? 1 : 0);
    EXPECT_EQ(refused.empty(), c.trusted) << refused;

    const RemovalPlan plan = planRemoval({"Echo"}, t.f);
    EXPECT_EQ(plan.paths.size(), c.trusted ? 1u : 0u);
    // The bundle is accounted for once: as a path when trusted, as a kept entry when not.
    EXPECT_EQ(plan.products.front().kept.size(), c.trusted ? 0u : 1u);

    // The path goes straight to the script, whatever the plan said, so the script has to refuse by
    // its own check.
    const ProgramResult r = t.run({echo});
    EXPECT_EQ(kindOf(r, echo), c.trusted ? PathOutcome::Kind::Removed : PathOutcome::Kind::Refused) << r.out;
    EXPECT_EQ(std::filesystem::exists(echo), !c.trusted);
}

INSTANTIATE_TEST_SUITE_P(Arrangements, SafeFolders, ::testing::ValuesIn(kTrustCases), ByTitle());

TEST(RemovalSafety, AStagingFolderLeftByAKilledRunIsFinishedByTheNextAndReported)
{
    ScriptTree t;
    // The two suffixes differ, so the staging folders can be known only by the part of the name
    // they share.
    writeBundle(t.f.vst / ".removeProduct-staging.x1Y2z3/Half.vst", "Half", "1.0");
    writeBundle(t.f.components / ".removeProduct-staging.AbCdEf/Half.component", "Half", "1.0");
    // Shows that a leading dot alone does not make an entry a leftover.
    writeBundle(t.f.vst / ".Hidden.vst", "Hidden", "1.0");
    writeBundle(t.f.vst / "Echo.vst", "Echo", "1.0");
    // No path is asked for, so whatever disappears was taken by the clean-up of the earlier run.
    const ProgramResult r = t.run({});
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::string> left = rawListing(t.f.vst);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".Hidden.vst", "Echo.vst"})) << "only the staging folder goes";
    EXPECT_EQ(rawListing(t.f.components), std::vector<std::string>{"Other Maker.component"});
    std::vector<std::string> finished;
    // Leftovers are reported in a list of their own, apart from the paths asked for in this run.
    for (const PathOutcome& p : reportOf(r, {}).earlier) {
        EXPECT_EQ(p.kind, PathOutcome::Kind::Removed);
        finished.push_back(p.path);
    }
    // Sorted, so the order in which the script visits the folders does not matter.
    std::sort(finished.begin(), finished.end());
    EXPECT_EQ(finished,
              (std::vector<std::string>{(t.f.components / "Half.component").string(), (t.f.vst / "Half.vst").string()}))
        << "each bundle it held is reported under its own path";
}

// Immutable flags, mounts and other users' files are root's to make.
class AsRoot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running. The tree below is a member, so it
        // has already been built by then.
        if (!isRoot())
            GTEST_SKIP() << "making this fixture needs root";
    }
    ScriptTree t;
};

TEST_F(AsRoot, ABundleTheSystemWillNotLetGoIsReportedWithTheSystemsReason)
{
    writeBundle(t.f.vst / "Stuck.vst", "Stuck", "1.0");
    writeBundle(t.f.vst / "Echo.vst", "Echo", "1.0");
    const auto stuck = t.f.vst / "Stuck.vst";
    // The flag goes on the bundle's own directory, which then can be neither renamed nor deleted,
    // even by root.
    if (runProgram({"/usr/bin/chattr", "+i", stuck.string()}).exitCode != 0)
        GTEST_SKIP() << "this file system has no immutable flag";
    const std::vector<std::string> paths{stuck.string(), (t.f.vst / "Echo.vst").string()};
    const ProgramResult r = t.run(paths);
    // Cleared before anything is checked, so that the temporary tree can be deleted even when a
    // check fails.
    runProgram({"/usr/bin/chattr", "-i", stuck.string()});
    const RemovalOutcome o = reportOf(r, paths);
    // One failed path makes the exit code 1 although the other bundle was removed.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(o.paths[0].kind, PathOutcome::Kind::Failed);
    EXPECT_EQ(o.paths[0].cause.error, "EPERM") << said(o.paths[0]);
    EXPECT_TRUE(o.paths[0].cause.locked) << "the lock is named: " << said(o.paths[0]);
    EXPECT_EQ(o.paths[1].kind, PathOutcome::Kind::Removed);
    EXPECT_TRUE(std::filesystem::exists(stuck / "Contents/Info.plist")) << "left whole where it was";
    EXPECT_EQ(rawListing(t.f.vst), std::vector<std::string>{"Stuck.vst"}) << "no staging folder stays behind";
}

// The script runs in a private mount namespace here, so that mounts never reach the machine's tree.
TEST_F(AsRoot, AMountAtOrInsideABundleKeepsItsContents)
{
    // Three kinds of mount and one control: a folder bound inside a bundle, a tmpfs inside a
    // bundle, a bundle bound onto itself and made read-only, and a plain bundle that must still
    // go.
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
    // The steps are joined by &&, so a mount that fails stops the command before the script
    // starts. shift 2 then drops the two folders, leaving the script and the bundle paths as "$@".
    std::string command =
        "mount --bind \"$1\" \"$2/Bound.vst/Contents/Shared\" && mount -t tmpfs rq \"$2/Tmpfs.vst/Contents/Scratch\" "
        "&& "
        "echo x > \"$2/Tmpfs.vst/Contents/Scratch/x\" && mount --bind \"$2/ReadOnly.vst\" \"$2/ReadOnly.vst\" && "
        "mount -o remount,bind,ro \"$2/ReadOnly.vst\" && shift 2 && exec /bin/sh \"$@\"";
    // The leading "sh" fills $0, which makes the bound folder $1 and the VST folder $2.
    std::vector<std::string> args{"sh", (t.tree / "elsewhere").string(), t.f.vst.string(), t.script.string()};
    args.insert(args.end(), paths.begin(), paths.end());
    const ProgramResult r = runInPrivateMounts(command, args);
    const RemovalOutcome o = reportOf(r, paths);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(o.paths[i].kind, PathOutcome::Kind::Refused) << o.paths[i].path;
        EXPECT_EQ(o.paths[i].cause.reason, reason::kMounted) << said(o.paths[i]);
    }
    EXPECT_EQ(o.paths[3].kind, PathOutcome::Kind::Removed);
    // The bind mount shows the same files as this folder, so a deletion made through it inside the
    // namespace would be visible here.
    EXPECT_EQ(treeListing(t.tree / "elsewhere"), before) << "the bound folder keeps its contents";
    EXPECT_TRUE(std::filesystem::exists(t.f.vst / "Bound.vst/Contents/Info.plist"));
}

class RemovalUnderSignals : public ::testing::TestWithParam<int> {};

// A terminal's Ctrl-C, a closed terminal or a SIGTERM reaches the whole process group that started
// the removal; the removal goes on to its end all the same.
TEST_P(RemovalUnderSignals, EveryAcceptedBundleGoesAndNoneStaysHalfDeleted)
{
    ScriptTree t;
    // A large batch, so that the signal is likely to arrive while bundles are still being removed.
    const std::vector<std::string> paths = makeBundles(t.f.vst, 1500);
    const auto out = t.tree / "report";
    // Each path ends in a NUL byte, which no path can contain. The stream is a temporary, so the
    // file is written out and closed before the shell reads it.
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
    // setsid starts a new session with its own group, and -w passes the exit code back. The shell
    // waits for "started" in the report, so the signal cannot come before the script is running;
    // kill with target 0 then reaches the whole group, the shell included.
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
    // The removal outlives the shell that started it, so its end is seen only in the report.
    ASSERT_TRUE(eventually([&] { return readFile(out).find("\nfinished\n") != std::string::npos; }))
        << readFile(out).substr(0, 500);
    // reportOf reads a program's result, so the text of the report file is put in as that
    // program's output.
    ProgramResult asRun;
    asRun.out = readFile(out);
    for (const PathOutcome& p : reportOf(asRun, paths).paths)
        ASSERT_EQ(p.kind, PathOutcome::Kind::Removed) << p.path;
    EXPECT_TRUE(rawListing(t.f.vst).empty()) << "no bundle and no staging folder is left";
}

// The abbreviated names, such as INT, hold only letters, as the test framework requires of a case
// name.
INSTANTIATE_TEST_SUITE_P(Signals, RemovalUnderSignals, ::testing::Values(SIGINT, SIGHUP, SIGTERM),
                         [](const auto& info) { return std::string(::sigabbrev_np(info.param)); });

// The attack of a user who may write above the maker's folder: swap it for a link to elsewhere
// while root works in it.
TEST_F(AsRoot, AFolderSwappedForALinkWhileALargeBatchRunsDeletesNothingOutside)
{
    const std::vector<std::string> paths = makeBundles(t.f.vst, 2000);
    const std::filesystem::path victim = t.tree / "victim";
    makeBundles(victim, 2000);  // the same names: what the swapped link would lead to
    const auto victimBefore = treeListing(victim);
    const std::filesystem::path parent = t.f.vst.parent_path();
    // Renaming an entry needs write permission on the folder that holds it, so owning the parent
    // is what makes the swap possible.
    ASSERT_EQ(::chown(parent.c_str(), kNobody, kNobody), 0);
    // Lets the other user pass through the root of the tree to reach the parent folder.
    chmodOf(t.tree.root(), 0755);
    // As that user: swap the folder for a link and back, over and over, for a few seconds.
    const std::string swapper = "cd \"$1\" || exit 1; end=$(($(date +%s) + 4)); "
                                "while [ $(date +%s) -lt $end ]; do mv Quorvane Real && ln -s \"$2\" Quorvane && "
                                "rm Quorvane && mv Real Quorvane; done";
    // Runs beside the removals, so a run may meet the real folder, the link or no entry at all
    // under that name.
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
    // Several runs meet the swapping at different moments, and the outcome must be the same in all
    // of them.
    for (int round = 0; round < 3; ++round) {
        const ProgramResult r = t.run(paths);
        for (const PathOutcome& p : reportOf(r, paths).paths)
            if (p.kind == PathOutcome::Kind::Removed)
                outcomes.push_back(p.path);
    }
    // The thread has to be joined before this function returns, since destroying a joinable thread
    // ends the program. It also means the tree is at rest for the checks below.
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
    // started() covers only the beginning; this shows that the run was also followed to its end.
    EXPECT_TRUE(o.finished);
    for (const PathOutcome& p : o.paths)
        ASSERT_EQ(p.kind, PathOutcome::Kind::Removed) << said(p);
    // is_empty counts hidden entries too, so a staging folder left behind would fail here.
    EXPECT_TRUE(std::filesystem::is_empty(t.f.vst));
    EXPECT_TRUE(logged.empty());
}

}  // namespace
