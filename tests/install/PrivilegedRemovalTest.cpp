#include "install/PrivilegedRemoval.h"
#include "PluginFolderPaths.h"
#include "install/ProcessAuthorization.h"
#include "install/ResourceFolder.h"
#include "install/ScriptProcess.h"
#include "support/CaseNames.h"
#include "support/TempTree.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

using namespace rq;
using namespace rq::test;

namespace {

// Records every call and answers with the statuses it was given.
struct RecordingBackend : AuthorizationBackend {
    // Zero stands for success, so a backend left at its defaults lets the whole removal succeed; a
    // test sets only the status of the step that should fail.
    AuthStatus createStatus = 0, copyStatus = 0, executeStatus = 0;
    std::vector<std::string> calls;
    std::vector<AuthItem> rights;
    AuthFlags copyFlags = 0, freeFlags = 0;
    std::string tool;
    std::vector<std::string> arguments;
    std::string input;

    AuthStatus create(AuthFlags flags, AuthRef& ref) override
    {
        calls.push_back("create:" + std::to_string(flags));
        // The reference is set even when createStatus is a failure. The case where creating fails
        // expects no free after it, so the caller has to go by the status and not by the
        // reference.
        ref = 42;
        return createStatus;
    }
    AuthStatus copyRights(AuthRef ref, const std::vector<AuthItem>& r, AuthFlags flags) override
    {
        calls.push_back("copyRights:" + std::to_string(ref));
        rights = r;
        copyFlags = flags;
        return copyStatus;
    }
    AuthStatus executeWithPrivileges(AuthRef ref, const std::string& t, AuthFlags flags,
                                     const std::vector<std::string>& args, ToolChannel* channel) override
    {
        calls.push_back("execute:" + std::to_string(ref) + ":" + std::to_string(flags));
        tool = t;
        arguments = args;
        // A null channel is recorded as empty input, so a call without a channel and a call with
        // an empty one look alike here.
        input = channel ? channel->input : std::string();
        return executeStatus;
    }
    AuthStatus free(AuthRef ref, AuthFlags flags) override
    {
        calls.push_back("free:" + std::to_string(ref));
        freeFlags = flags;
        // Freeing succeeds whatever the other statuses are; only the reference and the flags are
        // kept for checking.
        return 0;
    }
};

// Uses 2001 paths, the last with spaces and non-ASCII letters, to show that neither number nor
// spelling changes the command line: the arguments stay the script and one option, and the paths
// arrive byte for byte in the channel's input.
TEST(PrivilegedRemoval, StartsShellOnTheScriptWithEveryPathOnItsStandardInput)
{
    RecordingBackend backend;
    std::vector<std::string> logged;
    std::vector<std::string> paths;
    paths.reserve(2000);
    for (int i = 0; i < 2000; ++i)
        paths.push_back("/Library/Audio/Plug-Ins/VST/Quorvane/P" + std::to_string(i) + ".vst");
    paths.push_back("/Library/Application Support/Avid/Audio/Plug-Ins/Quorvane/Ünï côdé.aaxplugin");
    EXPECT_TRUE(removeFilesWithElevatedPrivileges(
        paths, backend, "/opt/rq/removeProduct.sh", [&](const std::string& l) { logged.push_back(l); }));
    // The reference 42 handed out by create has to come back in each later call, and free comes
    // last, after the tool was started.
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"create:0", "copyRights:42", "execute:42:0", "free:42"}));
    ASSERT_EQ(backend.rights.size(), 1u);
    EXPECT_EQ(backend.rights[0].name, "system.privilege.admin");
    EXPECT_EQ(backend.rights[0].valueLength, 0u);
    EXPECT_EQ(backend.rights[0].flags, 0u);
    EXPECT_EQ(backend.copyFlags, 19u);
    EXPECT_EQ(backend.freeFlags, 8u);
    EXPECT_EQ(backend.tool, "/bin/sh");
    EXPECT_EQ(backend.arguments, (std::vector<std::string>{"/opt/rq/removeProduct.sh", "--paths-on-stdin"}))
        << "no path on the command line, which every user can read";
    // Each path ends with a NUL, the last one included: "/a" and "/b" become the six bytes /a,
    // NUL, /b, NUL. The NUL is added as a char, since a string literal "\0" would append nothing.
    std::string expected;
    for (const std::string& p : paths)
        expected += p + '\0';
    EXPECT_EQ(backend.input, expected);
    EXPECT_TRUE(logged.empty()) << "success logs nothing";
}

