// What the caller of the root side can do to it: leave its report unread, stop, hand it limits, a
// priority, processors, a umask and open descriptors, a list it cannot read, a tree as deep as it
// likes. None of it stalls another removal past the file work, breaks the engine, or leaves
// anything that the next removal cannot finish.

#include "install/RemovalLock.h"
#include "install/UniqueFd.h"
#include "support/CaseNames.h"
#include "support/ScriptTree.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace rq;
using namespace rq::test;

namespace {

using Clock = std::chrono::steady_clock;

bool isRoot() { return ::geteuid() == 0; }

// AddressSanitizer reserves far more address space than any limit here (the engine is built with
// it too), so a limit of the address space tells nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceMeasurable = false;
#else
constexpr bool kAddressSpaceMeasurable = true;
#endif
#else
constexpr bool kAddressSpaceMeasurable = true;
#endif

// The paths, NUL-separated, in a file beside the tree: the script's standard input, as the program hands them over.
std::string inputOf(const ScriptTree& t, const std::vector<std::string>& paths)
{
    const auto file = t.tree / "paths";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& p : paths)
        out << p << '\0';
    return file.string();
}

// Runs argv with standard input from input and standard output into out (standard error too); the
// child's pid. prepare runs in the child first.
pid_t spawn(const std::vector<std::string>& argv, const std::string& input, int out,
            const std::function<void()>& prepare = {})
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (prepare)
            prepare();
        const int in = ::open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

std::string readAll(int fd)
{
    std::string text;
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    return text;
}

