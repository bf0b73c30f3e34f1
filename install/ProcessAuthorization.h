#pragma once

#include "Authorization.h"

#include <string>

namespace rq {

// Administrator rights through polkit's pkexec. pkexec asks and starts in one step, so the right is
// acquired when the tool is started: one prompt per removal. Where the dedicated helper and its
// polkit action are installed, pkexec runs the helper itself under that action; otherwise it runs
// the requested tool.
class PkexecAuthorization : public AuthorizationBackend {
public:
    struct Setup {
        std::string pkexec;          // the pkexec program
        std::string dedicatedHelper; // the installed removal script the polkit action names
        std::string actionFile;      // the installed polkit action; present means the action is usable
    };
    static Setup systemSetup();

    explicit PkexecAuthorization(Setup setup = systemSetup());

    AuthStatus create(AuthFlags flags, AuthRef& ref) override;
    AuthStatus copyRights(AuthRef ref, const std::vector<AuthItem>& rights, AuthFlags flags) override;
    AuthStatus executeWithPrivileges(AuthRef ref, const std::string& tool, AuthFlags flags,
                                     const std::vector<std::string>& arguments) override;
    AuthStatus free(AuthRef ref, AuthFlags flags) override;

    // The command line that executeWithPrivileges runs.
    std::vector<std::string> commandLine(const std::string& tool, const std::vector<std::string>& arguments) const;

private:
    Setup setup_;
    AuthRef next_ = 1;
};

// Starts the tool without any elevation, as the calling user: for the demo sandbox and for tests
// of the real script. It grants every right it is asked for.
class UnprivilegedAuthorization : public AuthorizationBackend {
public:
    AuthStatus create(AuthFlags flags, AuthRef& ref) override;
    AuthStatus copyRights(AuthRef ref, const std::vector<AuthItem>& rights, AuthFlags flags) override;
    AuthStatus executeWithPrivileges(AuthRef ref, const std::string& tool, AuthFlags flags,
                                     const std::vector<std::string>& arguments) override;
    AuthStatus free(AuthRef ref, AuthFlags flags) override;
};

}  // namespace rq