// One row gives the statuses the three backend steps answer with, then the calls expected and the
// single line logged. Rows are filled by position, so a new field has to be added to each of them.
struct FailureCase {
    const char* title;
    AuthStatus create, copy, execute;
    std::vector<std::string> calls;
    std::string line;
};

// Only a failed create goes without free, as there is nothing to give back; a failure at any later
// step still ends in free. A status of -60005 or -60006 from the start is logged with the same
// words as a refused right, while -60031 from the start becomes a plain "Error:" line.
const FailureCase kFailureCases[] = {
    {"Creating fails", -60008, 0, 0, {"create:0"}, "Error Creating Initial Authorization: -60008"},
    {"The right is refused",
     0,
     -60005,
     0,
     {"create:0", "copyRights:42", "free:42"},
     "Copy Rights Unsuccessful: -60005"},
    {"The dialog is dismissed at the start",
     0,
     0,
     -60006,
     {"create:0", "copyRights:42", "execute:42:0", "free:42"},
     "Copy Rights Unsuccessful: -60006"},
    {"Not authorized at the start",
     0,
     0,
     -60005,
     {"create:0", "copyRights:42", "execute:42:0", "free:42"},
     "Copy Rights Unsuccessful: -60005"},
    {"The start fails", 0, 0, -60031, {"create:0", "copyRights:42", "execute:42:0", "free:42"}, "Error: -60031"},
};

class EachFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(EachFailure, LogsItsLineFreesAndReturnsFalse)
{
    const FailureCase& c = GetParam();
    RecordingBackend backend;
    backend.createStatus = c.create;
    backend.copyStatus = c.copy;
    backend.executeStatus = c.execute;
    std::vector<std::string> logged;
    EXPECT_FALSE(
        removeFilesWithElevatedPrivileges({}, backend, "/s.sh", [&](const std::string& l) { logged.push_back(l); }));
    EXPECT_EQ(backend.calls, c.calls);
    // Compares the whole log, so a second line for the same failure would fail the test as much as
    // a missing one.
    EXPECT_EQ(logged, std::vector<std::string>{c.line});
}

INSTANTIATE_TEST_SUITE_P(PrivilegedRemoval, EachFailure, ::testing::ValuesIn(kFailureCases), ByTitle());

// With no paths the option --paths-on-stdin is left out as well, so the script is the only
// argument, yet the removal still goes through the backend and counts as a success.
TEST(PrivilegedRemoval, EmptyListStillAsksAndStartsTheScriptAlone)
{
    RecordingBackend backend;
    EXPECT_TRUE(removeFilesWithElevatedPrivileges({}, backend, "/s.sh", [](const std::string&) {}));
    EXPECT_EQ(backend.arguments, std::vector<std::string>{"/s.sh"});
}

// A removal script with its engine beside it and a polkit action, as an installation or a build tree
// holds them.
struct Helpers {
    // Has to stay the first member: the paths below are built from it in declaration order, and it
    // is destroyed after them.
    TempTree tree;
    std::filesystem::path script = tree / "libexec/removeProduct.sh";
    std::filesystem::path engine = tree / "libexec/removal-engine";
    std::filesystem::path action = tree / "action.policy";

    Helpers()
    {
        for (const auto& program : {script, engine}) {
            writeFile(program, "#!/bin/sh\n");
            // Sets the mode to exactly 0700, whatever the umask was, so no one but the owner can
            // write the files. The cases below start from this accepted state and spoil one thing
            // each.
            std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        }
        writeFile(action, "<policyconfig/>");
    }
    // Fills Setup by position: pkexec, script, action, engine and an empty last field. It only
    // passes on paths, so files changed on disk later are seen through the same Setup.
    PkexecAuthorization::Setup installed(const std::string& pkexec = "/usr/bin/pkexec") const
    {
        return {pkexec, script.string(), action.string(), engine.string(), ""};
    }
};

// A build tree's own action, as its developer installs it: the program's words, for that script.
std::string buildActionFor(const std::string& script)
{
    return "<policyconfig><action id=\"org.removequorvane.remove-plugins.build-0123456789ab\">"
           "<message>Authentication is required to remove the selected Quorvane plug-in bundles</message>"
           "<annotate key=\"org.freedesktop.policykit.exec.path\">" +
           script + "</annotate></action></policyconfig>";
}

