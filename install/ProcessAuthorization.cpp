#include "ProcessAuthorization.h"

#include "ErrorNames.h"
#include "FolderTrust.h"
#include "PluginFolderPaths.h"
#include "ScriptProcess.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace rq {
namespace {

bool executable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

bool asksForAdmin(const std::vector<AuthItem>& rights)
{
    return rights.size() == 1 && rights.front().name == auth::kAdminRight;
}

// Why a program that root is to run may not be run as it stands (what: "The removal script"), or
// empty when it may. Besides root, owner may own it (a build tree's own user).
std::string unusableProgram(const char* what, const std::string& program, uid_t owner)
{
    struct stat st {};
    if (::stat(program.c_str(), &st) != 0) {
        // Both errors mean that there is no such file. Others, such as EACCES on a folder along
        // the way, leave that open and are reported with their cause.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::string(what) + " " + program + " is missing.";
        return std::string(what) + " " + program + " cannot be reached or read: " + errorDescription(errno) + ".";
    }
    if (!S_ISREG(st.st_mode))
        return std::string(what) + " " + program + " is not a file.";
    if (!(st.st_mode & S_IXUSR))
        return std::string(what) + " " + program + " is not executable.";
    // Whoever can write the file chooses what root runs. With owner 0, a root-owned file of mode
    // 0755 passes here, while 0775 is refused for its group write bit.
    if ((st.st_uid != 0 && st.st_uid != owner) || (st.st_mode & (S_IWGRP | S_IWOTH)))
        return std::string(what) + " " + program + " may be changed by users other than " +
               (owner == 0 ? "root" : "root and its owner") + ", so it is not run.";
    // A file that others cannot write can still be replaced through its folder, so the folder is
    // judged too, with the same owner.
    const FolderTrust folder = checkFolderTrust(std::filesystem::path(program).parent_path(), owner);
    if (!folder.trusted)
        return std::string(what) + " " + program + " is not safe to run: " + folder.why + ".";
    return {};
}

// Why root may not run the installed script and its engine as they stand, or empty when it may.
std::string unusableScript(const std::string& script, const std::string& engine, const std::string& actionFile)
{
    // The first reason found is the one told. Owner 0 means that the installed files must belong
    // to root.
    std::string why = unusableProgram("The removal script", script, 0);
    if (why.empty())
        why = unusableProgram("The removal engine", engine, 0);
    if (why.empty() && ::access(actionFile.c_str(), R_OK) != 0)
        why = "The polkit action " + actionFile + " that authorizes the removal script is missing.";
    return why;
}

// Whether the polkit action in file names exactly script as the program it authorizes.
bool actionNames(const std::string& file, const std::string& script)
{
    if (file.empty())
        return false;
    std::ifstream in(file);
    // A file that cannot be opened reads as empty text, so the answer is no and commandLine() goes
    // through the shell.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string escaped;
    // The action file is XML, so the path is escaped before it is sought there. The closing tag
    // sought with it keeps a longer path that merely begins with script from matching.
    for (const char c : script) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return text.find("<annotate key=\"org.freedesktop.policykit.exec.path\">" + escaped + "</annotate>") !=
           std::string::npos;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// How the start went. pkexec exits 126 when its dialog is dismissed and 127 when authorization
// failed or could not be asked for; the script itself never ends before its start line with those codes.
RemovalStart startOf(StartOutcome& outcome, bool throughPkexec, const std::string& program)
{
    using Kind = RemovalStart::Kind;
    const std::string said = trimmed(outcome.said);
    // Ends the messages below: output "no agent" becomes ": no agent", and silence becomes a plain
    // full stop.
    const std::string saying = said.empty() ? std::string(".") : ": " + said;
    switch (outcome.kind) {
    case StartOutcome::Kind::Started:
        return {Kind::Started, {}};
    case StartOutcome::Kind::Abandoned:
        return {Kind::Dismissed, {}};
    case StartOutcome::Kind::Exited:
        // Codes 126 and 127 mean this only when pkexec was run; after a direct start they end in
        // the plain exit status message.
        if (throughPkexec && outcome.code == 126)
            return {Kind::Dismissed, {}};
        if (throughPkexec && outcome.code == 127)
            return {Kind::NotAuthorized, "Administrator rights could not be obtained" + saying};
        return {Kind::Unavailable,
                "The removal script ended before it started removing (exit status " + std::to_string(outcome.code) +
                    ")" + saying};
    case StartOutcome::Kind::Killed:
        return {Kind::Unavailable,
                "The removal was stopped by signal " + std::to_string(outcome.code) + " before it started."};
    case StartOutcome::Kind::SpawnFailed:
        return {Kind::Unavailable, program + " could not be started: " + errorDescription(outcome.code) + "."};
    }
    return {Kind::Unavailable, {}};
}

// Starts argv, which must not be empty, and waits until the outcome of the start is known. The
// full RemovalStart and the tool go to the channel, its text to problem, and the returned status
// reflects the kind alone. Without a channel a local one serves, and the tool handle is dropped on
// return.
AuthStatus startTool(const std::vector<std::string>& argv, bool throughPkexec, ToolChannel* channel,
                     std::string& problem)
{
    ToolChannel none;
    ToolChannel& c = channel ? *channel : none;
    StartOutcome outcome = startAndAwaitAnnouncement(argv, generated::kScriptStartedLine, c.input, c.wait);
    const RemovalStart start = startOf(outcome, throughPkexec, argv.front());
    c.start = start;
    c.tool = std::move(outcome.tool);
    problem = start.problem;
    return statusOf(start.kind);
}

}  // namespace

PkexecAuthorization::Setup PkexecAuthorization::systemSetup()
{
    Setup setup;
    for (const char* candidate : {"/usr/bin/pkexec", "/bin/pkexec"}) {
        if (executable(candidate)) {
            setup.pkexec = candidate;
            break;
        }
    }
    setup.dedicatedHelper = generated::kInstalledScriptPath;
    setup.engine = generated::kInstalledEnginePath;
    setup.actionFile = generated::kPolkitActionFile;
    setup.buildActionFile = generated::kBuildPolkitActionFile;
    return setup;
}

PkexecAuthorization::PkexecAuthorization(Setup setup) : setup_(std::move(setup)) {}

AuthStatus PkexecAuthorization::create(AuthFlags flags, AuthRef& ref)
{
    problem_.clear();
    if (flags != auth::kDefaults)
        return auth::kInvalidFlags;
    if (!executable(setup_.pkexec)) {
        problem_ = "pkexec, which asks for administrator rights, is not installed.";
        return auth::kInternal;
    }
    ref = next_++;
    return auth::kSuccess;
}

// Only checks the shape of the request: the admin right alone, with interaction and extending
// allowed. Success does not mean that the user has agreed to anything.
AuthStatus ProcessBackend::copyRights(AuthRef ref, const std::vector<AuthItem>& rights, AuthFlags flags)
{
    if (ref == 0)
        return auth::kInvalidRef;
    if (!asksForAdmin(rights))
        return auth::kInvalidSet;
    if (!(flags & auth::kInteractionAllowed) || !(flags & auth::kExtendRights))
        return auth::kInvalidFlags;
    return auth::kSuccess;
}

// Builds the command, or returns an empty list with the reason in problem. For script S and tool
// /bin/sh it is "pkexec S ..." when S is the installed script or the build tree's action names it,
// else "pkexec /bin/sh S ...". The form matters because pkexec picks the action by the program it
// is given, which in the second case is the shell.
std::vector<std::string> PkexecAuthorization::commandLine(const std::string& tool,
                                                          const std::vector<std::string>& arguments,
                                                          std::string* problem) const
{
    std::vector<std::string> argv{setup_.pkexec};
    // The installed program runs its installed script only, under the action that names exactly it.
    const bool installed = !arguments.empty() && arguments.front() == setup_.dedicatedHelper;
    // A build tree's script and engine run under the generic action, once nobody else can change them.
    std::string why;
    if (installed) {
        why = unusableScript(setup_.dedicatedHelper, setup_.engine, setup_.actionFile);
    } else if (!arguments.empty()) {
        const std::filesystem::path script = arguments.front();
        // Files of a build tree may belong to the calling user as well as to root, and the engine
        // is expected next to the script.
        why = unusableProgram("The removal script", script.string(), ::getuid());
        if (why.empty())
            why = unusableProgram("The removal engine", (script.parent_path() / "removal-engine").string(), ::getuid());
    }
    if (!why.empty()) {
        if (problem)
            *problem = why;
        return {};
    }
    // A build tree's script under its own action runs directly, as the installed one does.
    if (!installed && !(arguments.empty() || actionNames(setup_.buildActionFile, arguments.front())))
        argv.push_back(tool);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

AuthStatus PkexecAuthorization::executeWithPrivileges(AuthRef ref, const std::string& tool, AuthFlags flags,
                                                      const std::vector<std::string>& arguments, ToolChannel* channel)
{
    problem_.clear();
    if (ref == 0)
        return auth::kInvalidRef;
    if (flags != auth::kDefaults)
        return auth::kInvalidFlags;
    const std::vector<std::string> argv = commandLine(tool, arguments, &problem_);
    if (argv.empty()) {
        // A refused command never reaches startTool(), so the channel gets its start here.
        if (channel)
            channel->start = {RemovalStart::Kind::Unavailable, problem_};
        return statusOf(RemovalStart::Kind::Unavailable);
    }
    return startTool(argv, true, channel, problem_);
}

AuthStatus ProcessBackend::free(AuthRef ref, AuthFlags) { return ref == 0 ? auth::kInvalidRef : auth::kSuccess; }

AuthStatus UnprivilegedAuthorization::create(AuthFlags, AuthRef& ref)
{
    // Any value but 0 would do, as 0 stands for no authorization.
    ref = 1;
    return auth::kSuccess;
}

AuthStatus UnprivilegedAuthorization::executeWithPrivileges(AuthRef, const std::string& tool, AuthFlags,
                                                            const std::vector<std::string>& arguments,
                                                            ToolChannel* channel)
{
    problem_.clear();
    // No pkexec and no file checks: the tool runs with the caller's own rights, so a start through
    // here brings up no prompt from pkexec.
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return startTool(argv, false, channel, problem_);
}

}  // namespace rq
