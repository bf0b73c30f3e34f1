#pragma once

#include "Authorization.h"

#include <string>

namespace rq {

// What the two ways of starting the script share: the right asked for is the administrator's
// alone, and freeing an authorization has nothing to release.
class ProcessBackend : public AuthorizationBackend {
public:
    AuthStatus copyRights(AuthRef ref, const std::vector<AuthItem>& rights, AuthFlags flags) override;
    AuthStatus free(AuthRef ref, AuthFlags flags) override;
    std::string problem() const override { return problem_; }

protected:
    std::string problem_;
};

// Administrator rights through polkit's pkexec. pkexec asks and starts in one step, so the right is
// acquired when the tool is started: one prompt per removal. The installed program runs only its
// installed, root-owned removal script, directly, under the project's own polkit action; a program
// run from its build tree runs the build's script directly too where the build's own action (which
// its developer installs) names exactly that script, and otherwise has polkit's generic action run
// the tool on it.
class PkexecAuthorization : public ProcessBackend {
public:
    struct Setup {
        std::string pkexec;           // the pkexec program
        std::string dedicatedHelper;  // the installed removal script the polkit action names
        std::string actionFile;       // the installed polkit action
        std::string engine;           // the installed engine that script runs
        std::string buildActionFile;  // a build tree's own action, where its developer installed it
    };
    static Setup systemSetup();

    explicit PkexecAuthorization(Setup setup = systemSetup());

    AuthStatus create(AuthFlags flags, AuthRef& ref) override;
    AuthStatus executeWithPrivileges(AuthRef ref, const std::string& tool, AuthFlags flags,
                                     const std::vector<std::string>& arguments, ToolChannel* channel) override;

    // The command line that executeWithPrivileges runs; empty, with the reason in problem, when the
    // installed script or its action cannot be used.
    std::vector<std::string> commandLine(const std::string& tool, const std::vector<std::string>& arguments,
                                         std::string* problem = nullptr) const;

private:
    Setup setup_;
    AuthRef next_ = 1;
};

// Starts the tool without any elevation, as the calling user: for the demo sandbox and for tests
// of the real script. It grants the administrator's right without asking.
class UnprivilegedAuthorization : public ProcessBackend {
public:
    AuthStatus create(AuthFlags flags, AuthRef& ref) override;
    AuthStatus executeWithPrivileges(AuthRef ref, const std::string& tool, AuthFlags flags,
                                     const std::vector<std::string>& arguments, ToolChannel* channel) override;
};

}  // namespace rq
