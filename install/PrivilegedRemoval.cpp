#include "PrivilegedRemoval.h"

namespace rq {
namespace {

void logStatus(const LogSink& log, const char* prefix, AuthStatus status)
{
    log(std::string(prefix) + std::to_string(status));
}

}  // namespace

bool removeFilesWithElevatedPrivileges(const std::vector<std::string>& paths, AuthorizationBackend& backend,
                                       const std::string& scriptPath, const LogSink& log)
{
    AuthRef ref = 0;
    AuthStatus status = backend.create(auth::kDefaults, ref);
    if (status != auth::kSuccess) {
        logStatus(log, "Error Creating Initial Authorization: ", status);
        return false;
    }

    const std::vector<AuthItem> rights{{auth::kAdminRight, 0, 0}};
    status = backend.copyRights(ref, rights, auth::kInteractionAllowed | auth::kExtendRights | auth::kPreAuthorize);
    if (status != auth::kSuccess) {
        logStatus(log, "Copy Rights Unsuccessful: ", status);
        backend.free(ref, auth::kDestroyRights);
        return false;
    }

    std::vector<std::string> arguments;
    arguments.reserve(paths.size() + 1);
    arguments.push_back(scriptPath);
    arguments.insert(arguments.end(), paths.begin(), paths.end());

    status = backend.executeWithPrivileges(ref, "/bin/sh", auth::kDefaults, arguments);
    if (status != auth::kSuccess) {
        // A backend that asks at the start reports a refused or dismissed prompt here.
        const bool notGranted = status == auth::kCanceled || status == auth::kDenied;
        logStatus(log, notGranted ? "Copy Rights Unsuccessful: " : "Error: ", status);
        backend.free(ref, auth::kDestroyRights);
        return false;
    }
    backend.free(ref, auth::kDestroyRights);
    return true;
}

}  // namespace rq