// The tool asked for is /bin/sh, but for the installed script it is dropped and pkexec gets the
// script itself. The arguments follow unchanged, one element each, so the space in "/p 1" needs no
// quoting and "-p2" stays an ordinary argument.
TEST(PkexecAuthorization, TheInstalledScriptRunsOnlyUnderItsOwnActionAndNeverThroughTheShell)
{
    Helpers h;
    const std::string helper = h.script.string();
    PkexecAuthorization installed(h.installed());
    EXPECT_EQ(installed.commandLine("/bin/sh", {helper, "/p 1", "-p2"}),
              (std::vector<std::string>{"/usr/bin/pkexec", helper, "/p 1", "-p2"}));

    // A build tree's script is named by no action: polkit's generic one runs the shell on it.
    Helpers build;
    // The same backend is asked about a script in a second tree, with the same file name but
    // another path; it is the path that decides, so the shell stays in the command.
    EXPECT_EQ(installed.commandLine("/bin/sh", {build.script.string()}),
              (std::vector<std::string>{"/usr/bin/pkexec", "/bin/sh", build.script.string()}));
}

// Where the build tree's own action names its script, the script runs directly under it, so the
// password dialog speaks of removing plug-ins; an action for another script, or none, changes nothing.
TEST(PkexecAuthorization, ABuildTreesScriptRunsUnderTheBuildsOwnActionWhereOneNamesIt)
{
    Helpers h, build;
    const std::string script = build.script.string();
    // The field direct chooses the expected command: true leaves /bin/sh out, false keeps it in
    // front of the script.
    struct Case {
        const char* title;
        std::string action;  // the build's action file's text; empty: no file
        bool direct;
    } cases[] = {
        {"The build's action names this script", buildActionFor(script), true},
        {"The build's action names another script", buildActionFor(script + "x"), false},
        {"No build action is installed", "", false},
    };
    for (const Case& c : cases) {
        PkexecAuthorization::Setup setup = h.installed();
        setup.buildActionFile = (build.tree / "build-action.policy").string();
        // The cases share one file name, so the action written for the case before has to go
        // first; otherwise the last case, which expects no file, would find the second one's.
        // Removing a file that is not there is no error.
        std::filesystem::remove(setup.buildActionFile);
        if (!c.action.empty())
            writeFile(setup.buildActionFile, c.action);
        const std::vector<std::string> expected =
            c.direct ? std::vector<std::string>{"/usr/bin/pkexec", script, "/p"}
                     : std::vector<std::string>{"/usr/bin/pkexec", "/bin/sh", script, "/p"};
        EXPECT_EQ(PkexecAuthorization(setup).commandLine("/bin/sh", {script, "/p"}), expected) << c.title;
    }
}

// One way each the installed script, its engine or its action cannot be used; never a fallback to
// the shell, and a message that says which.
struct UnusableCase {
    // The title names the test, spoil breaks one thing on disk, and said is a part of the message
    // that must appear. Spoil takes Helpers as const because it changes the files and not the
    // paths.
    const char* title;
    std::function<void(const Helpers&)> spoil;
    const char* said;
};

// Sets the mode, although the name reads like a question. All permission bits are replaced, so a
// case has to list every bit it wants to keep.
void modeOf(const std::filesystem::path& p, std::filesystem::perms mode) { std::filesystem::permissions(p, mode); }