int exitOf(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool until(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60))
{
    for (const auto end = Clock::now() + limit; Clock::now() < end;) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

void expectAllRemoved(const std::string& report, const std::vector<std::string>& paths)
{
    ProgramResult r;
    r.out = report;
    for (const PathOutcome& p : reportOf(r, paths).paths)
        ASSERT_EQ(p.kind, PathOutcome::Kind::Removed) << said(p);
}

struct ReaderCase {
    const char* title;
    bool stopped;  // a reader that is stopped (a window stopped from its terminal), else one that never reads
};

const ReaderCase kReaderCases[] = {
    {"A reader that never reads", false},
    {"A reader that is stopped", true},
};

class StalledReader : public ::testing::TestWithParam<ReaderCase> {};

// The report of a removal of 3,000 bundles fills the pipe many times over; its reader does not
// take it. The removal does its file work all the same and lets the lock go, so a second removal,
// waiting for the lock, is done long before the first one's report has been read.
TEST_P(StalledReader, HoldsTheLockNoLongerThanTheFileWork)
{
    ScriptTree t;
    const std::vector<std::string> paths = makeBundles(t.f.vst, "Slow", 3000);
    writeBundle(t.f.vst / "Other.vst", "Other", "1.0");
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    pid_t reader = 0;
    if (GetParam().stopped) {
        // Stopped before it ever reads, as a window stopped the moment the removal began.
        reader = ::fork();
        if (reader == 0) {
            ::raise(SIGSTOP);  // NOLINT(cert-err33-c): a child of its own, stopping itself
            ::dup2(pipe[0], 0);
            ::execl("/bin/sh", "sh", "-c", "exec cat > /dev/null", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(reader, &status, WUNTRACED), reader);
        ASSERT_TRUE(WIFSTOPPED(status));
    }
    const pid_t first = spawn({"/bin/sh", t.script.string(), "--paths-on-stdin"}, inputOf(t, paths), pipe[1]);
    ::close(pipe[1]);
    ASSERT_TRUE(until([&] { return !std::filesystem::exists(paths.front()); })) << "the first removal began";

    const auto start = Clock::now();
    const ProgramResult second = t.runEngine({"--lock-wait-ms", "20000"}, {(t.f.vst / "Other.vst").string()});
    const auto waited = Clock::now() - start;
    EXPECT_EQ(kindOf(second, (t.f.vst / "Other.vst").string()), PathOutcome::Kind::Removed) << second.out;
    EXPECT_LT(waited, std::chrono::seconds(10)) << "the second removal waited for the first one's reader";
    for (const std::string& p : paths)
        ASSERT_FALSE(std::filesystem::exists(p)) << "the first removal's file work is done: " << p;

    std::string report;
    if (GetParam().stopped) {
        ::close(pipe[0]);
        ::kill(reader, SIGCONT);
        EXPECT_EQ(exitOf(reader), 0);
        EXPECT_EQ(exitOf(first), 0) << "it ends once its report is taken";
    } else {
        report = readAll(pipe[0]);
        ::close(pipe[0]);
        EXPECT_EQ(exitOf(first), 0);
        expectAllRemoved(report, paths);
    }
}

INSTANTIATE_TEST_SUITE_P(CallerSide, StalledReader, ::testing::ValuesIn(kReaderCases), ByTitle());

// Whether this root may raise a hard limit (CAP_SYS_RESOURCE), as pkexec's root may; a container's
// root may not.
bool mayRaiseHardLimits()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("CapEff:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> 24 & 1) != 0;
    return false;
}

// A limit the caller sets (pkexec passes each on to root) that once broke the engine, or made it
// report what it did not: each removal still removes all it is asked for.
struct LimitCase {
    const char* title;
    const char* limit;  // the shell's ulimit arguments (soft and hard, unless -S)
    int bundles;
    int depth;                  // levels of the first bundle below its Contents folder
    bool raisesHard;            // root must raise the hard limit
    bool addressSpace = false;  // a limit of the address space
};

const LimitCase kLimitCases[] = {
    {"A stack of 64 KiB", "-s 64", 40, 0, false},
    {"An address space of 64 MiB", "-v 65536", 400, 0, false, true},
    {"One second of processor time before a warning", "-S -t 1", 20000, 0, false},
    {"One second of processor time", "-t 1", 20000, 0, true},
    {"Thirteen open files for a bundle forty levels deep", "-n 13", 40, 40, false},
};

class InheritedLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(InheritedLimits, ChangeNothingRootDoes)
{
    const LimitCase& c = GetParam();
    if (!isRoot())
        GTEST_SKIP() << "another user's engine cannot raise its limits as pkexec's root does";
    if (c.addressSpace && !kAddressSpaceMeasurable)
        GTEST_SKIP() << "built with AddressSanitizer, whose shadow memory no such limit holds";
    if (c.raisesHard && !mayRaiseHardLimits())
        GTEST_SKIP() << "this root may not raise a hard limit (it lacks CAP_SYS_RESOURCE), as pkexec's root may";
    ScriptTree t;
    const std::vector<std::string> paths = makeBundles(t.f.vst, "B", c.bundles);
    std::filesystem::path deep = std::filesystem::path(paths.front()) / "Contents";
    for (int i = 0; i < c.depth; ++i)
        deep /= "level";
    writeFile(deep / "file", "x");
    const std::string command = std::string("ulimit ") + c.limit + " && exec /bin/sh \"$0\" --paths-on-stdin";
    const ProgramResult r = runProgram({"/bin/sh", "-c", command, t.script.string()}, nullptr, {}, inputOf(t, paths));
    EXPECT_EQ(r.exitCode, 0) << r.out.substr(0, 2000) << r.err;
    expectAllRemoved(r.out, paths);
}

INSTANTIATE_TEST_SUITE_P(CallerSide, InheritedLimits, ::testing::ValuesIn(kLimitCases), ByTitle());

std::string procField(pid_t pid, const char* file, const std::string& key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size());
    return {};
}

// The engine waits for a lock the test holds, started by a caller at the lowest priority, in the idle
// class, on one processor, with a umask that shuts others out and descriptor 300 open: by then, what
// the caller set is reset, and descriptor 300 is closed (its reader sees the end).
TEST(CallerSide, WhatTheCallerSetIsResetBeforeTheWorkBegins)
{
    if (!isRoot())
        GTEST_SKIP() << "another user's engine may not raise what it inherits; pkexec's root does";
    ScriptTree t;
    const std::vector<std::string> paths = makeBundles(t.f.vst, "B", 3);
    struct stat vst {};
    ASSERT_EQ(::stat(t.f.vst.c_str(), &vst), 0);
    const UniqueFd folder(::open(t.f.vst.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    RemovalLock::Refusal why;
    std::optional<RemovalLock> held = RemovalLock::take({{vst, folder.get()}}, 0, std::chrono::milliseconds(0), why);
    ASSERT_TRUE(held);

    int out[2], left[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(left, O_CLOEXEC), 0);
    const std::string command =
        "umask 077 && ulimit -S -s 256 && ulimit -S -n 64 && ulimit -S -t 30 && exec /bin/sh \"$0\" --paths-on-stdin";
    const pid_t engine = spawn({"/usr/bin/nice",
                                "-n",
                                "19",
                                "/usr/bin/chrt",
                                "--idle",
                                "0",
                                "/usr/bin/taskset",
                                "-c",
                                "0",
                                "/bin/sh",
                                "-c",
                                command,
                                t.script.string()},
                               inputOf(t, paths),
                               out[1],
                               [&] { ::dup2(left[1], 300); });
    ::close(out[1]);
    ::close(left[1]);
    // The start line says the engine runs (and now waits for the lock).
    std::string said;
    char c = 0;
    while (said.find(generated::kScriptStartedLine) == std::string::npos && ::read(out[0], &c, 1) == 1)
        said.push_back(c);
    ASSERT_NE(said.find(generated::kScriptStartedLine), std::string::npos) << said;

    pollfd end{left[0], POLLIN, 0};
    EXPECT_EQ(::poll(&end, 1, 5000), 1) << "descriptor 300 was closed";
    EXPECT_EQ(::read(left[0], &c, 1), 0);
    const std::string stat = [&] {
        std::ifstream in("/proc/" + std::to_string(engine) + "/stat");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> f((std::istream_iterator<std::string>(fields)), std::istream_iterator<std::string>());
    ASSERT_GT(f.size(), 39u);
    EXPECT_EQ(f[16], "0") << "nice";
    EXPECT_EQ(f[38], "0") << "scheduling policy SCHED_OTHER";
    EXPECT_EQ(procField(engine, "status", "Umask:\t"), "0022");
    EXPECT_EQ(procField(engine, "status", "Cpus_allowed_list:\t"),
              procField(::getpid(), "status", "Cpus_allowed_list:\t"));
    const std::string cpu = procField(engine, "limits", "Max cpu time");
    EXPECT_NE(cpu.find("unlimited"), std::string::npos) << cpu;
    const std::string stack = procField(engine, "limits", "Max stack size");
    EXPECT_NE(stack.find("unlimited"), std::string::npos) << stack;
    // As many open files as the kernel allows root, or where this root may not raise its hard limit,
    // as that limit allows.
    const std::string files = procField(engine, "limits", "Max open files");
    std::string most;
    if (mayRaiseHardLimits()) {
        std::ifstream("/proc/sys/fs/nr_open") >> most;
    } else {
        rlimit own{};
        ::getrlimit(RLIMIT_NOFILE, &own);
        most = std::to_string(own.rlim_max);
    }
    std::istringstream soft(files);
    std::string softLimit;
    soft >> softLimit;
    EXPECT_EQ(softLimit, most) << files;

    held.reset();
    const std::string rest = readAll(out[0]);
    ::close(out[0]);
    ::close(left[0]);
    EXPECT_EQ(exitOf(engine), 0);
    expectAllRemoved(said.substr(said.find(generated::kScriptStartedLine)) + rest, paths);
}

// A bundle as deep as its caller likes: 3,000 levels of 255-byte names, their paths 768 KB long,
// deleted by an engine that may not use more than 256 MiB of address space (one that is not root
// and so keeps the limit).
TEST(CallerSide, ThreeThousandLevelsOfLongNamesGoWithinAQuarterGigabyte)
{
    if (!isRoot())
        GTEST_SKIP() << "the engine runs as another user here, so that it keeps its limit";
    if (!kAddressSpaceMeasurable)
        GTEST_SKIP() << "built with AddressSanitizer, whose shadow memory no such limit holds";
    ScriptTree t;
    const std::vector<std::string> paths = makeBundles(t.f.vst, "Deep", 1);
    {
        UniqueFd at(::open((paths.front() + "/Contents").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        const std::string name(255, 'n');
        for (int level = 0; level < 3000 && at.valid(); ++level) {
            ASSERT_EQ(::mkdirat(at.get(), name.c_str(), 0755), 0) << level;
            at.reset(::openat(at.get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        }
        ASSERT_TRUE(at.valid());
    }
    // Everything the engine works in belongs to that user, and only they may change it.
    ASSERT_EQ(runProgram({"/bin/chown", "-R", "65534:65534", t.tree.root().string()}).exitCode, 0);
    ASSERT_EQ(::chmod(t.tree.root().c_str(), 0755), 0);
    std::string command = "ulimit -v 262144 && exec";
    for (const std::string& a : t.engineCommand({"--"}))
        command += " '" + a + "'";
    command += " '" + paths.front() + "'";
    const ProgramResult r =
        runProgram({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/bin/sh", "-c", command});
    EXPECT_EQ(r.exitCode, 0) << r.out.substr(0, 2000) << r.err;
    expectAllRemoved(r.out, paths);
    EXPECT_FALSE(std::filesystem::exists(paths.front()));
}

// A list that cannot be read (here standard input is a folder) is an error: every path is refused,
// with the system's reason, and nothing is touched.
TEST(CallerSide, AListThatCannotBeReadRefusesEveryPath)
{
    ScriptTree t;
    const std::vector<std::string> paths = makeBundles(t.f.vst, "B", 2);
    const ProgramResult r =
        runProgram({"/bin/sh", t.script.string(), "--paths-on-stdin"}, nullptr, {}, t.f.vst.string());
    EXPECT_EQ(r.exitCode, 1);
    for (const PathOutcome& p : reportOf(r, paths).paths) {
        EXPECT_EQ(p.kind, PathOutcome::Kind::Refused) << said(p);
        EXPECT_EQ(p.cause.reason, reason::kInput);
        EXPECT_EQ(p.cause.error, "EISDIR");
    }
    for (const std::string& p : paths)
        EXPECT_TRUE(std::filesystem::exists(p));
}

}  // namespace

namespace {

// The mount table cannot be read (here nothing is mounted on /proc): a mount inside a bundle could
// go unseen, so nothing is touched and every path is refused, with the system's reason.
TEST(CallerSide, AnUnreadableMountTableRefusesTheRemoval)
{
    if (!isRoot())
        GTEST_SKIP() << "mounting needs root";
    ScriptTree t;
    const std::vector<std::string> paths = makeBundles(t.f.vst, "B", 2);
    std::vector<std::string> args{"sh", t.script.string()};
    args.insert(args.end(), paths.begin(), paths.end());
    const ProgramResult r = runInPrivateMounts("mount -t tmpfs rq-no-proc /proc && exec /bin/sh \"$@\"", args);
    for (const PathOutcome& p : reportOf(r, paths).paths) {
        EXPECT_EQ(p.kind, PathOutcome::Kind::Refused) << said(p);
        EXPECT_EQ(p.cause.reason, reason::kMountTable);
        EXPECT_EQ(p.cause.error, "ENOENT");
    }
    for (const std::string& p : paths)
        EXPECT_TRUE(std::filesystem::exists(p + "/Contents/Info.plist"));
}

// Another user fills every inode of the file system root's lock folder lives on (where /run/lock,
// open to all, shares /run's tmpfs): no lock file can be made. Removals go on all the same, the
// first one after start-up too, which cannot make the lock folder itself.
struct StarvedCase {
    const char* title;
    bool folderMadeBefore;  // a removal ran before the inodes ran out
};

const StarvedCase kStarvedCases[] = {
    {"The lock folder made before, no room for a lock file", true},
    {"No room for the lock folder itself", false},
};

class StarvedLock : public ::testing::TestWithParam<StarvedCase> {};

TEST_P(StarvedLock, RemovesAllTheSame)
{
    if (!isRoot())
        GTEST_SKIP() << "mounting needs root";
    ScriptTree t;
    const std::vector<std::string> paths = makeBundles(t.f.vst, "B", 3);
    // In a mount namespace of its own: a tiny /run and an empty /var/lib, so that nothing is made on
    // the machine's own.
    const std::string command =
        "mount -t tmpfs -o nr_inodes=64,mode=0755 rq-run /run && mount -t tmpfs rq-varlib /var/lib && "
        "mkdir -m 1777 /run/lock && "
        "if [ \"$1\" = yes ]; then /bin/sh \"$2\" || exit 9; fi && "
        "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups /bin/sh -c "
        "'i=0; while true 2>/dev/null > /run/lock/f$i; do i=$((i+1)); done; mkdir /run/lock/d 2>/dev/null; true' && "
        "shift && exec /bin/sh \"$@\"";
    std::vector<std::string> args{"sh", GetParam().folderMadeBefore ? "yes" : "no", t.script.string()};
    args.insert(args.end(), paths.begin(), paths.end());
    const ProgramResult r = runInPrivateMounts(command, args);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    expectAllRemoved(r.out, paths);
}

INSTANTIATE_TEST_SUITE_P(CallerSide, StarvedLock, ::testing::ValuesIn(kStarvedCases), ByTitle());

// Root's lock folder there but not root's alone (made open to all, say): no removal can lock in it, so
// each holds the second lock folder alone, as when the first cannot be made, rather than trying again
// and again.
TEST(CallerSide, ALockFolderThatIsNotRootsAloneIsSteppedAround)
{
    if (!isRoot())
        GTEST_SKIP() << "mounting needs root";
    ScriptTree t;
    const std::vector<std::string> paths = makeBundles(t.f.vst, "B", 3);
    const std::string command = "mount -t tmpfs -o mode=0755 rq-run /run && mount -t tmpfs rq-varlib /var/lib && "
                                "mkdir -m 0777 " +
                                std::string(generated::kLockFolder) + " && exec /bin/sh \"$@\"";
    std::vector<std::string> args{"sh", t.script.string()};
    args.insert(args.end(), paths.begin(), paths.end());
    const ProgramResult r = runInPrivateMounts(command, args);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    expectAllRemoved(r.out, paths);
}

}  // namespace
