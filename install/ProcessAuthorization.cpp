#include "ProcessAuthorization.h"

#include "PluginFolderPaths.h"
#include "ScriptProcess.h"

#include <unistd.h>

namespace rq {
namespace {

bool executable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

bool readable(const std::string& path) { return !path.empty() && ::access(path.c_str(), R_OK) == 0; }

bool asksForAdmin(const std::vector<AuthItem>& rights)
{
    return rights.size() == 1 && rights.front().name == auth::kAdminRight;
}

// pkexec exits 126 when its dialog is dismissed and 127 when authorization fails; the script
// never uses those codes, so they mean that the right was not granted.
AuthStatus statusOfStart(const std::vector<std::string>& argv, bool throughPkexec)
{
    const StartOutcome outcome = startAndAwaitAnnouncement(argv, generated::kScriptStartedLine);
    switch (outcome.kind) {
    case StartOutcome::Kind::Started:
        return auth::kSuccess;
    case StartOutcome::Kind::Exited:
        if (throughPkexec && outcome.code == 126)
            return auth::kCanceled;
        if (throughPkexec && outcome.code == 127)
            return auth::kDenied;
        return auth::kToolExecuteFailure;
    case StartOutcome::Kind::SpawnFailed:
    case StartOutcome::Kind::Killed:
        break;
    }
    return auth::kToolExecuteFailure;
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
    setup.actionFile = generated::kPolkitActionFile;
    return setup;
}

PkexecAuthorization::PkexecAuthorization(Setup setup) : setup_(std::move(setup)) {}

AuthStatus PkexecAuthorization::create(AuthFlags flags, AuthRef& ref)
{
    if (flags != auth::kDefaults)
        return auth::kInvalidFlags;
    if (!executable(setup_.pkexec))
        return auth::kInternal;
    ref = next_++;
    return auth::kSuccess;
}

AuthStatus PkexecAuthorization::copyRights(AuthRef ref, const std::vector<AuthItem>& rights, AuthFlags flags)
{
    if (ref == 0)
        return auth::kInvalidRef;
    if (!asksForAdmin(rights))
        return auth::kInvalidSet;
    if (!(flags & auth::kInteractionAllowed) || !(flags & auth::kExtendRights))
        return auth::kInvalidFlags;
    return auth::kSuccess;
}

std::vector<std::string> PkexecAuthorization::commandLine(const std::string& tool,
                                                          const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv{setup_.pkexec};
    // The dedicated action authorizes exactly the installed helper, not every script /bin/sh could run.
    const bool dedicated = !arguments.empty() && arguments.front() == setup_.dedicatedHelper &&
                           executable(setup_.dedicatedHelper) && readable(setup_.actionFile);
    if (!dedicated)
        argv.push_back(tool);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

AuthStatus PkexecAuthorization::executeWithPrivileges(AuthRef ref, const std::string& tool, AuthFlags flags,
                                                      const std::vector<std::string>& arguments)
{
    if (ref == 0)
        return auth::kInvalidRef;
    if (flags != auth::kDefaults)
        return auth::kInvalidFlags;
    return statusOfStart(commandLine(tool, arguments), true);
}

AuthStatus PkexecAuthorization::free(AuthRef ref, AuthFlags)
{
    return ref == 0 ? auth::kInvalidRef : auth::kSuccess;
}

AuthStatus UnprivilegedAuthorization::create(AuthFlags, AuthRef& ref)
{
    ref = 1;
    return auth::kSuccess;
}

AuthStatus UnprivilegedAuthorization::copyRights(AuthRef, const std::vector<AuthItem>& rights, AuthFlags)
{
    return asksForAdmin(rights) ? auth::kSuccess : auth::kInvalidSet;
}

AuthStatus UnprivilegedAuthorization::executeWithPrivileges(AuthRef, const std::string& tool, AuthFlags,
                                                            const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{tool};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return statusOfStart(argv, false);
}

AuthStatus UnprivilegedAuthorization::free(AuthRef, AuthFlags) { return auth::kSuccess; }

}  // namespace rq
