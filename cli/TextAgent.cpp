#include "TextAgent.h"

#include "install/UniqueFd.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>


namespace rq {
namespace {

constexpr const char* kAgent = "/usr/bin/pkttyagent";
constexpr int kNotifyFd = 3;
constexpr int kRegistrationWaitMs = 10000;
constexpr int kEndWaitMs = 2000;

bool hasTerminal()
{
    const UniqueFd tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    return tty.valid();
}

bool onADesktop()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(variable); v && *v)
            return true;
    return false;
}

}  // namespace

TextAgent::TextAgent()
{
    if (::access(kAgent, X_OK) != 0 || !hasTerminal())
        return;
    int notify[2];
    if (::pipe2(notify, O_CLOEXEC) != 0)
        return;
    UniqueFd readEnd(notify[0]), writeEnd(notify[1]);

    const std::string process = std::to_string(::getpid());
    const std::string notifyFd = std::to_string(kNotifyFd);
    std::vector<char*> argv{const_cast<char*>(kAgent),
                            const_cast<char*>("--process"),
                            const_cast<char*>(process.c_str()),
                            const_cast<char*>("--notify-fd"),
                            const_cast<char*>(notifyFd.c_str())};
    if (onADesktop())
        argv.push_back(const_cast<char*>("--fallback"));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // It asks on the terminal itself; standard output stays the program's, for its JSON.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), kNotifyFd);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, kAgent, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return;
    pid_ = pid;
    writeEnd.reset();
    // Registered once it closes its end; one that cannot register ends, which closes it too.
    pollfd p{readEnd.get(), POLLIN, 0};
    while (::poll(&p, 1, kRegistrationWaitMs) < 0 && errno == EINTR) {
    }
}

TextAgent::~TextAgent()
{
    if (pid_ <= 0)
        return;
    // Asked to go (it puts the terminal back as it was), then made to, so that it never holds up the end.
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < kEndWaitMs; waited += 10) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_)
            return;
        ::usleep(10000);
    }
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace rq
