// The removal engine under the conditions that defeat tools that read other tools' text or trust
// shared files: other locales, other users' locks, file systems that cannot rename, files that
// will not go, and a removal killed half-way.

#include "install/BundleScan.h"
#include "install/FolderKinds.h"
#include "install/InfoPlist.h"
#include "install/RemovalLock.h"
#include "install/ResourceFolder.h"
#include "install/ScriptProcess.h"
#include "install/StagingFolders.h"
#include "support/AsRoot.h"
#include "support/CaseNames.h"
#include "support/ScriptTree.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

std::vector<PathOutcome::Kind> kindsOf(const RemovalOutcome& o)
{
    std::vector<PathOutcome::Kind> kinds;
    kinds.reserve(o.paths.size());
    for (const PathOutcome& p : o.paths)
        kinds.push_back(p.kind);
    return kinds;
}

bool stagingLeftIn(const std::filesystem::path& folder)
{
    for (const std::string& name : rawListing(folder))
        if (name.rfind(".removeProduct-staging.", 0) == 0)
            return true;
    return false;
}

// A locale made for the test alone, in a folder of its own (nothing is added to the machine's).
struct MadeLocale {
    std::string name;
    bool made = false;
};

// The same removal in the languages whose tools once turned every folder into "not a folder": as
// the window starts it (the script, which runs the engine in a fixed locale), and the engine itself
// run in the locale.
TEST(RemovalEngine, GivesTheSameResultInEveryLocale)
{
    TempTree locales;
    std::vector<MadeLocale> made;
    for (const char* name : {"de_DE", "fr_FR", "ja_JP"}) {
        const std::string full = std::string(name) + ".UTF-8";
        runProgram({"/usr/bin/localedef", "-i", name, "-f", "UTF-8", (locales / full).string()});
        made.push_back({full, std::filesystem::exists(locales / full)});
    }
    if (std::none_of(made.begin(), made.end(), [](const MadeLocale& l) { return l.made; }))
        GTEST_SKIP() << "localedef cannot make de_DE, fr_FR or ja_JP here (is the locales package installed?)";

    struct Run {
        RemovalOutcome outcome;
        std::string weekday;  // the first day of 1970 in the words of the engine's own locale
    };
    const auto outcomeIn = [&](const std::string& locale, bool throughScript) {
        ScriptTree t;
        // The VST folder reached through a link, as on a second disk; a bundle, a link, a miss, a refusal.
        const auto disk = t.tree / "disk2/Quorvane";
        std::filesystem::create_directories(disk);
        std::filesystem::remove_all(t.f.vst);
        std::filesystem::create_directory_symlink(disk, t.f.vst);
        writeBundle(t.f.vst / "Echo.vst", "Echo", "1.0");
        writeBundle(t.f.components / "Echo.component", "Echo", "1.0");
        std::filesystem::create_directory_symlink(t.tree / "outside/Keep.vst", t.f.aax / "Echo.aaxplugin");
        const std::vector<std::string> paths{(t.f.vst / "Echo.vst").string(),
                                             (t.f.aax / "Echo.aaxplugin").string(),
                                             (t.f.components / "Echo.component").string(),
                                             (t.f.vst / "Missing.vst").string(),
                                             (t.tree / "outside/Keep.vst").string()};
        std::vector<std::string> env{"PATH=/usr/bin:/bin"};
        if (!locale.empty())
            env.insert(env.end(), {"LOCPATH=" + locales.root().string(), "LANG=" + locale, "LC_ALL=" + locale});
        Run run;
        ProgramResult r;
        if (throughScript) {
            r = t.run(paths, &env);
        } else {
            // The shell that becomes the engine first asks the locale for a word: the engine runs
            // in the environment that answered.
            const auto weekday = t.tree / "weekday";
            std::vector<std::string> argv{
                "/bin/sh", "-c", "/usr/bin/date -u -d @0 +%A > \"$0\" && exec \"$@\"", weekday.string()};
            const std::vector<std::string> engine = t.engineCommand({"--"});
            argv.insert(argv.end(), engine.begin(), engine.end());
            argv.insert(argv.end(), paths.begin(), paths.end());
            r = runProgram(argv, &env);
            std::ifstream in(weekday);
            std::getline(in, run.weekday);
        }
        run.outcome = reportOf(r, paths);
        EXPECT_TRUE(std::filesystem::exists(t.tree / "outside/Keep.vst/Contents/Info.plist")) << locale;
        for (PathOutcome& p : run.outcome.paths)
            p.path = std::filesystem::relative(p.path, t.tree.root()).string();
        return run;
    };
    for (const bool throughScript : {true, false}) {
        SCOPED_TRACE(throughScript ? "through the script" : "the engine itself");
        const Run plain = outcomeIn({}, throughScript);
        EXPECT_EQ(kindsOf(plain.outcome),
                  (std::vector<PathOutcome::Kind>{PathOutcome::Kind::Removed,
                                                  PathOutcome::Kind::Removed,
                                                  PathOutcome::Kind::Removed,
                                                  PathOutcome::Kind::Absent,
                                                  PathOutcome::Kind::Refused}));
        for (const MadeLocale& l : made) {
            if (!l.made)
                continue;
            const Run run = outcomeIn(l.name, throughScript);
            if (!throughScript) {
                EXPECT_FALSE(run.weekday.empty());
                EXPECT_NE(run.weekday, plain.weekday) << l.name << " is not in force in the engine's run";
            }
            const RemovalOutcome& o = run.outcome;
            ASSERT_EQ(o.paths.size(), plain.outcome.paths.size());
            for (std::size_t i = 0; i < o.paths.size(); ++i) {
                EXPECT_EQ(o.paths[i].kind, plain.outcome.paths[i].kind) << l.name << ": " << said(o.paths[i]);
                EXPECT_EQ(o.paths[i].cause, plain.outcome.paths[i].cause) << l.name << ": the reasons are the same too";
            }
        }
    }
}

