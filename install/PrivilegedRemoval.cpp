/*
 * Starts the removal script with administrator rights and turns its output into an outcome for
 * each path. The public functions that start it go through startRemoval(), which creates an
 * authorization, acquires the right, launches the script and frees the authorization again. The
 * ToolChannel carries the paths in and the running script out; removeAndReport() and
 * runHeldAndReport() pass that script on to followRemoval().
 */
#include "PrivilegedRemoval.h"

namespace rq {
namespace {

void logStatus(const LogSink& log, const char* prefix, AuthStatus status)
{
    log(std::string(prefix) + std::to_string(status));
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
                          const std::string& scriptPath, const LogSink& log, ToolChannel& channel,
                          const std::vector<std::string>& scriptOptions = {})
{
    AuthRef ref = 0;
    AuthStatus status = backend.create(auth::kDefaults, ref);
    if (status != auth::kSuccess) {
        logStatus(log, "Error Creating Initial Authorization: ", status);
        return {RemovalStart::Kind::Unavailable, backend.problem()};
    }
    // Declared only after create() succeeded, so a failed create frees nothing. It frees when
    // startRemoval() returns, while the script may still be running.
    const FreedOnExit freed(backend, ref);

    const std::vector<AuthItem> rights{{auth::kAdminRight, 0, 0}};
    status = backend.copyRights(ref, rights, auth::kInteractionAllowed | auth::kExtendRights | auth::kPreAuthorize);
    if (status != auth::kSuccess) {
        logStatus(log, "Copy Rights Unsuccessful: ", status);
        return startOf(status, backend.problem());
    }

    // The paths go on the script's standard input, never on a command line, which every user can read.
    std::vector<std::string> arguments{scriptPath};
    // Options come before the flag for the paths: a restore of some paths gives script, --restore,
    // ID, --paths-on-stdin.
    arguments.insert(arguments.end(), scriptOptions.begin(), scriptOptions.end());
    if (!paths.empty())
        arguments.push_back("--paths-on-stdin");
    // The channel may be the caller's, so old input is dropped first. NUL ends each path because
    // no path can contain it, whereas a newline can be part of a name.
    channel.input.clear();
    for (const std::string& p : paths) {
        channel.input += p;
        channel.input.push_back('\0');
    }

    // Emptied so that after a failure a value found here can only come from this start.
    channel.start.reset();
    status = backend.executeWithPrivileges(ref, "/bin/sh", auth::kDefaults, arguments, &channel);
    if (status != auth::kSuccess) {
        // A backend that asks at the start reports a refused or dismissed prompt here.
        const bool notGranted = status == auth::kCanceled || status == auth::kDenied;
        logStatus(log, notGranted ? "Copy Rights Unsuccessful: " : "Error: ", status);
        // The backend's own account of the start is preferred; without one, the status and
        // problem() are turned into a start.
        return channel.start ? *channel.start : startOf(status, backend.problem());
    }
    return {RemovalStart::Kind::Started, {}};
}

}  // namespace

bool removeFilesWithElevatedPrivileges(const std::vector<std::string>& paths, AuthorizationBackend& backend,
                                       const std::string& scriptPath, const LogSink& log, ToolChannel* channel)
{
    // Stands in when the caller passes no channel; a tool handle put there goes with it on return.
    ToolChannel local;
    return startRemoval(paths, backend, scriptPath, log, channel ? *channel : local).kind ==
           RemovalStart::Kind::Started;
}

RemovalOutcome removeAndReport(const std::vector<std::string>& paths, AuthorizationBackend& backend,
                               const std::string& scriptPath, const LogSink& log, const RemovalWatch& watch)
{
    // No path still starts the script: it finishes what interrupted removals left before it begins.
    ToolChannel channel;
    // Must be set before the start, since a backend may already wait with it until the script
    // announces itself.
    channel.wait = waiterOf(watch);
    const RemovalStart start = startRemoval(paths, backend, scriptPath, log, channel);
    if (start.kind != RemovalStart::Kind::Started)
        return RemovalOutcome::notStarted(start.kind, start.problem);
    watch.began();

    return followRemoval(channel.tool.get(), paths, watch);
}

RemovalOutcome runHeldAndReport(const std::vector<std::string>& scriptOptions, const std::vector<std::string>& paths,
                                AuthorizationBackend& backend, const std::string& scriptPath, const LogSink& log,
                                const RemovalWatch& watch)
{
    ToolChannel channel;
    channel.wait = waiterOf(watch);
    const RemovalStart start = startRemoval(paths, backend, scriptPath, log, channel, scriptOptions);
    if (start.kind != RemovalStart::Kind::Started)
        return RemovalOutcome::notStarted(start.kind, start.problem);
    watch.began();
    return followRemoval(channel.tool.get(), paths, watch);
}

RemovalOutcome followRemoval(RunningTool* tool, const std::vector<std::string>& paths, const RemovalWatch& watch)
{
    ScriptOutputReader reader(paths, progressOf(watch));
    // The tool is reaped only when reading reports success; either way the outcome is built from
    // what the reader was fed.
    if (tool && tool->readToEnd([&](const char* d, std::size_t n) { reader.feed(d, n); }, waiterOf(watch)))
        tool->reap();
    RemovalOutcome outcome = reader.outcome();
    // Only paths without a report get this reason; causes that came with a report stay as they
    // are.
    for (PathOutcome& p : outcome.paths)
        if (p.kind == PathOutcome::Kind::Unreported)
            p.cause.reason = reason::kUnreported;
    return outcome;
}

}  // namespace rq
