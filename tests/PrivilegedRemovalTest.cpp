#include "PluginFolderPaths.h"
#include "install/PrivilegedRemoval.h"
#include "install/ProcessAuthorization.h"
#include "install/ResourceFolder.h"
#include "install/ScriptProcess.h"
#include "support/TempTree.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <thread>

using namespace rq;
using namespace rq::test;

namespace {

// Records every call and answers with the statuses it was given.
struct RecordingBackend : AuthorizationBackend {
    // Status 0 is success, so a backend left as it is lets the whole sequence through and a test
    // sets just the step it wants to fail.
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
        // The reference is handed out whatever the status. The later entries in calls carry it, so
        // "free:42" shows that the reference from create was the one released.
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
        // The channel may be null; the input then reads as empty.
        input = channel ? channel->input : std::string();
        return executeStatus;
    }
    AuthStatus free(AuthRef ref, AuthFlags flags) override
    {
        calls.push_back("free:" + std::to_string(ref));
        freeFlags = flags;
        return 0;
    }
};

TEST(PrivilegedRemoval, StartsShellOnTheScriptWithEveryPathInOneStart)
{
    RecordingBackend backend;
    std::vector<std::string> logged;
    std::vector<std::string> paths;
    // With the AAX path added below there are 2001 paths, enough to show that the list is not
    // split over several starts: calls must hold a single execute entry.
    for (int i = 0; i < 2000; ++i)
        paths.push_back("/Library/Audio/Plug-Ins/VST/Quorvane/P" + std::to_string(i) + ".vst");
    paths.push_back("/Library/Application Support/Avid/Audio/Plug-Ins/Quorvane/Ünï côdé.aaxplugin");
    EXPECT_TRUE(removeFilesWithElevatedPrivileges(paths, backend, "/opt/rq/removeProduct.sh",
                                                  [&](const std::string& l) { logged.push_back(l); }));
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"create:0", "copyRights:42", "execute:42:0", "free:42"}));
    ASSERT_EQ(backend.rights.size(), 1u);
    EXPECT_EQ(backend.rights[0].name, "system.privilege.admin");
    EXPECT_EQ(backend.rights[0].valueLength, 0u);
    EXPECT_EQ(backend.rights[0].flags, 0u);
    EXPECT_EQ(backend.copyFlags, 19u);
    EXPECT_EQ(backend.freeFlags, 8u);
    EXPECT_EQ(backend.tool, "/bin/sh");
    // The script comes first and the paths follow in their given order, so 2001 paths make 2002
    // arguments. Spaces and non-ASCII letters must arrive unchanged, with no quoting added.
    ASSERT_EQ(backend.arguments.size(), paths.size() + 1);
    EXPECT_EQ(backend.arguments.front(), "/opt/rq/removeProduct.sh");
    EXPECT_EQ(std::vector<std::string>(backend.arguments.begin() + 1, backend.arguments.end()), paths);
    EXPECT_TRUE(logged.empty()) << "success logs nothing";
}