// An ordinary user may open and lock every file and folder they can reach, and make files where
// they may; a removal by root neither waits for them nor uses what they made.
TEST(RemovalEngine, AnOrdinaryUsersLocksDelayNothing)
{
    if (!isRoot())
        GTEST_SKIP() << "acting as another user needs root";
    ScriptTree t;
    ASSERT_EQ(::chmod(t.tree.root().c_str(), 0755), 0);
    const std::vector<std::string> paths = makeBundles(t.f.vst, "B", 50);
    const auto ready = t.tree / "holder-ready";
    const auto hold = t.tree / "hold.py";
    writeFile(hold, R"(import fcntl, os, resource, sys
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
held = []
def grab(p):
    try:
        fd = os.open(p, os.O_RDONLY | os.O_NONBLOCK | os.O_NOFOLLOW)
    except OSError:
        return
    try:
        fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        held.append(fd)
    except OSError:
        os.close(fd)
for d in ["/tmp/remove-quorvane-0", "/tmp/remove-quorvane", "/run/user/0"]:
    try:
        os.makedirs(d, exist_ok=True)
        open(os.path.join(d, "lock"), "w").close()
    except OSError:
        pass
# Everything below the removal's own folders; the machine's shared folders two levels down.
for i, top in enumerate(sys.argv[2:]):
    grab(top)
    for root, dirs, files in os.walk(top):
        for n in dirs + files:
            grab(os.path.join(root, n))
        if i >= 2 and root.count("/") - top.rstrip("/").count("/") >= 1:
            dirs[:] = []
open(sys.argv[1], "w").close()
os.read(0, 1)
)");
    std::filesystem::permissions(hold, std::filesystem::perms::owner_all | std::filesystem::perms::others_read);
    ASSERT_EQ(::chmod(t.tree.root().c_str(), 0777), 0);  // room for the marker; the folders stay root's
    const std::vector<std::string> roots{t.tree.root().string(), helperFolder().string(), "/run", "/tmp", "/dev/shm"};
    std::vector<std::string> argv{"/usr/bin/setpriv",
                                  "--reuid=65534",
                                  "--regid=65534",
                                  "--clear-groups",
                                  "/usr/bin/python3",
                                  hold.string(),
                                  ready.string()};
    argv.insert(argv.end(), roots.begin(), roots.end());
    // Its standard input is a pipe it waits on: closing it lets go of every lock.
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::dup2(input[0], 0);
        ::close(input[1]);
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(input[0]);
    for (int i = 0; i < 6000 && !std::filesystem::exists(ready) && ::waitpid(holder, nullptr, WNOHANG) == 0; ++i)
        ::usleep(10000);
    ASSERT_EQ(::chmod(t.tree.root().c_str(), 0755), 0);
    ASSERT_TRUE(std::filesystem::exists(ready)) << "the other user's locks are in place";

    const ProgramResult r = t.run(paths);
    ::close(input[1]);
    ::waitpid(holder, nullptr, 0);
    for (const PathOutcome& p : reportOf(r, paths).paths)
        ASSERT_EQ(p.kind, PathOutcome::Kind::Removed) << said(p);
    std::error_code ec;
    std::filesystem::remove_all("/tmp/remove-quorvane-0", ec);
    std::filesystem::remove_all("/tmp/remove-quorvane", ec);
}

