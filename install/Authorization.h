#pragma once

#include "RemovalReport.h"
#include "ScriptProcess.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rq {

// The authorization layer the privileged removal talks to: create an authorization, acquire a
// right, start a tool with that right, free the authorization. Statuses are signed 32-bit codes.
using AuthStatus = std::int32_t;
using AuthFlags = std::uint32_t;
using AuthRef = std::uint64_t;

namespace auth {
inline constexpr AuthStatus kSuccess = 0;
inline constexpr AuthStatus kInvalidSet = -60001;
inline constexpr AuthStatus kInvalidRef = -60002;
inline constexpr AuthStatus kDenied = -60005;
inline constexpr AuthStatus kCanceled = -60006;
inline constexpr AuthStatus kInternal = -60008;
inline constexpr AuthStatus kInvalidFlags = -60011;
inline constexpr AuthStatus kToolExecuteFailure = -60031;

inline constexpr AuthFlags kDefaults = 0;
inline constexpr AuthFlags kInteractionAllowed = 1;
inline constexpr AuthFlags kExtendRights = 2;
inline constexpr AuthFlags kPreAuthorize = 16;
inline constexpr AuthFlags kDestroyRights = 8;

inline constexpr const char* kAdminRight = "system.privilege.admin";
}  // namespace auth

// The communication with a tool started with privileges: what goes to its standard input, how to
// wait while it starts (an authentication dialog may be up meanwhile), the running tool, and how
// its start went, in the words the window uses.
struct ToolChannel {
    std::string input;
    Waiter wait = pollWaiter;
    std::unique_ptr<RunningTool> tool;
    std::optional<RemovalStart> start;  // none from a backend that tells only its status
};

// The status that stands for a start in the authorization layer's codes.
AuthStatus statusOf(RemovalStart::Kind kind);
// How a start went, for a backend that tells only a status.
RemovalStart startOf(AuthStatus status, std::string problem = {});

struct AuthItem {
    std::string name;
    std::size_t valueLength = 0;
    std::uint32_t flags = 0;
};

class AuthorizationBackend {
public:
    virtual ~AuthorizationBackend() = default;

    virtual AuthStatus create(AuthFlags flags, AuthRef& ref) = 0;
    virtual AuthStatus copyRights(AuthRef ref, const std::vector<AuthItem>& rights, AuthFlags flags) = 0;
    // Starts tool with arguments as a separate process that keeps running after the call returns;
    // the running tool is handed back in channel, or reaped in the background when there is none,
    // and channel->start says how the start went.
    virtual AuthStatus executeWithPrivileges(AuthRef ref, const std::string& tool, AuthFlags flags,
                                             const std::vector<std::string>& arguments, ToolChannel* channel) = 0;
    virtual AuthStatus free(AuthRef ref, AuthFlags flags) = 0;
    // What the last failed call found, in plain words for the user (empty when nothing to add).
    virtual std::string problem() const { return {}; }
};

}  // namespace rq