// Walks the sequence and breaks it at one step at a time. When create fails there is nothing to
// release, so calls ends at "create:0"; after any later failure the reference must still be freed.
// A start that answers -60006 or -60005 is logged with the line for refused rights, because the
// user's answer can arrive as late as that, while -60031 gets the plain "Error:" line.
TEST(PrivilegedRemoval, EachFailureLogsItsLineFreesAndReturnsFalse)
{
    struct Case {
        const char* title;
        AuthStatus create, copy, execute;
        std::vector<std::string> calls;
        std::string line;
    } cases[] = {
        {"creating fails", -60008, 0, 0, {"create:0"}, "Error Creating Initial Authorization: -60008"},
        {"right refused", 0, -60005, 0, {"create:0", "copyRights:42", "free:42"}, "Copy Rights Unsuccessful: -60005"},
        {"dialog dismissed at the start", 0, 0, -60006, {"create:0", "copyRights:42", "execute:42:0", "free:42"},
         "Copy Rights Unsuccessful: -60006"},
        {"not authorized at the start", 0, 0, -60005, {"create:0", "copyRights:42", "execute:42:0", "free:42"},
         "Copy Rights Unsuccessful: -60005"},
        {"start fails", 0, 0, -60031, {"create:0", "copyRights:42", "execute:42:0", "free:42"}, "Error: -60031"},
    };
    for (const Case& c : cases) {
        RecordingBackend backend;
        backend.createStatus = c.create;
        backend.copyStatus = c.copy;
        backend.executeStatus = c.execute;
        std::vector<std::string> logged;
        EXPECT_FALSE(removeFilesWithElevatedPrivileges({}, backend, "/s.sh", [&](const std::string& l) { logged.push_back(l); }))
            << c.title;
        EXPECT_EQ(backend.calls, c.calls) << c.title;
        // Comparing the whole list also fails on a second line, so one failure is logged once.
        EXPECT_EQ(logged, std::vector<std::string>{c.line}) << c.title;
    }
}

// An empty list is no shortcut: the authorization calls are made all the same, and the shell gets
// the script with no paths after it.
TEST(PrivilegedRemoval, EmptyListStillAsksAndStartsTheScriptAlone)
{
    RecordingBackend backend;
    EXPECT_TRUE(removeFilesWithElevatedPrivileges({}, backend, "/s.sh", [](const std::string&) {}));
    EXPECT_EQ(backend.arguments, std::vector<std::string>{"/s.sh"});
}

TEST(PkexecAuthorization, TheInstalledScriptRunsOnlyUnderItsOwnActionAndNeverThroughTheShell)
{
    TempTree tree;
    writeFile(tree / "helper.sh", "#!/bin/sh\n");
    std::filesystem::permissions(tree / "helper.sh", std::filesystem::perms::owner_all);
    writeFile(tree / "action.policy", "<policyconfig/>");
    const std::string helper = (tree / "helper.sh").string();
    const std::vector<std::string> args{helper, "/p 1", "-p2"};

    // The three parts are the pkexec program, the script that has an action of its own, and that
    // action's policy file. When the first argument is this very script, the tool "/bin/sh" is
    // dropped and pkexec is given the script directly; the remaining arguments keep their order,
    // "/p 1" staying one argument and "-p2" passing as it is.
    PkexecAuthorization installed({"/usr/bin/pkexec", helper, (tree / "action.policy").string()});
    EXPECT_EQ(installed.commandLine("/bin/sh", args), (std::vector<std::string>{"/usr/bin/pkexec", helper, "/p 1", "-p2"}));

    // A build tree's script is named by no action: polkit's generic one runs the shell on it.
    EXPECT_EQ(installed.commandLine("/bin/sh", {"/build/removeProduct.sh"}),
              (std::vector<std::string>{"/usr/bin/pkexec", "/bin/sh", "/build/removeProduct.sh"}));

    // Each spoil breaks one condition the script has to meet, and said is a piece of the reason
    // expected for it. The lambdas work on the files of the tree above, which the loop puts back
    // before each case.
    const struct {
        const char* title;
        std::function<void()> spoil;
        const char* said;
    } unusable[] = {
        {"the action is missing", [&] { std::filesystem::remove(tree / "action.policy"); }, "polkit action"},
        {"the script is not executable",
         [&] { std::filesystem::permissions(tree / "helper.sh", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write); },
         "not executable"},
        {"others may write the script",
         [&] { std::filesystem::permissions(tree / "helper.sh", std::filesystem::perms::all); }, "other than root"},
        {"the script is missing", [&] { std::filesystem::remove(tree / "helper.sh"); }, "missing"},
    };
    for (const auto& c : unusable) {
        // Undoes the case before: the policy and the script are written again and the mode returns
        // to owner only. Without this the second case would still lack its policy and could be
        // turned down for the wrong reason.
        writeFile(tree / "action.policy", "<policyconfig/>");
        writeFile(tree / "helper.sh", "#!/bin/sh\n");
        std::filesystem::permissions(tree / "helper.sh", std::filesystem::perms::owner_all);
        c.spoil();
        std::string problem;
        // An empty command line means that nothing may be started. Falling back to the shell here
        // would run the script under polkit's generic action instead of its own.
        EXPECT_TRUE(installed.commandLine("/bin/sh", args, &problem).empty()) << c.title << ": no fallback to the shell";
        EXPECT_NE(problem.find(c.said), std::string::npos) << c.title << ": " << problem;
        // The window names it: the removal was not started for a reason that is not the user's.
        const RemovalOutcome outcome = removeAndReport({"/x"}, installed, helper, [](const std::string&) {});
        EXPECT_TRUE(outcome.startProblem()) << c.title;
        // The text must be the same one commandLine gave, so the reason reaches the outcome
        // without being reworded on the way.
        EXPECT_EQ(outcome.problem, problem) << c.title;
    }
}