TEST(RemovalEngine, WaitsForAnotherRemovalOnlySoLongThenSaysSo)
{
    ScriptTree t;
    const std::vector<std::string> paths = makeBundles(t.f.vst, "B", 3);
    struct stat vst {};
    ASSERT_EQ(::stat(t.f.vst.c_str(), &vst), 0);
    {
        RemovalLock::Refusal why;
        const UniqueFd folder(::open(t.f.vst.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        std::optional<RemovalLock> other =
            RemovalLock::take({{vst, folder.get()}}, ::geteuid(), std::chrono::milliseconds(0), why);
        ASSERT_TRUE(other) << (why.reason ? why.reason : "") << " " << why.error << " " << why.at;
        const ProgramResult r = t.runEngine({"--lock-wait-ms", "200"}, paths);
        EXPECT_EQ(r.exitCode, 1);
        for (const PathOutcome& p : reportOf(r, paths).paths) {
            EXPECT_EQ(p.kind, PathOutcome::Kind::Refused);
            EXPECT_EQ(p.cause.reason, reason::kBusy);
        }
        for (const std::string& p : paths)
            EXPECT_TRUE(std::filesystem::exists(p));
    }
    const ProgramResult r = t.runEngine({"--lock-wait-ms", "200"}, paths);
    EXPECT_EQ(r.exitCode, 0) << "the lock went with the removal that held it: " << r.out;
}

// A bundle that the system will not let go, locked where the table says, and another removed beside
// it. It is named with the system's reason and where it stopped; what would not go stays at its own
// path, its Info.plist last of all, so the scan lists it again; no staging folder stays behind.
struct LockedCase {
    const char* title;
    const char* locked;  // relative to the bundle; "": the bundle itself
    const char* entry;   // where the engine says it stopped
    bool putBack;        // part of it went and the rest went back
};

void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.title; }

const LockedCase kLockedCases[] = {
    {"The bundle itself is locked and never leaves its folder", "", "", false},
    {"Its Info.plist is locked and found only in staging", "Contents/Info.plist", "Contents/Info.plist", true},
    {"A file inside is locked and the bundle goes back part-way", "Contents/MacOS/Stuck", "Contents/MacOS/Stuck", true},
};

class LockedBundle : public AsRoot, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(LockedBundle, IsNamedAndListedAgainAtItsOwnPath)
{
    const LockedCase& c = GetParam();
    const auto stuck = t.f.vst / "Stuck.vst";
    writeBundle(stuck, "Stuck", "1.0");
    writeFile(stuck / "Contents/MacOS/Stuck", "code");
    for (int i = 0; i < 50; ++i)
        writeFile(stuck / "Contents/Resources" / std::to_string(i), "x");
    writeBundle(t.f.vst / "Echo.vst", "Echo", "1.0");
    if (!lock(stuck / c.locked))
        GTEST_SKIP() << "this file system has no immutable flag";
    const std::vector<std::string> paths{stuck.string(), (t.f.vst / "Echo.vst").string()};
    const ProgramResult r = t.run(paths);
    const RemovalOutcome o = reportOf(r, paths);
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(o.paths.size(), 2u);
    EXPECT_EQ(o.paths[0].kind, PathOutcome::Kind::Failed) << said(o.paths[0]);
    EXPECT_EQ(o.paths[0].cause.error, "EPERM") << said(o.paths[0]);
    EXPECT_TRUE(o.paths[0].cause.locked) << "the lock is named: " << said(o.paths[0]);
    EXPECT_EQ(o.paths[0].cause.entry, c.entry) << said(o.paths[0]);
    EXPECT_EQ(o.paths[0].cause.putBack, c.putBack) << said(o.paths[0]);
    EXPECT_TRUE(o.paths[0].where.empty()) << "back in its own folder: " << said(o.paths[0]);
    EXPECT_EQ(o.paths[1].kind, PathOutcome::Kind::Removed) << "the removal goes on: " << said(o.paths[1]);

    EXPECT_TRUE(std::filesystem::exists(stuck / c.locked)) << "what is locked is where it was";
    const BundleScan scan = scanBundles(t.f.vst);
    ASSERT_EQ(scan.bundles.size(), 1u) << "listed again";
    EXPECT_EQ(scan.bundles[0].info.name, "Stuck");
    EXPECT_EQ(rawListing(t.f.vst), std::vector<std::string>{"Stuck.vst"}) << "no staging folder stays behind";
}

INSTANTIATE_TEST_SUITE_P(AsRoot, LockedBundle, ::testing::ValuesIn(kLockedCases), ByTitle());

// What an interrupted removal left in a staging folder is finished by the next run, each bundle
// reported under its own path: gone, back at its own name, or, where that name was taken again, set
// aside where the report says. A bundle that went in beside it goes too; the folder's own stay.
struct LeftoverCase {
    const char* title;
    std::filesystem::path PluginFolders::*folder;
    const char* extension;
    const char* locked;  // relative to the bundle left behind; "": nothing (else root's to make)
    bool nameTaken;      // a bundle of its name was installed again meanwhile
    PathOutcome::Kind kind;
};

void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.title; }

