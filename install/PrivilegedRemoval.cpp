#include "PrivilegedRemoval.h"

#include <algorithm>
#include <unistd.h>

namespace rq {
namespace {

void logStatus(const LogSink& log, const char* prefix, AuthStatus status)
{
    log(std::string(prefix) + std::to_string(status));
}

bool fitsArgumentList(const std::vector<std::string>& paths)
{
    std::size_t bytes = 0;
    for (const std::string& p : paths)
        bytes += p.size() + 1 + sizeof(char*);
    return bytes <= argumentListBudget();
}

// Frees the authorization on every way out of the call that created it.
class FreedOnExit {
public:
    FreedOnExit(AuthorizationBackend& backend, AuthRef ref) : backend_(backend), ref_(ref) {}
    ~FreedOnExit() { backend_.free(ref_, auth::kDestroyRights); }
    FreedOnExit(const FreedOnExit&) = delete;
    FreedOnExit& operator=(const FreedOnExit&) = delete;

private:
    AuthorizationBackend& backend_;
    AuthRef ref_;
};

// Create, acquire the right, start the script; how the start went.
RemovalStart startRemoval(const std::vector<std::string>& paths, AuthorizationBackend& backend,
                          const std::string& scriptPath, const LogSink& log, ToolChannel& channel)
{
    AuthRef ref = 0;
    AuthStatus status = backend.create(auth::kDefaults, ref);
    if (status != auth::kSuccess) {
        logStatus(log, "Error Creating Initial Authorization: ", status);
        return {RemovalStart::Kind::Unavailable, backend.problem()};
    }
    const FreedOnExit freed(backend, ref);

    const std::vector<AuthItem> rights{{auth::kAdminRight, 0, 0}};
    status = backend.copyRights(ref, rights, auth::kInteractionAllowed | auth::kExtendRights | auth::kPreAuthorize);
    if (status != auth::kSuccess) {
        logStatus(log, "Copy Rights Unsuccessful: ", status);
        return startOf(status, backend.problem());
    }

    std::vector<std::string> arguments{scriptPath};
    if (fitsArgumentList(paths)) {
        arguments.insert(arguments.end(), paths.begin(), paths.end());
    } else {
        arguments.push_back("--paths-on-stdin");
        channel.input.clear();
        for (const std::string& p : paths) {
            channel.input += p;
            channel.input.push_back('\0');
        }
    }

    channel.start.reset();
    status = backend.executeWithPrivileges(ref, "/bin/sh", auth::kDefaults, arguments, &channel);
    if (status != auth::kSuccess) {
        // A backend that asks at the start reports a refused or dismissed prompt here.
        const bool notGranted = status == auth::kCanceled || status == auth::kDenied;
        logStatus(log, notGranted ? "Copy Rights Unsuccessful: " : "Error: ", status);
        return channel.start ? *channel.start : startOf(status, backend.problem());
    }
    return {RemovalStart::Kind::Started, {}};
}

}  // namespace

std::size_t argumentListBudget()
{
    // The environment and the tool's own arguments share the kernel's limit; keep well below it.
    const long max = ::sysconf(_SC_ARG_MAX);
    return std::min<std::size_t>(1024 * 1024, max > 0 ? static_cast<std::size_t>(max) / 2 : 64 * 1024);
}

bool removeFilesWithElevatedPrivileges(const std::vector<std::string>& paths, AuthorizationBackend& backend,
                                       const std::string& scriptPath, const LogSink& log, ToolChannel* channel)
{
    ToolChannel local;
    return startRemoval(paths, backend, scriptPath, log, channel ? *channel : local).kind ==
           RemovalStart::Kind::Started;
}

RemovalOutcome removeAndReport(const std::vector<std::string>& paths, AuthorizationBackend& backend,
                               const std::string& scriptPath, const LogSink& log, const RemovalWatch& watch)
{
    if (paths.empty())
        return RemovalOutcome::notStarted(RemovalStart::Kind::NothingToDo);

    ToolChannel channel;
    channel.wait = watch.wait;
    const RemovalStart start = startRemoval(paths, backend, scriptPath, log, channel);
    if (start.kind != RemovalStart::Kind::Started)
        return RemovalOutcome::notStarted(start.kind, start.problem);

    // A backend that hands no tool back leaves every path unreported: nothing is known of them.
    ScriptOutputReader reader(paths, watch.settled);
    if (channel.tool && channel.tool->readToEnd([&](const char* d, std::size_t n) { reader.feed(d, n); }, watch.wait))
        channel.tool->reap();
    RemovalOutcome outcome = reader.outcome();
    for (PathOutcome& p : outcome.paths) {
        if (p.kind == PathOutcome::Kind::Unreported)
            p.why = "the removal ended before it said what became of it";
        if (p.remains())
            log("Not removed: " + p.path + " (" + p.why + ")");
    }
    return outcome;
}

}  // namespace rq