TEST(PkexecAuthorization, NoPkexecFailsAtCreate)
{
    // The program is missing before any rights are asked for, so the failure shows up as the
    // create step's status and log line.
    PkexecAuthorization backend({"/nonexistent/pkexec", "", ""});
    std::vector<std::string> logged;
    EXPECT_FALSE(removeFilesWithElevatedPrivileges({}, backend, "/s.sh", [&](const std::string& l) { logged.push_back(l); }));
    EXPECT_EQ(logged, std::vector<std::string>{"Error Creating Initial Authorization: -60008"});
}

// pkexec's own exit codes, played by a stand-in program in its place.
TEST(PkexecAuthorization, MapsDismissedAndRefusedToRightsNotGranted)
{
    // 126 stands for a dismissed dialog and 127 for a refused authorization, and they become
    // -60006 and -60005. Any other failing code is the script's own, as with 1 here, and is logged
    // as a start that failed with -60031.
    TempTree tree;
    struct Case {
        int exitCode;
        std::string line;
    } cases[] = {{126, "Copy Rights Unsuccessful: -60006"}, {127, "Copy Rights Unsuccessful: -60005"}, {1, "Error: -60031"}};
    for (const Case& c : cases) {
        // A file for each code, such as "pkexec126", whose script does nothing but exit with it.
        const auto fake = tree / ("pkexec" + std::to_string(c.exitCode));
        writeFile(fake, "#!/bin/sh\nexit " + std::to_string(c.exitCode) + "\n");
        std::filesystem::permissions(fake, std::filesystem::perms::owner_all);
        PkexecAuthorization backend({fake.string(), "", ""});
        std::vector<std::string> logged;
        EXPECT_FALSE(removeFilesWithElevatedPrivileges({"/x"}, backend, "/s.sh", [&](const std::string& l) { logged.push_back(l); }));
        EXPECT_EQ(logged, std::vector<std::string>{c.line});
    }
}