const LeftoverCase kLeftoverCases[] = {
    {"A bundle the VST folder's staging held goes", &PluginFolders::vst, ".vst", "", false, PathOutcome::Kind::Removed},
    {"A bundle the Components folder's staging held goes",
     &PluginFolders::components,
     ".component",
     "",
     false,
     PathOutcome::Kind::Removed},
    {"A bundle that will not go goes back to its own name",
     &PluginFolders::vst,
     ".vst",
     "Contents/Info.plist",
     false,
     PathOutcome::Kind::Failed},
    {"A bundle that will not go and whose name was taken again is set aside",
     &PluginFolders::vst,
     ".vst",
     "Contents/Info.plist",
     true,
     PathOutcome::Kind::Failed},
};

class Leftover : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(Leftover, IsFinishedByTheNextRunAndReported)
{
    const LeftoverCase& c = GetParam();
    if (*c.locked && !isRoot())
        GTEST_SKIP() << "the immutable flag needs root";
    ScriptTree t;
    ImmutableFiles locks;
    const std::filesystem::path& folder = t.f.*c.folder;
    const std::string name = std::string("Left") + c.extension;
    // Beside it, in the staging folders of both folders, a bundle that goes.
    const std::string staging = ".removeProduct-staging.AbC123";
    const std::vector<std::filesystem::path> halves{t.f.vst / "Half.vst", t.f.components / "Half.component"};
    for (const auto& half : halves)
        writeBundle(half.parent_path() / staging / half.filename(), "Half", "1.0");
    writeBundle(folder / staging / name, "Left", "1.0");
    writeFile(folder / staging / name / "Contents/MacOS/Left", "code");
    writeBundle(t.f.vst / ".Hidden.vst", "Hidden", "1.0");
    writeBundle(t.f.vst / "Echo.vst", "Echo", "1.0");
    if (*c.locked && !locks.lock(folder / staging / name / c.locked))
        GTEST_SKIP() << "this file system has no immutable flag";
    if (c.nameTaken)
        writeBundle(folder / name, "Left", "2.0");
    const std::vector<std::string> before = treeListing(t.tree / "outside");