const UnusableCase kUnusableCases[] = {
    {"The action is missing", [](const Helpers& h) { std::filesystem::remove(h.action); }, "polkit action"},
    {"The script is not executable",
     [](const Helpers& h) {
         // Mode 0600 has no execute bit for anyone, so even root, which passes other permission
         // checks, cannot execute the file and the case holds for a test run as root.
         modeOf(h.script, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
     },
     "not executable"},
    {"Others may write the script",
     [](const Helpers& h) { modeOf(h.script, std::filesystem::perms::all); },
     "other than root"},
    {"The script is missing", [](const Helpers& h) { std::filesystem::remove(h.script); }, "The removal script"},
    {"The engine is missing", [](const Helpers& h) { std::filesystem::remove(h.engine); }, "The removal engine"},
    {"Others may write the engine",
     [](const Helpers& h) {
         // The owner keeps read, write and execute, so the group's write bit is the only thing
         // wrong.
         modeOf(h.engine, std::filesystem::perms::owner_all | std::filesystem::perms::group_write);
     },
     "The removal engine"},
    {"The script cannot be reached",
     [](const Helpers& h) {
         // The file has to go before a link can take its name. The link points to itself, so
         // following it fails with a loop error rather than "no such file", which tells this case
         // from the missing script.
         std::filesystem::remove(h.script);
         std::filesystem::create_symlink(h.script, h.script);
     },
     "cannot be reached or read"},
};

class InstalledScriptUnusable : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(InstalledScriptUnusable, IsAnErrorTheWindowNames)
{
    Helpers h;
    // The backend is made while the files are still in order and they are spoiled afterwards, so
    // the test passes only if they are looked at when a command line is asked for. A check made
    // once at construction would miss the change.
    PkexecAuthorization installed(h.installed());
    GetParam().spoil(h);
    std::string problem;
    // An empty command line is the refusal, and the reason comes back through the last argument.
    EXPECT_TRUE(installed.commandLine("/bin/sh", {h.script.string(), "/p"}, &problem).empty())
        << "no fallback to the shell";
    EXPECT_NE(problem.find(GetParam().said), std::string::npos) << problem;
    // Takes the same refusal through the whole removal: it has to surface as a start problem with
    // word for word the text that commandLine gave.
    const RemovalOutcome outcome = removeAndReport({"/x"}, installed, h.script.string(), [](const std::string&) {});
    EXPECT_TRUE(outcome.startProblem());
    EXPECT_EQ(outcome.start.problem, problem);
}

INSTANTIATE_TEST_SUITE_P(PkexecAuthorization, InstalledScriptUnusable, ::testing::ValuesIn(kUnusableCases), ByTitle());

// The table only asks that a fragment appears, and "The removal script" would fit either message.
// Here "is missing" has to appear for a script that is gone and must not appear for one that is a
// looped link.
TEST(PkexecAuthorization, MissingAndUnreachableAreToldApart)
{
    Helpers missing;
    std::filesystem::remove(missing.script);
    Helpers looped;
    std::filesystem::remove(looped.script);
    std::filesystem::create_symlink(looped.script, looped.script);
    std::string first, second;
    PkexecAuthorization(missing.installed()).commandLine("/bin/sh", {missing.script.string()}, &first);
    PkexecAuthorization(looped.installed()).commandLine("/bin/sh", {looped.script.string()}, &second);
    EXPECT_NE(first.find("is missing"), std::string::npos) << first;
    EXPECT_EQ(second.find("is missing"), std::string::npos) << second;
}

// The build tree's script and engine run through the generic action only while nobody but root and
// the build's owner can change them.
const UnusableCase kBuildTreeCases[] = {
    {"The script is writable by its group",
     [](const Helpers& h) {
         modeOf(h.script, std::filesystem::perms::owner_all | std::filesystem::perms::group_write);
     },
     "The removal script"},
    {"The engine is writable by others",
     [](const Helpers& h) {
         modeOf(h.engine, std::filesystem::perms::owner_all | std::filesystem::perms::others_write);
     },
     "The removal engine"},
    {"The engine is missing", [](const Helpers& h) { std::filesystem::remove(h.engine); }, "The removal engine"},
    {"The script belongs to another user",
     [](const Helpers& h) {
         if (::geteuid() == 0) {
             // ASSERT_EQ leaves only this lambda when it fails; the test body goes on, though the
             // test is marked as failed.
             ASSERT_EQ(::chown(h.script.c_str(), 65534, 65534), 0);
         }
     },
     "The removal script"},
};

class BuildTreeScriptUnusable : public ::testing::TestWithParam<UnusableCase> {};

// Two trees are needed: the backend knows the first as installed and is asked about the second, so
// the script takes the build tree's route, where /bin/sh would be allowed if the files were in
// order.
TEST_P(BuildTreeScriptUnusable, IsNeverHandedToTheShell)
{
    // The case is recognised by the words "another user" in its title. If the title changes, a run
    // without root no longer skips: spoil then does nothing, the script stays acceptable and the
    // test fails.
    if (std::string(GetParam().title).find("another user") != std::string::npos && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    Helpers installedOnes;
    Helpers build;
    PkexecAuthorization backend(installedOnes.installed());
    GetParam().spoil(build);
    std::string problem;
    EXPECT_TRUE(backend.commandLine("/bin/sh", {build.script.string(), "/p"}, &problem).empty());
    EXPECT_NE(problem.find(GetParam().said), std::string::npos) << problem;
}

INSTANTIATE_TEST_SUITE_P(PkexecAuthorization, BuildTreeScriptUnusable, ::testing::ValuesIn(kBuildTreeCases), ByTitle());

// A pkexec that does not exist is reported as a failed create, with the same status and line as in
// the recorded backend's first failure case.
TEST(PkexecAuthorization, NoPkexecFailsAtCreate)
{
    PkexecAuthorization backend({"/nonexistent/pkexec", "", "", "", ""});
    std::vector<std::string> logged;
    EXPECT_FALSE(
        removeFilesWithElevatedPrivileges({}, backend, "/s.sh", [&](const std::string& l) { logged.push_back(l); }));
    EXPECT_EQ(logged, std::vector<std::string>{"Error Creating Initial Authorization: -60008"});
}

// pkexec's own exit codes, played by a stand-in program in its place.
struct ExitCase {
    const char* title;
    int exitCode;
    std::string line;
    RemovalStart::Kind start;
};

// Each exit code leads to a status already met in the failure cases: 126 gives -60006, 127 gives
// -60005 and 1 gives -60031, so the lines are the ones logged there.
const ExitCase kExitCases[] = {
    {"126 The dialog was dismissed", 126, "Copy Rights Unsuccessful: -60006", RemovalStart::Kind::Dismissed},
    {"127 Not authorized or no agent", 127, "Copy Rights Unsuccessful: -60005", RemovalStart::Kind::NotAuthorized},
    {"1 Any other failure", 1, "Error: -60031", RemovalStart::Kind::Unavailable},
};

class PkexecExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(PkexecExit, MapsToWhetherTheRightWasGranted)
{
    const ExitCase& c = GetParam();
    TempTree tree;
    const auto fake = tree / "pkexec";
    writeFile(fake, "#!/bin/sh\necho 'what pkexec says' >&2\nexit " + std::to_string(c.exitCode) + "\n");
    std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
    const Helpers build;
    PkexecAuthorization backend({fake.string(), "", "", "", ""});
    std::vector<std::string> logged;
    const RemovalOutcome outcome =
        removeAndReport({"/x"}, backend, build.script.string(), [&](const std::string& l) { logged.push_back(l); });
    EXPECT_EQ(logged, std::vector<std::string>{c.line});
    EXPECT_EQ(outcome.start.kind, c.start);
    // Where the outcome counts as a start problem, the words pkexec wrote to standard error must
    // be part of the explanation.
    if (outcome.startProblem()) {
        EXPECT_NE(outcome.start.problem.find("what pkexec says"), std::string::npos) << outcome.start.problem;
    }
}

INSTANTIATE_TEST_SUITE_P(PkexecAuthorization, PkexecExit, ::testing::ValuesIn(kExitCases), ByTitle());

// Signal 0 delivers nothing and only asks whether the process exists. Any error other than ESRCH,
// such as a lack of permission, means it is still there and gives false.
bool processGone(int pid)
{
    // Reaped: no such child any more, not even a zombie.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

TEST(ScriptProcess, ReturnsOnceStartedWithoutWaitingAndReapsTheChild)
{
    TempTree tree;
    const auto script = tree / "slow.sh";
    // The script prints a line of noise, the start line, waits a second, prints "after" and at
    // last writes the marker file named by its first argument. The second of sleep is the time in
    // which the test can see that the call returned early.
    writeFile(script,
              std::string("printf 'noise\\n%s\\n' '") + generated::kScriptStartedLine +
                  "'\nsleep 1\nprintf 'after\\n'\nprintf done > \"$1\"\n");
    const auto marker = tree / "done";
    StartOutcome outcome = startAndAwaitAnnouncement(
        {"/bin/sh", script.string(), marker.string()}, generated::kScriptStartedLine, {}, pollWaiter);
    // Has to be fatal, because the lines below use the tool that a successful start provides.
    ASSERT_EQ(outcome.kind, StartOutcome::Kind::Started);
    EXPECT_EQ(outcome.said, "noise\n") << "what came before the start line";
    EXPECT_FALSE(std::filesystem::exists(marker)) << "returned before the script finished";
    std::string rest;
    // Reads what follows the start line until the output ends. The start line itself is in neither
    // part: "noise" came back in said, and only "after" is left here.
    EXPECT_TRUE(outcome.tool->readToEnd([&](const char* d, std::size_t n) { rest.append(d, n); }, pollWaiter));
    EXPECT_EQ(rest, "after\n");
    // Reaping comes after the output was read to its end and gives a wait status, from which the
    // exit code has to be extracted.
    EXPECT_EQ(WEXITSTATUS(outcome.tool->reap()), 0);
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_TRUE(processGone(outcome.pid));

    // Dropped while it runs, a started program is still reaped.
    StartOutcome dropped = startAndAwaitAnnouncement({"/bin/sh", script.string(), (tree / "done2").string()},
                                                     generated::kScriptStartedLine);
    ASSERT_EQ(dropped.kind, StartOutcome::Kind::Started);
    // Gives up the handle while the script is still in its sleep, without reading or reaping.
    dropped.tool.reset();
    // Looks up to 400 times, 10 ms apart, so about 4 seconds for a script that sleeps for one. The
    // loop ends as soon as the process is gone, and the check after it decides.
    for (int i = 0; i < 400 && !processGone(dropped.pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(processGone(dropped.pid));
}

// Covers the ways a start can end without the announcement: no such program, an exit, and a death
// by signal. The field code holds the exit code for Exited and the signal's number for Killed.
TEST(ScriptProcess, TypedOutcomesOfStartsThatNeverAnnounce)
{
    const std::string line = generated::kScriptStartedLine;
    EXPECT_EQ(startAndAwaitAnnouncement({"/nonexistent/tool"}, line).kind, StartOutcome::Kind::SpawnFailed);
    const auto exited = startAndAwaitAnnouncement({"/bin/sh", "-c", "echo almost; exit 3"}, line);
    EXPECT_EQ(exited.kind, StartOutcome::Kind::Exited);
    EXPECT_EQ(exited.code, 3);
    // In the shell "$$" is its own process number, so it sends the signal to itself.
    const auto killed = startAndAwaitAnnouncement({"/bin/sh", "-c", "kill -TERM $$"}, line);
    EXPECT_EQ(killed.kind, StartOutcome::Kind::Killed);
    EXPECT_EQ(killed.code, SIGTERM);
    // A line that only begins with the announcement is not it.
    const auto partial = startAndAwaitAnnouncement({"/bin/sh", "-c", "echo \"$0 x\"", line}, line);
    // The argument after the -c text becomes "$0", so the shell prints the announcement followed
    // by " x". The whole line has to match, so this one is passed over and the program counts as
    // simply exited.
    EXPECT_EQ(partial.kind, StartOutcome::Kind::Exited);
}

}  // namespace

namespace {

// The current folder holds files with the very names being looked for, so a lookup that began
// there, or gave a relative path, would end at the decoys.
TEST(ResourceFolder, TheBuildsOwnScriptAndEngineWhateverTheCurrentFolder)
{
    TempTree tree;
    writeFile(tree / "removeProduct.sh", "#!/bin/sh\nexit 0\n");  // a decoy in the current folder
    writeFile(tree / "removal-engine", "#!/bin/sh\nexit 0\n");
    const auto cwd = std::filesystem::current_path();
    // Both lookups run while the decoy folder is current. The old folder is restored before the
    // checks, so the rest of the program does not stay in a folder that belongs to this test.
    std::filesystem::current_path(tree.root());
    const auto script = rq::removalScriptPath();
    const auto engine = rq::removalEnginePath();
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(script.is_absolute()) << script;
    EXPECT_TRUE(engine.is_absolute()) << engine;
    // The build tree is laid out as an installation: its test programs find what the build made.
    const std::filesystem::path built = RQ_BUILD_HELPERS;
    // With an error code, equivalent returns false and gives the reason where it would otherwise
    // throw for a missing file. It compares the files and not their spelling, so a path through a
    // link still matches.
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::equivalent(script, built / "removeProduct.sh", ec)) << script << ": " << ec.message();
    EXPECT_TRUE(std::filesystem::equivalent(engine, built / "removal-engine", ec)) << engine << ": " << ec.message();
}

}  // namespace