// Signal 0 delivers nothing and only asks whether the process exists. A zombie still counts as
// existing, so ESRCH comes only after the child has been waited for.
bool processGone(int pid)
{
    // Reaped: no such child any more, not even a zombie.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

TEST(ScriptProcess, ReturnsOnceStartedWithoutWaitingAndReapsTheChild)
{
    TempTree tree;
    // The script prints noise, then the start line, sleeps one second, prints "after" and lastly
    // writes the marker named by its first argument. The sleep leaves a gap in which a caller that
    // returns at the start line can be told from one that waits for the end.
    const auto script = tree / "slow.sh";
    writeFile(script, std::string("printf 'noise\\n%s\\n' '") + generated::kScriptStartedLine +
                          "'\nsleep 1\nprintf 'after\\n'\nprintf done > \"$1\"\n");
    const auto marker = tree / "done";
    StartOutcome outcome = startAndAwaitAnnouncement({"/bin/sh", script.string(), marker.string()},
                                                     generated::kScriptStartedLine, {}, pollWaiter);
    // ASSERT rather than EXPECT, since the lines below use outcome.tool, which a start of another
    // kind need not hold.
    ASSERT_EQ(outcome.kind, StartOutcome::Kind::Started);
    EXPECT_EQ(outcome.said, "noise\n") << "what came before the start line";
    EXPECT_FALSE(std::filesystem::exists(marker)) << "returned before the script finished";
    std::string rest;
    // What follows the start line is still in the pipe and is read up to its end before the child
    // is reaped. "noise" was handed over in said and must not turn up here again.
    EXPECT_TRUE(outcome.tool->readToEnd([&](const char* d, std::size_t n) { rest.append(d, n); }, pollWaiter));
    EXPECT_EQ(rest, "after\n");
    // reap gives back a wait status, not an exit code, so it is taken apart with WEXITSTATUS.
    EXPECT_EQ(WEXITSTATUS(outcome.tool->reap()), 0);
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_TRUE(processGone(outcome.pid));

    // Dropped while it runs, a started program is still reaped.
    StartOutcome dropped = startAndAwaitAnnouncement({"/bin/sh", script.string(), (tree / "done2").string()},
                                                     generated::kScriptStartedLine);
    ASSERT_EQ(dropped.kind, StartOutcome::Kind::Started);
    dropped.tool.reset();
    // Letting go of the tool need not wait for the child, so the test polls: 400 rounds of 10 ms
    // give about four seconds for a script that sleeps one.
    for (int i = 0; i < 400 && !processGone(dropped.pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(processGone(dropped.pid));
}

// Four ways for a start to end without the announcement. The kind tells how to read code: the exit
// status after Exited, the signal number after Killed.
TEST(ScriptProcess, TypedOutcomesOfStartsThatNeverAnnounce)
{
    const std::string line = generated::kScriptStartedLine;
    EXPECT_EQ(startAndAwaitAnnouncement({"/nonexistent/tool"}, line).kind, StartOutcome::Kind::SpawnFailed);
    const auto exited = startAndAwaitAnnouncement({"/bin/sh", "-c", "echo almost; exit 3"}, line);
    EXPECT_EQ(exited.kind, StartOutcome::Kind::Exited);
    EXPECT_EQ(exited.code, 3);
    // In the shell $$ is its own process id, so it ends itself by the signal.
    const auto killed = startAndAwaitAnnouncement({"/bin/sh", "-c", "kill -TERM $$"}, line);
    EXPECT_EQ(killed.kind, StartOutcome::Kind::Killed);
    EXPECT_EQ(killed.code, SIGTERM);
    // A line that only begins with the announcement is not it.
    const auto partial = startAndAwaitAnnouncement({"/bin/sh", "-c", "echo \"$0 x\"", line}, line);
    // The operand after the -c text becomes $0, so the shell prints the start line followed by "
    // x". Only a whole line equal to the announcement counts, and the shell's normal end is
    // therefore reported as Exited.
    EXPECT_EQ(partial.kind, StartOutcome::Kind::Exited);
}

}  // namespace

namespace {

TEST(ResourceFolder, BesideTheExecutableWhateverTheCurrentFolder)
{
    TempTree tree;
    writeFile(tree / "removeProduct.sh", "#!/bin/sh\nexit 0\n");  // a decoy in the current folder
    const auto before = rq::removalScriptPath();
    const auto cwd = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back before the first check;
    // otherwise later tests would run inside a deleted tree.
    std::filesystem::current_path(tree.root());
    const auto after = rq::removalScriptPath();
    std::filesystem::current_path(cwd);
    EXPECT_EQ(before, after);
    // /proc/self/exe links to the running program. For /b/tests/t the script is expected at
    // /b/share/remove-quorvane/removeProduct.sh, two levels up and then down.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(after, exe.parent_path().parent_path() / "share" / "remove-quorvane" / "removeProduct.sh");
    EXPECT_TRUE(std::filesystem::exists(after)) << "the build tree holds its own copy";
}

}  // namespace