    const ProgramResult r = t.run({});
    const std::vector<PathOutcome> earlier = reportOf(r, {}).earlier;
    ASSERT_EQ(earlier.size(), 3u) << r.out;
    const auto reported = [&](const std::filesystem::path& path) {
        const auto it = std::find_if(earlier.begin(), earlier.end(), [&](const auto& p) { return p.path == path; });
        return it == earlier.end() ? PathOutcome{} : *it;
    };
    for (const auto& half : halves) {
        EXPECT_EQ(reported(half).kind, PathOutcome::Kind::Removed) << half << " is reported under its own path";
        EXPECT_FALSE(std::filesystem::exists(half));
    }
    const PathOutcome left = reported(folder / name);
    ASSERT_EQ(left.path, (folder / name).string()) << "reported under its own path";
    EXPECT_EQ(left.kind, c.kind) << said(left);
    EXPECT_EQ(r.exitCode, c.kind == PathOutcome::Kind::Removed ? 0 : 1);
    if (c.kind == PathOutcome::Kind::Removed) {
        EXPECT_FALSE(std::filesystem::exists(folder / name));
    } else if (!c.nameTaken) {
        EXPECT_TRUE(left.where.empty()) << "back in its folder: " << said(left);
        EXPECT_TRUE(std::filesystem::exists(folder / name / c.locked)) << "what would not go is at its own path";
    } else {
        const std::filesystem::path where = left.where;
        EXPECT_EQ(where.parent_path().parent_path(), folder) << "named where it lies: " << where;
        EXPECT_EQ(where.parent_path().filename().string().rfind(".removeProduct-stuck.", 0), 0u) << where;
        EXPECT_TRUE(std::filesystem::exists(where / c.locked)) << "what would not go is where it lies";
        const auto reinstalled = readBundleInfo(folder / name);
        ASSERT_TRUE(reinstalled);
        EXPECT_EQ(reinstalled->version, "2.0") << "the bundle installed again stays as it is";
    }
    EXPECT_FALSE(stagingLeftIn(t.f.vst));
    EXPECT_FALSE(stagingLeftIn(t.f.components));
    EXPECT_TRUE(std::filesystem::exists(t.f.vst / ".Hidden.vst/Contents/Info.plist")) << "the folder's own stay";
    EXPECT_TRUE(std::filesystem::exists(t.f.vst / "Echo.vst/Contents/Info.plist")) << "the folder's own stay";
    EXPECT_TRUE(std::filesystem::exists(t.f.components / "Other Maker.component/Contents/Info.plist"));
    EXPECT_EQ(treeListing(t.tree / "outside"), before);
}

INSTANTIATE_TEST_SUITE_P(Staging, Leftover, ::testing::ValuesIn(kLeftoverCases), ByTitle());

// What can neither go nor go back (its name was taken again) is set aside and named once, with
// where it lies and why; the next removals try it again and say nothing while nothing changed, and
// the window's count of what interrupted removals left does not take it in. Once it can go, it goes.
TEST_F(AsRoot, ABundleThatCanNeitherGoNorGoBackIsNamedOnceUntilThatChanges)
{
    const auto staging = t.f.vst / ".removeProduct-staging.Left01";
    makeBundles(staging, "Stuck", 1);
    const auto binary = staging / "Stuck0.vst/Contents/MacOS/Stuck";
    writeFile(binary, "code");
    if (!lock(binary))
        GTEST_SKIP() << "this file system has no immutable flag";
    makeBundles(t.f.vst, "Stuck", 1);  // reinstalled: the name is taken
    const auto earlierOf = [&] {
        const ProgramResult r = t.run({});
        ScriptOutputReader reader({});
        reader.feed(r.out.data(), r.out.size());
        return reader.outcome().earlier;
    };
    const std::vector<PathOutcome> first = earlierOf();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind, PathOutcome::Kind::Failed);
    EXPECT_EQ(first[0].cause.entry, "Contents/MacOS/Stuck") << said(first[0]);
    const std::filesystem::path where = first[0].where;
    EXPECT_TRUE(std::filesystem::exists(where / "Contents/Info.plist")) << where;
    EXPECT_EQ(bundlesLeftByInterruptedRemovals(t.f), 0u) << "not announced at the next start";

    EXPECT_TRUE(earlierOf().empty()) << "nothing changed: said once, not at every removal";
    EXPECT_TRUE(std::filesystem::exists(where));

    runProgram({"/usr/bin/chattr", "-i", (where / "Contents/MacOS/Stuck").string()});
    const std::vector<PathOutcome> last = earlierOf();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].kind, PathOutcome::Kind::Removed) << said(last[0]);
    EXPECT_FALSE(std::filesystem::exists(where.parent_path()));
    EXPECT_TRUE(std::filesystem::exists(t.f.vst / "Stuck0.vst/Contents/Info.plist")) << "the reinstalled one stays";
}

// Killed half-way (the one signal that cannot be ignored), then asked again: everything is finished.
TEST(RemovalEngine, AKilledRemovalIsFinishedByTheNext)
{
    ScriptTree t;
    const std::vector<std::string> paths = makeBundles(t.f.vst, "B", 400);
    std::vector<std::string> argv{"/bin/sh", t.script.string()};
    argv.insert(argv.end(), paths.begin(), paths.end());
    StartOutcome started = startAndAwaitAnnouncement(argv, generated::kScriptStartedLine);
    ASSERT_EQ(started.kind, StartOutcome::Kind::Started);
    std::size_t removedBeforeKill = 0;
    bool killed = false;
    started.tool->readToEnd(
        [&](const char* data, std::size_t size) {
            removedBeforeKill += static_cast<std::size_t>(std::count(data, data + size, '\n'));
            if (!killed && removedBeforeKill >= 20) {
                ::kill(started.pid, SIGKILL);
                killed = true;
            }
        },
        pollWaiter);
    started.tool->reap();
    ASSERT_TRUE(killed);

    const ProgramResult again = t.run(paths);
    const RemovalOutcome o = reportOf(again, paths);
    for (const PathOutcome& p : o.paths)
        EXPECT_TRUE(p.kind == PathOutcome::Kind::Removed || p.kind == PathOutcome::Kind::Absent) << said(p);
    for (const PathOutcome& p : o.earlier)
        EXPECT_EQ(p.kind, PathOutcome::Kind::Removed) << said(p);
    EXPECT_TRUE(rawListing(t.f.vst).empty()) << "no bundle and no staging folder is left";
    EXPECT_EQ(again.exitCode, 0);
}

// On an overlay whose bundles lie in the lower layer a folder cannot be renamed in one step. The
// bundle is deleted where it stands, never copied: the upper layer has no room for a copy.
TEST_F(AsRoot, ABundleInAnOverlaysLowerLayerIsDeletedWhereItStands)
{
    const auto lower = t.tree / "lower";
    const auto layers = t.tree / "layers";
    std::filesystem::create_directories(layers);
    const auto vstBelow = lower / std::filesystem::relative(t.f.vst, t.tree / "Library");
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) {
        const auto bundle = vstBelow / ("Big" + std::to_string(i) + ".vst");
        writeBundle(bundle, "Big" + std::to_string(i), "1.0");
        writeFile(bundle / "Contents/binary", std::string(256 * 1024, 'x'));
        paths.push_back((t.f.vst / ("Big" + std::to_string(i) + ".vst")).string());
    }
    writeBundle(std::filesystem::path(lower) / "Audio/Plug-Ins/Components/Other Maker.component", "Other Maker", "1.0");
    const auto lowerBefore = treeListing(lower);
    const std::string command =
        "mount -t tmpfs -o size=256k rq-upper \"$1\" && mkdir \"$1/upper\" \"$1/work\" && "
        "mount -t overlay rq-overlay -o \"lowerdir=$2,upperdir=$1/upper,workdir=$1/work,redirect_dir=off\" \"$3\" && "
        "shift 3 && /bin/sh \"$@\"; status=$?; find \"$0/upper\" -type f > \"$0/../upper-files\"; exit $status";
    std::vector<std::string> args{
        layers.string(), layers.string(), lower.string(), (t.tree / "Library").string(), t.script.string()};
    args.insert(args.end(), paths.begin(), paths.end());
    const ProgramResult r = runInPrivateMounts(command, args);
    if (r.out.empty() && r.err.find("overlay") != std::string::npos)
        GTEST_SKIP() << "no overlay file system here: " << r.err;
    for (const PathOutcome& p : reportOf(r, paths).paths)
        EXPECT_EQ(p.kind, PathOutcome::Kind::Removed) << said(p);
    std::ifstream upperFiles(t.tree / "upper-files");
    const std::string written((std::istreambuf_iterator<char>(upperFiles)), {});
    EXPECT_EQ(written, "") << "nothing was copied into the upper layer";
    EXPECT_EQ(treeListing(lower), lowerBefore) << "the lower layer is never changed";
}

}  // namespace
